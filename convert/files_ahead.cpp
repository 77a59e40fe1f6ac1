#include "convert/files_ahead.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "convert/output_names.h"

namespace vantrel {

FilesAhead::FilesAhead(int limit, int lastRow, AheadHooks hooks)
    : limit_(limit), lastRow_(lastRow), hooks_(std::move(hooks)) {}

RunFile* FilesAhead::Reach(int row, const QString& source) {
    frontRow_ = row;
    front_.reset();
    // Rows are texts, compared exactly; the earliest started file of the text is the row's.
    for (auto it = ahead_.begin(); it != ahead_.end(); ++it) {
        if (it->sourcePath == source) {
            front_ = std::move(*it);
            ahead_.erase(it);
            return &*front_;
        }
    }
    return nullptr;
}

RunFile& FilesAhead::SetFront(RunFile file) {
    front_ = std::move(file);
    return *front_;
}

RunFile* FilesAhead::InTheWayOfFront() {
    if (!front_ || front_->started) {
        return nullptr;
    }
    for (RunFile& other : ahead_) {
        if (Blocks(other, *front_)) {
            return &other;
        }
    }
    return nullptr;
}

void FilesAhead::StartFront() {
    if (front_ && !front_->started) {
        Start(*front_);
    }
}

void FilesAhead::TopUp() {
    if (!StartsAhead()) {
        return;
    }
    while (Running() < limit_) {
        const std::optional<int> row = NextRowToStart();
        if (!row) {
            return;
        }
        RunFile file = hooks_.read(*row);
        const bool held = (front_ && Blocks(*front_, file)) ||
                          std::any_of(ahead_.begin(), ahead_.end(),
                                      [&](RunFile& other) { return Blocks(other, file); });
        if (held) {
            return;  // read again, options and all, once the other has ended
        }
        ahead_.push_back(std::move(file));
        Start(ahead_.back());
    }
}

void FilesAhead::DropFront() {
    front_.reset();
}

std::list<RunFile> FilesAhead::TakeUnclaimed() {
    return std::exchange(ahead_, {});
}

void FilesAhead::Start(RunFile& file) {
    file.started = true;
    file.number = ++startedCount_;
    startedSources_.insert(file.sourcePath);
    hooks_.start(file);
}

int FilesAhead::Running() {
    // A front waiting for its way to clear keeps its place.
    int running = front_ && (!front_->started || hooks_.running(*front_)) ? 1 : 0;
    for (RunFile& file : ahead_) {
        if (file.started && hooks_.running(file)) {
            ++running;
        }
    }
    return running;
}

// Whether `other` keeps `file` from starting: it runs (or is the front still waiting to start,
// which comes first) and writes what `file` would write or read.
bool FilesAhead::Blocks(RunFile& other, const RunFile& file) {
    const bool waitingFront = front_ && &other == &*front_ && !other.started;
    return (SamePath(other.outputPath, file.outputPath) ||
            SamePath(other.outputPath, file.sourcePath)) &&
           (waitingFront || (other.started && hooks_.running(other)));
}

std::optional<int> FilesAhead::NextRowToStart() {
    for (int row = frontRow_ + 1; row <= lastRow_; ++row) {
        const std::optional<QString> text = hooks_.text(row);
        if (!text) {
            return std::nullopt;
        }
        if (!startedSources_.contains(*text) && !(front_ && front_->sourcePath == *text)) {
            return row;
        }
    }
    return std::nullopt;
}

QString MessageFileFor(const QString& runMessageFile, int number) {
    if (runMessageFile.isEmpty()) {
        return {};
    }
    const QFileInfo info(runMessageFile);
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('-') +
                               QString::number(number) + QLatin1Char('.') + info.suffix());
}

}  // namespace vantrel
