#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "app/tests/form1_controls.h"
#include "app/tests/form1_harness.h"
#include "filelist/file_list.h"
#include "filelist/tests/list_rows.h"
#include "platform/pointer_position.h"

using namespace vantrel;
using vantrel::testing::Controls;
using vantrel::testing::Form1Harness;
using vantrel::testing::ListRows;

namespace {

// A window with the drag pointer beside the program and the given rows.
struct ListFixture {
    explicit ListFixture(const QStringList& rows) {
        QFile::copy(QStringLiteral(VANTREL_BIN_DIR "/drag.ico"), h.programFolder() + "/drag.ico");
        Form1& f = h.Load();
        list = Controls(f).ListView1;
        for (const QString& r : rows) {
            AddListRow(list, r);
        }
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
    }
    Form1& form() { return *h.form; }
    QPoint Centre(int row) const { return list->visualItemRect(list->topLevelItem(row)).center(); }
    void Select(int row) { list->setCurrentItem(list->topLevelItem(row)); }

    Form1Harness h;
    QTreeWidget* list = nullptr;
};

}  // namespace

class TestFileList : public QObject {
    Q_OBJECT

  private slots:
    void rowsAreAppendedUnchangedWithDuplicates() {
        ListFixture fx({"/a/x.jxr", "/a/X.jxr", "/a/x.jxr", "not even a path"});
        QCOMPARE(ListRows(fx.list),
                 QStringList({"/a/x.jxr", "/a/X.jxr", "/a/x.jxr", "not even a path"}));
        QCOMPARE(fx.list->columnCount(), 1);
        QVERIFY(!fx.list->isSortingEnabled());
    }

    void isPathListedIsExactAndCaseSensitive() {
        ListFixture fx({"/a/one.jxr", "/a/Two.jxr"});
        QVERIFY(IsPathListed(fx.list, "/a/Two.jxr"));
        QVERIFY(!IsPathListed(fx.list, "/a/two.jxr"));
        QVERIFY(!IsPathListed(fx.list, "/a/one.jxr "));
        fx.list->clear();
        QVERIFY(!IsPathListed(fx.list, ""));
    }

    void tooltipTellsWhatTheListDoes() {
        ListFixture fx({});
        QCOMPARE(fx.list->toolTip(),
                 QString("Drag and drop files here. Double-click item to remove it. Move | line "
                         "to right and out of window to reveal full names."));
    }

    void deleteKeyRemovesTheSelectedRowInAnyShiftState_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("shift");
        QTest::newRow("plain") << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("shift") << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier);
    }

    void deleteKeyRemovesTheSelectedRowInAnyShiftState() {
        QFETCH(Qt::KeyboardModifiers, shift);
        ListFixture fx({"a", "b", "c"});
        fx.Select(1);
        QTest::keyClick(fx.list, Qt::Key_Delete, shift);
        QCOMPARE(ListRows(fx.list), QStringList({"a", "c"}));
        QTest::keyClick(fx.list, Qt::Key_Backspace);
        QCOMPARE(ListRows(fx.list).size(), 2);
    }

    void doubleClickBelowTheRowsRemovesTheSelectedRow() {
        ListFixture fx({"a", "b", "c"});
        fx.Select(0);
        const QPoint below(20, fx.list->viewport()->height() - 5);
        QTest::mouseDClick(fx.list->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(ListRows(fx.list), QStringList({"b", "c"}));
    }

    // A user's double-click is press, release, double-click, release: the first press must
    // not clear the selection, or nothing is left to remove.
    void clickingBelowTheRowsKeepsTheSelection_data() {
        QTest::addColumn<bool>("doubleClick");  // otherwise one click, then Delete
        QTest::newRow("double-click") << true;
        QTest::newRow("click, then Delete") << false;
    }
    void clickingBelowTheRowsKeepsTheSelection() {
        QFETCH(bool, doubleClick);
        ListFixture fx({"a", "b", "c"});
        fx.Select(1);
        QWidget* vp = fx.list->viewport();
        const QPoint below(20, vp->height() - 5);
        QVERIFY(fx.list->itemAt(below) == nullptr);
        QTest::mousePress(vp, Qt::LeftButton, {}, below);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, below);
        QCOMPARE(fx.list->selectedItems(), QList<QTreeWidgetItem*>{fx.list->topLevelItem(1)});
        QVERIFY(fx.list->hasFocus());
        if (doubleClick) {
            QTest::mouseDClick(vp, Qt::LeftButton, {}, below);
            QTest::mouseRelease(vp, Qt::LeftButton, {}, below);
        } else {
            QTest::keyClick(fx.list, Qt::Key_Delete);
        }
        QCOMPARE(ListRows(fx.list), QStringList({"a", "c"}));
    }

    void removalWithoutSelectionOrInEmptyListChangesNothing() {
        ListFixture fx({"a", "b"});
        fx.list->clearSelection();
        fx.form().ListView1_KeyDown(Qt::Key_Delete, {});
        fx.form().ListView1_DblClick();
        QCOMPARE(ListRows(fx.list), QStringList({"a", "b"}));
        fx.list->clear();
        fx.form().ListView1_DblClick();
        QVERIFY(fx.h.prompts.Records().isEmpty());
    }

    void busyWindowRefusesRemovalAndClearing() {
        ListFixture fx({"a", "b"});
        fx.Select(0);
        fx.form().SetMousePointer(pointer::kHourglass);
        fx.form().ListView1_DblClick();
        fx.form().ListView1_KeyDown(Qt::Key_Delete, {});
        QTest::mouseClick(Controls(fx.form()).PushButton6, Qt::LeftButton);
        QCOMPARE(ListRows(fx.list), QStringList({"a", "b"}));
        fx.form().SetMousePointer(pointer::kDefault);
        QTest::mouseClick(Controls(fx.form()).PushButton6, Qt::LeftButton);
        QCOMPARE(fx.list->topLevelItemCount(), 0);
        QVERIFY(!fx.list->isHeaderHidden());
        QCOMPARE(fx.list->headerItem()->text(0), QString("JXR File(s)"));
        QVERIFY(fx.h.prompts.Records().isEmpty());
    }

    void carryingTheFirstRowDownOverThreeRows() {
        ListFixture fx({"a", "b", "c", "d", "e"});
        QWidget* vp = fx.list->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, fx.Centre(0));
        QVERIFY(fx.form().Carry().DragActive);
        QCOMPARE(fx.form().ListPointer(), pointer::kCustom);
        for (int row = 1; row <= 3; ++row) {
            QTest::mouseMove(vp, fx.Centre(row));
            QCOMPARE(fx.list->currentItem(), fx.list->topLevelItem(row));
            QCOMPARE(fx.form().Carry().DragRow.row(), row);
        }
        QTest::mouseRelease(vp, Qt::LeftButton, {}, fx.Centre(3));
        QCOMPARE(ListRows(fx.list), QStringList({"b", "c", "d", "a", "e"}));
        QVERIFY(!fx.form().Carry().DragActive);
        QCOMPARE(fx.form().ListPointer(), pointer::kArrow);
        QVERIFY(!fx.form().Carry().HoverRow.isValid());
    }

    void rowsThatDoNotExchange_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("pressed");  // -1: the empty area below the rows
        QTest::addColumn<QList<int>>("moves");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("click without move")
            << QStringList{"a", "b"} << 0 << QList<int>{} << QStringList{"a", "b"};
        QTest::newRow("no row clicked yet")
            << QStringList{"a", "b"} << -1 << QList<int>{0, 1} << QStringList{"a", "b"};
        QTest::newRow("stops at a duplicate")
            << QStringList{"a", "a", "b"} << 0 << QList<int>{1} << QStringList{"a", "a", "b"};
        QTest::newRow("skipped rows stay") << QStringList{"a", "b", "c", "d"} << 0 << QList<int>{2}
                                           << QStringList{"c", "b", "a", "d"};
    }

    void rowsThatDoNotExchange() {
        QFETCH(QStringList, rows);
        QFETCH(int, pressed);
        QFETCH(QList<int>, moves);
        QFETCH(QStringList, expected);
        ListFixture fx(rows);
        QWidget* vp = fx.list->viewport();
        const QPoint at = pressed < 0 ? QPoint(20, vp->height() - 5) : fx.Centre(pressed);
        QTest::mousePress(vp, Qt::LeftButton, {}, at);
        for (int row : moves) {
            QTest::mouseMove(vp, fx.Centre(row));
        }
        QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
        QCOMPARE(ListRows(fx.list), expected);
        QCOMPARE(fx.form().ListPointer(), pointer::kArrow);
    }

    void aRemovedCarriedRowIsNoRow() {
        ListFixture fx({"a", "b", "c"});
        fx.form().ListView1_MouseDown(Qt::LeftButton);
        fx.Select(2);
        fx.form().ListView1_ItemClick();
        delete fx.list->takeTopLevelItem(2);
        fx.form().ListView1_MouseMove(Qt::LeftButton, fx.Centre(0));
        QCOMPARE(ListRows(fx.list), QStringList({"a", "b"}));
    }

    void carryingScrollsByTheScreenBands_data() {
        QTest::addColumn<int>("screenY");
        QTest::addColumn<int>("direction");        // rows moved per exchange
        QTest::addColumn<int>("expectedVisible");  // offset from the hovered row, 0: no scroll
        QTest::newRow("above 305, carrying up") << 304 << -1 << -1;
        QTest::newRow("305 to 364, carrying up") << 305 << -1 << 0;
        QTest::newRow("364, carrying down") << 364 << +1 << 0;
        QTest::newRow("365 and more, carrying down") << 365 << +1 << +1;
    }

    void carryingScrollsByTheScreenBands() {
        QFETCH(int, screenY);
        QFETCH(int, direction);
        QFETCH(int, expectedVisible);
        QStringList rows;
        for (int i = 0; i < 60; ++i) {
            rows << QString("row %1").arg(i);
        }
        ListFixture fx(rows);
        const PointerScreenYOverride y([screenY] { return screenY; });
        Form1& f = fx.form();
        // Start with the carried row at the edge of the view it moves towards.
        const int start = direction > 0 ? 0 : 59;
        f.ListView1_MouseDown(Qt::LeftButton);
        fx.Select(start);
        fx.list->scrollToItem(fx.list->topLevelItem(start));
        f.ListView1_ItemClick();
        for (int step = 1; step <= 20; ++step) {
            int hovered = start + direction * step;
            QTreeWidgetItem* item = fx.list->topLevelItem(hovered);
            const QRect r = fx.list->visualItemRect(item);
            if (!fx.list->viewport()->rect().contains(r)) {
                break;  // the hovered row must be reachable by the pointer
            }
            const int before = fx.list->verticalScrollBar()->value();
            f.ListView1_MouseMove(Qt::LeftButton, r.center());
            QCOMPARE(f.Carry().DragRow.row(), hovered);
            if (expectedVisible == 0) {
                QCOMPARE(fx.list->verticalScrollBar()->value(), before);
            } else {
                const QRect next =
                    fx.list->visualItemRect(fx.list->topLevelItem(hovered + expectedVisible));
                QVERIFY(fx.list->viewport()->rect().contains(next));
            }
        }
        f.ListView1_MouseUp(Qt::LeftButton);
        // The carried text stands where the carried row ended, several rows on.
        QVERIFY(std::abs(f.Carry().DragRow.row() - start) >= 2);
        QCOMPARE(fx.list->topLevelItem(f.Carry().DragRow.row())->text(0),
                 QString("row %1").arg(start));
    }

    void movingOverTheListGivesTheWindowItsDefaultPointer() {
        ListFixture fx({"a"});
        fx.form().SetMousePointer(pointer::kCustom);
        QTest::mouseMove(fx.list->viewport(), fx.Centre(0));
        QCOMPARE(fx.form().MousePointer(), pointer::kDefault);
        fx.form().SetMousePointer(pointer::kHourglass);
        fx.form().ListView1_MouseMove(Qt::NoButton, fx.Centre(0));
        QCOMPARE(fx.form().MousePointer(), pointer::kHourglass);
    }
};

QTEST_MAIN(TestFileList)
#include "test_form1_list.moc"
