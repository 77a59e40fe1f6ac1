#include "convert/output_names.h"

#include "base/paths.h"

namespace vantrel {

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseSensitive;
#endif

}  // namespace

bool SamePath(const QString& a, const QString& b) {
    return !a.isEmpty() && a.compare(b, kNameCase) == 0;
}

QString NumberedName(const QString& outputPath, int k) {
    const QString folder = FolderOf(outputPath);
    const QString name = FileNameOf(outputPath);
    const QString stem = StripExtension(name);
    return folder + stem + QStringLiteral(" (%1)").arg(k) + name.mid(stem.size());
}

OutputNames::OutputNames(std::function<bool(const QString&)> exists) : exists_(std::move(exists)) {}

QString OutputNames::Key(const QString& path) {
    return kNameCase == Qt::CaseInsensitive ? path.toCaseFolded() : path;
}

void OutputNames::HandOut(const QString& path) {
    if (!path.isEmpty()) {
        handedOut_.insert(Key(path));
    }
}

bool OutputNames::HandedOut(const QString& path) const {
    return handedOut_.contains(Key(path));
}

QString OutputNames::NextFree(const QString& outputPath) const {
    for (int k = 2;; ++k) {
        const QString candidate = NumberedName(outputPath, k);
        if (!HandedOut(candidate) && !exists_(candidate)) {
            return candidate;
        }
    }
}

}  // namespace vantrel
