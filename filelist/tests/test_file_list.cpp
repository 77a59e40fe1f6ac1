// The file list on a bare list control: no window around it.
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeWidget>

#include "filelist/file_list.h"
#include "filelist/list_commands.h"
#include "filelist/row_carry.h"
#include "filelist/row_display.h"
#include "filelist/tests/list_rows.h"
#include "platform/pointer_position.h"
#include "platform/scripted_prompts.h"

using namespace vantrel;
using vantrel::testing::ListRows;

namespace {

struct BareList {
    explicit BareList(const QStringList& rows) {
        list.setColumnCount(1);
        list.resize(300, 400);
        for (const QString& r : rows) {
            AddListRow(&list, r);
        }
        list.show();
    }
    QPoint Centre(int row) const { return list.visualItemRect(list.topLevelItem(row)).center(); }
    void Select(int row) { list.setCurrentItem(list.topLevelItem(row)); }

    QTreeWidget list;
};

}  // namespace

class TestFileList : public QObject {
    Q_OBJECT

  private slots:
    // A row is drawn as the visible form of its own text, the same the summary shows: the
    // list's text stays exact.
    void rowsAreShownWithTheirControlCharactersVisible_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("line feed") << "/p/a\nb.jxr"
                                   << "/p/a\\nb.jxr";
        QTest::newRow("carriage return and tab") << "/p/a\r\tb.jxr"
                                                 << "/p/a\\r\\tb.jxr";
        QTest::newRow("a byte that is not UTF-8") << QString("/p/caf") + QChar(0xDCE9) + ".jxr"
                                                  << "/p/caf\\xE9.jxr";
        QTest::newRow("plain") << "/p/a.jxr"
                               << "/p/a.jxr";
    }
    void rowsAreShownWithTheirControlCharactersVisible() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        BareList l({text});
        ShowRowTextsVisibly(&l.list);
        const QModelIndex row = l.list.model()->index(0, 0);
        const auto* delegate = qobject_cast<QStyledItemDelegate*>(l.list.itemDelegate());
        QVERIFY(delegate != nullptr);
        QCOMPARE(delegate->displayText(row.data(), QLocale()), shown);
        QCOMPARE(ListRows(&l.list), QStringList{text});
    }

    void removalAndClearingWaitWhileBusy() {
        BareList l({"a", "b", "c"});
        ScriptedPrompts prompts;
        l.Select(1);
        RemoveSelectedRow(&l.list, true);
        ClearList(&l.list, true, prompts);
        QCOMPARE(ListRows(&l.list), QStringList({"a", "b", "c"}));
        RemoveSelectedRow(&l.list, false);
        QCOMPARE(ListRows(&l.list), QStringList({"a", "c"}));
        ClearList(&l.list, false, prompts);
        QCOMPARE(l.list.topLevelItemCount(), 0);
        QVERIFY(prompts.Records().isEmpty());
    }

    void carryingMovesTheTextRowByRowAndOnlyWhilePressed() {
        BareList l({"a", "b", "c", "d"});
        const PointerScreenYOverride y([] { return 330; });  // between the scroll zones
        RowCarry carry;
        l.Select(0);
        CarryTo(&l.list, carry, l.Centre(2));  // not pressed: nothing moves
        QCOMPARE(ListRows(&l.list), QStringList({"a", "b", "c", "d"}));

        BeginCarry(carry);
        TakeSelectedRow(&l.list, carry);
        QCOMPARE(carry.DragRow.row(), 0);
        CarryTo(&l.list, carry, l.Centre(1));
        CarryTo(&l.list, carry, l.Centre(2));
        QCOMPARE(ListRows(&l.list), QStringList({"b", "c", "a", "d"}));
        QCOMPARE(carry.DragRow.row(), 2);
        QCOMPARE(l.list.currentItem(), l.list.topLevelItem(2));
        QVERIFY(!carry.HoverRow.isValid());

        EndCarry(carry);
        CarryTo(&l.list, carry, l.Centre(3));
        QCOMPARE(ListRows(&l.list), QStringList({"b", "c", "a", "d"}));
    }

    void equalTextsDoNotExchange() {
        BareList l({"x", "x", "y"});
        const PointerScreenYOverride y([] { return 330; });
        RowCarry carry;
        l.Select(0);
        BeginCarry(carry);
        TakeSelectedRow(&l.list, carry);
        CarryTo(&l.list, carry, l.Centre(1));
        QCOMPARE(carry.DragRow.row(), 0);  // the same text: the carried row stays
        QCOMPARE(ListRows(&l.list), QStringList({"x", "x", "y"}));
    }
};

QTEST_MAIN(TestFileList)
#include "test_file_list.moc"
