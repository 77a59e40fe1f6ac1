#include "convert/files_ahead.h"

#include <QDir>
#include <QFileInfo>

namespace vantrel {

namespace {

bool SamePath(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif
    return !a.isEmpty() && a.compare(b, kCase) == 0;
}

}  // namespace

FilesAhead::FilesAhead(int limit, int lastRow, AheadHooks hooks)
    : limit_(limit), lastRow_(lastRow), hooks_(std::move(hooks)) {}

RunFile* FilesAhead::Find(int row) {
    for (RunFile& file : files_) {
        if (file.row == row) {
            return &file;
        }
    }
    return nullptr;
}

RunFile& FilesAhead::Adopt(RunFile file) {
    nextRow_ = std::max(nextRow_, file.row + 1);
    files_.push_front(std::move(file));
    return files_.front();
}

void FilesAhead::StartFront() {
    if (!files_.empty() && !files_.front().started) {
        Start(files_.front());
    }
}

void FilesAhead::TopUp() {
    while (Running() < limit_) {
        if (!files_.empty() && !files_.back().started) {
            if (InTheWay(files_.back())) {
                return;
            }
            Start(files_.back());
            continue;
        }
        if (nextRow_ > lastRow_ || limit_ <= 1) {
            return;
        }
        files_.push_back(hooks_.read(nextRow_++));
    }
}

void FilesAhead::DropFront() {
    if (!files_.empty()) {
        files_.pop_front();
    }
}

void FilesAhead::Start(RunFile& file) {
    file.started = true;
    hooks_.start(file);
}

int FilesAhead::Running() {
    int running = 0;
    for (RunFile& file : files_) {
        if (file.started && hooks_.running(file)) {
            ++running;
        }
    }
    return running;
}

bool FilesAhead::InTheWay(const RunFile& file) {
    for (RunFile& earlier : files_) {
        if (&earlier == &file) {
            return false;
        }
        if (earlier.started &&
            (SamePath(earlier.outputPath, file.outputPath) ||
             SamePath(earlier.outputPath, file.sourcePath)) &&
            hooks_.running(earlier)) {
            return true;
        }
    }
    return false;
}

QString MessageFileFor(const QString& runMessageFile, int row) {
    if (runMessageFile.isEmpty()) {
        return {};
    }
    const QFileInfo info(runMessageFile);
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + QString::number(row) +
                               QLatin1Char('.') + info.suffix());
}

}  // namespace vantrel
