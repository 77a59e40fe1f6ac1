#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/qt_prompts.h"

using namespace vantrel;

namespace {

// Plays the user of the open-file dialog: types the names and presses Open. A box that
// refuses the names is noted and closed, and the dialog is then cancelled, so a refusal never
// leaves the test waiting.
class DialogUser {
  public:
    explicit DialogUser(QString typed) : typed_(std::move(typed)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Act(); });
        timer_.start();
    }

    bool refused = false;

  private:
    void Act() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            refused = true;
            box->accept();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (typedIn_) {
                dialog->reject();
                return;
            }
            typedIn_ = true;
            // Typed into the name box as a user does: selectFile() leaves the box alone while it
            // has the focus, which it has on some machines.
            auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (nameBox == nullptr) {
                dialog->reject();
                return;
            }
            const QFileInfo typed(typed_);
            dialog->setDirectory(typed.absolutePath());
            QTest::keyClicks(nameBox, typed.fileName());
            // Queued: a refusal opens a box from inside accept, and this timer must be free to
            // fire again to close it.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    }

    QString typed_;
    bool typedIn_ = false;
    QTimer timer_;
};

}  // namespace

class TestQtPrompts : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void displayTextBreaksEachLineEndOnce_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR") << "a\r\rb"
                            << "a\n\nb";
        QTest::newRow("CRLF") << "a\r\nb"
                              << "a\nb";
        QTest::newRow("LF") << "a\nb"
                            << "a\nb";
    }

    void displayTextBreaksEachLineEndOnce() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(DisplayText(text), shown);
    }

    // The open-file dialog is not told that files must exist: a name typed by hand comes back
    // whether or not there is such a file.
    void openFilesReturnsTypedNames_data() {
        QTest::addColumn<bool>("exists");
        QTest::newRow("existing file") << true;
        QTest::newRow("no such file") << false;
    }

    void openFilesReturnsTypedNames() {
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString path = dir.filePath("typed.png");
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QtPrompts prompts;
        DialogUser user(path);
        const QStringList chosen =
            prompts.OpenFiles(nullptr, QStringLiteral("Add"), QStringLiteral("JXR (*.jxr)"));
        QVERIFY(!user.refused);
        QCOMPARE(chosen, QStringList{QDir::toNativeSeparators(path)});
    }

    // The summary box shows its lines unwrapped within the room it tells the caller, and the
    // details in an area the user can scroll, select and copy from, but not edit.
    void messageWithDetailsShowsLinesAsTheyStand() {
        QtPrompts prompts;
        const TextRoom room = prompts.MessageLineRoom(nullptr);
        const QString wide = ShortenInMiddle(QString(400, 'w'), room.width, room.widthOf);
        const QString text = "Done.\r\r2 of 2 files were not converted:\r" + wide + "\rshort";
        const QString details = "/a/" + QString(300, 'x') + ".jxr - r\n/b/y.jxr - r\n";
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            seen = true;
            box->accept();  // closed however the checks went, so a failure never hangs the test
            const auto* lines = box->findChild<QLabel*>("lines");
            QVERIFY(lines != nullptr);
            QVERIFY(!lines->wordWrap());
            QCOMPARE(lines->text(), DisplayText(text));
            for (const QString& line : lines->text().split('\n')) {
                QVERIFY(lines->fontMetrics().horizontalAdvance(line) <= room.width);
            }
            const auto* area = box->findChild<QPlainTextEdit*>("details");
            QVERIFY(area != nullptr);
            QCOMPARE(area->toPlainText(), details);
            QVERIFY(area->isReadOnly());
            QCOMPARE(area->lineWrapMode(), QPlainTextEdit::NoWrap);
            QVERIFY(area->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
            QVERIFY(box->width() <= box->screen()->availableGeometry().width());
        });
        prompts.MessageWithDetails(nullptr, "Vantrel", text, details);
        QVERIFY(seen);
    }
};

QTEST_MAIN(TestQtPrompts)
#include "test_qt_prompts.moc"
