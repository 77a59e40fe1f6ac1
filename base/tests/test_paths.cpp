#include <QTest>

#include "base/paths.h"

using vantrel::PathStyle;

namespace {

// Cases are written in the Windows style; the POSIX run swaps every "\" for "/".
QString Posix(QString s) {
    return s.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

enum class Fn { FileNameOf, FolderOf, StripExtension, NormalizePath, WithoutTrailing };

QString Apply(Fn fn, const QString& in, PathStyle style) {
    switch (fn) {
        case Fn::FileNameOf:
            return vantrel::FileNameOf(in, style);
        case Fn::FolderOf:
            return vantrel::FolderOf(in, style);
        case Fn::StripExtension:
            return vantrel::StripExtension(in);
        case Fn::NormalizePath:
            return vantrel::NormalizePath(in, style);
        case Fn::WithoutTrailing:
            return vantrel::WithoutTrailingSeparator(in, style);
    }
    return {};
}

}  // namespace

class TestPaths : public QObject {
    Q_OBJECT

  private slots:
    void table_data() {
        QTest::addColumn<int>("fn");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("windows");
        // Empty: the Windows expectation with "/" for "\".
        QTest::addColumn<QString>("posix");

        auto row = [](const char* name, Fn fn, const char* in, const char* win,
                      const char* posix = "") {
            QTest::newRow(name) << static_cast<int>(fn) << QString::fromUtf8(in)
                                << QString::fromUtf8(win) << QString::fromUtf8(posix);
        };
        row("name of full path", Fn::FileNameOf, R"(C:\a\b.jxr)", "b.jxr");
        row("name without folder", Fn::FileNameOf, "b.jxr", "b.jxr");
        row("name after trailing sep", Fn::FileNameOf, R"(C:\a\)", "");
        row("name of empty", Fn::FileNameOf, "", "");
        row("folder of full path", Fn::FolderOf, R"(C:\a\b.jxr)", R"(C:\a\)");
        row("folder without sep", Fn::FolderOf, "b.jxr", "");
        row("folder of network path", Fn::FolderOf, R"(\\server\share\b.jxr)",
            R"(\\server\share\)");
        row("strip ext", Fn::StripExtension, "photo.jxr", "photo");
        row("strip last ext only", Fn::StripExtension, "a.b.jxr", "a.b");
        row("strip no ext", Fn::StripExtension, "photo", "photo");
        row("strip leading dot", Fn::StripExtension, ".jxr", ".jxr");
        row("strip trailing dot", Fn::StripExtension, "name.", "name");
        row("strip empty", Fn::StripExtension, "", "");
        row("normalise doubled", Fn::NormalizePath, R"(C:\a\\b.jpg)", R"(C:\a\b.jpg)");
        row("normalise three", Fn::NormalizePath, R"(C:\\\b.jpg)", R"(C:\\b.jpg)");
        row("normalise four", Fn::NormalizePath, R"(C:\\\\b.jpg)", R"(C:\\b.jpg)");
        row("normalise network", Fn::NormalizePath, R"(\\server\share\\b.jpg)",
            R"(\\server\share\b.jpg)", "/server/share/b.jpg");
        row("normalise three leading", Fn::NormalizePath, R"(\\\server\b.jpg)", R"(\\server\b.jpg)",
            "/server/b.jpg");
        row("normalise one leading", Fn::NormalizePath, R"(\a\b.jpg)", R"(\\a\b.jpg)", "/a/b.jpg");
        row("normalise lone sep", Fn::NormalizePath, R"(\)", R"(\\)", "/");
        row("normalise seps only", Fn::NormalizePath, R"(\\\\\)", R"(\\)", "/");
        row("normalise empty", Fn::NormalizePath, "", "");
        row("trailing sep dropped", Fn::WithoutTrailing, R"(D:\Out\)", R"(D:\Out)");
        row("trailing seps dropped", Fn::WithoutTrailing, R"(D:\Out\\)", R"(D:\Out)");
        row("no trailing sep", Fn::WithoutTrailing, R"(D:\Out)", R"(D:\Out)");
        row("drive root kept", Fn::WithoutTrailing, R"(C:\)", R"(C:\)", "C:");
        row("root kept", Fn::WithoutTrailing, R"(\)", R"(\)");
    }

    void table() {
        QFETCH(int, fn);
        QFETCH(QString, input);
        QFETCH(QString, windows);
        QFETCH(QString, posix);
        const auto f = static_cast<Fn>(fn);
        QCOMPARE(Apply(f, input, PathStyle::Windows), windows);
        QCOMPARE(Apply(f, Posix(input), PathStyle::Posix),
                 posix.isEmpty() ? Posix(windows) : posix);
    }

    void joinAddsOneSeparator() {
        QCOMPARE(vantrel::JoinPath(R"(C:\)", "a.jxr", PathStyle::Windows), R"(C:\a.jxr)");
        QCOMPARE(vantrel::JoinPath(R"(\\srv\share\dir)", "a.jxr", PathStyle::Windows),
                 R"(\\srv\share\dir\a.jxr)");
        QCOMPARE(vantrel::JoinPath("/", "a.jxr", PathStyle::Posix), "/a.jxr");
        QCOMPARE(vantrel::JoinPath("/pics/", "a.jxr", PathStyle::Posix), "/pics/a.jxr");
    }
};

QTEST_GUILESS_MAIN(TestPaths)
#include "test_paths.moc"
