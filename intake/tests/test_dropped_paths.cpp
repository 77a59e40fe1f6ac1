#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "filelist/tests/list_rows.h"
#include "intake/drop_intake.h"
#include "platform/scripted_prompts.h"

using namespace vantrel;
using vantrel::testing::ListRows;

namespace {

void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

}  // namespace

// Paths that arrive as text (the command line) take the drop's route.
class TestDroppedPaths : public QObject {
    Q_OBJECT

  private slots:
    void foldersAreWalkedAndFilesAddedAsGiven() {
        QTemporaryDir files;
        Touch(files.filePath("pics/a.jxr"));
        Touch(files.filePath("pics/deep/b.wdp"));
        Touch(files.filePath("c.hdp"));
        // Paths arrive in the platform's own spelling, as the command line and a drop give them.
        const auto path = [&files](const char* name) {
            return QDir::toNativeSeparators(files.filePath(name));
        };
        QTreeWidget list;
        ScriptedPrompts prompts;

        AddDroppedPaths(&list, {path("c.hdp"), path("pics"), path("gone.jxr"), path("c.hdp")},
                        prompts);

        // A missing file is added like any other; the run's summary reports it.
        QCOMPARE(ListRows(&list),
                 QStringList({path("c.hdp"), path("pics/a.jxr"), path("pics/deep/b.wdp"),
                              path("gone.jxr"), path("c.hdp")}));
        QVERIFY(prompts.Records().isEmpty());
    }

    void noPathsAddNothing() {
        QTreeWidget list;
        ScriptedPrompts prompts;
        AddDroppedPaths(&list, {}, prompts);
        QCOMPARE(list.topLevelItemCount(), 0);
    }
};

QTEST_MAIN(TestDroppedPaths)
#include "test_dropped_paths.moc"
