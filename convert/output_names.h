#pragma once

#include <QSet>
#include <QString>
#include <functional>

namespace vantrel {

// Whether two paths name the same file as the file system compares names (exactly here,
// without regard to letter case on Windows). Empty text names nothing.
bool SamePath(const QString& a, const QString& b);

// "NAME (k).jpg" beside "NAME.jpg": the number goes before the last extension.
QString NumberedName(const QString& outputPath, int k);

// The output names one run hands to its converters. A name once handed out stays the run's,
// so two converters never pick the same one, even after the first has ended.
class OutputNames {
  public:
    // `exists`: whether a file of that name is on disk now.
    explicit OutputNames(std::function<bool(const QString&)> exists);

    void HandOut(const QString& path);
    bool HandedOut(const QString& path) const;

    // The first of "NAME (2).jpg", "NAME (3).jpg", ... that is neither on disk nor handed out.
    QString NextFree(const QString& outputPath) const;

  private:
    static QString Key(const QString& path);

    std::function<bool(const QString&)> exists_;
    QSet<QString> handedOut_;
};

}  // namespace vantrel
