#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Real JPEG XR files in a temporary folder, a private "TEMP" and cache folder, and what the
// converter program itself makes of a file.
namespace vantrel::testing {

inline QString TestFile(const QString& name) {
    return QStringLiteral(VANTREL_TESTDATA_DIR "/") + name;
}

// The build's program folder; on Windows a full path with its drive, as the program has it.
inline QString BinFolder() {
#ifdef _WIN32
    return QDir::toNativeSeparators(QFileInfo(QStringLiteral(VANTREL_BIN_DIR)).absoluteFilePath());
#else
    return QStringLiteral(VANTREL_BIN_DIR);
#endif
}

inline QString ConverterProgram() {
#ifdef _WIN32
    return BinFolder() + QStringLiteral("\\vantrel-convert.exe");
#else
    return QStringLiteral(VANTREL_BIN_DIR "/vantrel-convert");
#endif
}

class ConversionFolders {
  public:
    ConversionFolders() {
        for (const char* sub : {"src", "out", "temp", "ref"}) {
            QDir(root.path()).mkpath(sub);
        }
        qputenv("TEMP", temp().toLocal8Bit());
        qputenv("XDG_CACHE_HOME", root.filePath("cache").toLocal8Bit());
    }
    ~ConversionFolders() {
        qunsetenv("TEMP");
        qunsetenv("XDG_CACHE_HOME");
    }
    ConversionFolders(const ConversionFolders&) = delete;
    ConversionFolders& operator=(const ConversionFolders&) = delete;

    // Paths in the platform's own spelling, as the window hands them to the run.
    QString src() const { return Native("src"); }
    QString out() const { return Native("out"); }
    QString temp() const { return Native("temp"); }
    // Where the run makes its own folder when the temporary folder will not do.
    QString cache() const { return Native("cache/vantrel"); }

    // Copies a shared test file into src under the given name; returns its path.
    QString Source(const QString& testFile, const QString& as) const {
        const QString path = Native("src/" + as);
        if (!QFile::copy(TestFile(testFile), path)) {
            qFatal("cannot copy %s", qPrintable(testFile));
        }
        return path;
    }

    // The JPEG the converter program writes for the file at this quality.
    QByteArray Reference(const QString& source, int quality) const {
        const QString output = root.filePath("ref/" + QFileInfo(source).completeBaseName() +
                                             QString::number(quality) + ".jpg");
        QFile::remove(output);
        QProcess::execute(ConverterProgram(), {"-q", QString::number(quality), "-out", "jpeg",
                                               "-truecolors", "-o", output, source});
        return Read(output);
    }

    // The converter program's own one-line message for the file, without its name.
    QString ConverterMessage(const QString& source, const QString& output) const {
        QProcess p;
        p.start(ConverterProgram(),
                {"-q", "85", "-out", "jpeg", "-truecolors", "-o", output, source});
        p.waitForFinished();
        const QString line = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return line.mid(source.size() + 2);
    }

    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList TempEntries() const {
        return QDir(temp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QString Native(const QString& relative) const {
        return QDir::toNativeSeparators(root.filePath(relative));
    }

    QTemporaryDir root;
};

}  // namespace vantrel::testing
