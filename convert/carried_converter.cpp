#include "convert/carried_converter.h"

#include <QFile>

#include "base/app_error.h"
#include "common/file_helpers.h"
#include "convert/command_line.h"

// Resources in a static library need registering by hand; the linker may drop them otherwise.
static void InitCarriedConverter() {
#ifdef VANTREL_CARRIES_CONVERTER
    Q_INIT_RESOURCE(carried_converter);
#endif
}

namespace vantrel {

namespace {

constexpr char kErrorFileName[] = "converter-message.txt";

}  // namespace

QByteArray LoadCarriedConverter() {
    static const bool registered = (InitCarriedConverter(), true);
    Q_UNUSED(registered);
    QFile resource{QString::fromLatin1(kCarriedConverterResource)};
    if (!resource.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("The converter resource cannot be loaded."),
                       errnum::kFileNotFound);
    }
    return resource.readAll();
}

void ConverterCopy::Provide(const QByteArray& bytes, const QString& base) {
    if (!folder_) {
        QString error;
        folder_ = PrivateTempFolder::Create(&error, base);
        if (!folder_) {
            throw AppError(QStringLiteral("Cannot create a folder in %1: %2").arg(base, error),
                           errnum::kPathNotFound);
        }
    }
    // The folder is new, so the file is always written here.
    const QString path = Path();
    if (!FileExists(path)) {
        WriteBytesToFile(bytes, path);
    }
    if (QString error; !MakeOwnerOnlyExecutable(path, &error)) {
        throw AppError(QStringLiteral("Cannot make %1 executable: %2").arg(path, error),
                       errnum::kPermissionDenied);
    }
}

QString ConverterCopy::Path() const {
    return folder_ ? folder_->FilePath(QLatin1String(kConverterFileName)) : QString();
}

QString ConverterCopy::ErrorFilePath() const {
    return folder_ ? folder_->FilePath(QLatin1String(kErrorFileName)) : QString();
}

void ConverterCopy::Remove() {
    if (!folder_) {
        return;
    }
    RemoveFile(Path());
    RemoveFile(ErrorFilePath());
    folder_->Remove();
    folder_.reset();
}

}  // namespace vantrel
