#include "watch.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "arrivals.h"
#include "batch.h"
#include "batch_jobs.h"
#include "batch_plan.h"
#include "batch_report.h"
#include "child_process.h"
#include "exit_codes.h"
#include "folder_watch.h"
#include "message_line.h"
#include "numbered_name.h"
#include "stop_signal.h"
#include "terminal.h"

namespace vantrel {
namespace {

// How often the whole tree is looked at, for files that come without events.
constexpr auto kLookEvery = std::chrono::seconds(5);
// How long a wait for events lasts at most, so that a stop request is seen soon.
constexpr int kWaitMs = 250;

// The files to convert, in the order they came, and the workers that convert them.
class Queue {
  public:
    // Adds a file; its result stays at the same place while others are added.
    void push(PlannedFile file) {
        const std::lock_guard lock(mutex_);
        files_.push_back(std::move(file));
        FileResult& r = results_.emplace_back();
        r.input = files_.back().input;
        r.output = files_.back().output;
        waiting_.notify_one();
    }

    // The next file for a worker: false once the queue is closed.
    bool take(PlannedFile& file, FileResult*& result) {
        std::unique_lock lock(mutex_);
        waiting_.wait(lock, [&] { return closed_ || next_ < files_.size(); });
        if (closed_) {
            return false;
        }
        file = files_[next_];
        result = &results_[next_];
        ++next_;
        return true;
    }

    // No file starts after this; the ones not started stay Outcome::Stopped.
    void close() {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        waiting_.notify_all();
    }

    // Once the workers have ended.
    std::vector<FileResult> results() const { return {results_.begin(), results_.end()}; }

  private:
    std::mutex mutex_;
    std::condition_variable waiting_;
    std::deque<PlannedFile> files_;
    std::deque<FileResult> results_;
    std::size_t next_ = 0;
    bool closed_ = false;
};

// The JPEG of each source: a source keeps the name it got first; sources that would share one
// are numbered in the order they came.
class Names {
  public:
    explicit Names(const Args& args) : args_(args) {}

    PlannedFile plan(const std::string& input, const std::string& relativeFolder) {
        PlannedFile file{input, {}, false, {}, {}};
        if (const auto it = given_.find(input); it != given_.end()) {
            file.output = it->second.first;
            file.numbered = it->second.second;
            return file;
        }
        const std::string output = jpegOutput(args_, input, relativeFolder);
        file.output = output;
        for (int n = 2; !claimed_.insert(file.output).second && n <= kMaxNumbered; ++n) {
            file.output = numberedName(output, n);
            file.numbered = true;
        }
        given_[input] = {file.output, file.numbered};
        return file;
    }

  private:
    const Args& args_;
    std::set<std::string> claimed_;
    std::map<std::string, std::pair<std::string, bool>> given_;
};

}  // namespace

int runWatch(const Args& args) {
    catchStopSignals();
    const std::string& root = args.inputs.front();
    std::error_code ec;
    if (!std::filesystem::is_directory(
            std::filesystem::path(std::u8string(root.begin(), root.end())), ec)) {
        std::fprintf(stderr, "%s\n", messageLine(root, "this is not a folder to watch").c_str());
        return static_cast<int>(ExitCode::InputUnreadable);
    }
    // Watched before the files there are listed, so that none comes between.
    FolderWatch watch(root, args.recursive);
    if (!watch.error().empty()) {
        std::fprintf(stderr, "%s\n",
                     messageLine(root, "the folder cannot be watched: " + watch.error()).c_str());
        return static_cast<int>(ExitCode::InputUnreadable);
    }
    const bool keepDate = args.keepDate.value_or(true);
    const std::string program = ownProgram();
    BatchReport report(0, stderrIsTerminal(), true);
    Arrivals arrivals(root, args.recursive);
    Names names(args);
    Queue queue;
    const auto add = [&](const std::string& path) {
        queue.push(names.plan(path, arrivals.relativeFolder(path)));
        report.added();
    };
    const std::vector<std::string> existing = arrivals.takeExisting();
    if (!args.onlyNew) {
        for (const std::string& path : existing) {
            add(path);
        }
    }

    // From here on nothing that comes is missed.
    std::printf("Watching: %s\n", printableText(root).c_str());
    std::fflush(stdout);

    const int jobs = args.jobs > 0 ? args.jobs : defaultConverters();
    std::vector<std::thread> workers;
    for (int i = 0; i < jobs; ++i) {
        workers.emplace_back([&] {
            PlannedFile file;
            FileResult* result = nullptr;
            while (queue.take(file, result)) {
                *result = runPlannedFile(args, keepDate, program, file, report);
            }
        });
    }

    bool rootGone = false;
    auto lastLook = Arrivals::Clock::now();
    while (stopSignal() == 0 && !rootGone) {
        const std::vector<WatchEvent> events = watch.wait(kWaitMs);
        const auto now = Arrivals::Clock::now();
        if (const std::string warning = watch.takeWarning(); !warning.empty()) {
            std::fprintf(stderr, "%s\n", messageLine(root, warning).c_str());
        }
        bool lookAll = now - lastLook >= kLookEvery;
        for (const WatchEvent& e : events) {
            switch (e.kind) {
                case WatchEvent::Kind::Complete:
                    arrivals.complete(e.path);
                    break;
                case WatchEvent::Kind::Writing:
                    arrivals.writing(e.path);
                    break;
                case WatchEvent::Kind::Appeared:
                    arrivals.appeared(e.path, now);
                    break;
                case WatchEvent::Kind::Gone:
                    arrivals.gone(e.path);
                    break;
                case WatchEvent::Kind::FolderAppeared:
                    arrivals.look(e.path, now);
                    break;
                case WatchEvent::Kind::Lost:
                    lookAll = true;
                    break;
                case WatchEvent::Kind::RootGone:
                    rootGone = true;
                    break;
            }
        }
        if (lookAll && !rootGone) {
            arrivals.look(root, now);
            lastLook = now;
        }
        for (const std::string& path : arrivals.takeReady(now)) {
            add(path);
        }
    }

    queue.close();
    for (std::thread& t : workers) {
        t.join();
    }
    if (rootGone) {
        std::fprintf(stderr, "%s\n", messageLine(root, "the watched folder is gone").c_str());
    }
    const std::vector<FileResult> results = queue.results();
    report.close(results, false);
    std::vector<int> failures;
    for (const FileResult& r : results) {
        if (r.outcome == Outcome::Failed) {
            failures.push_back(r.status);
        }
    }
    if (rootGone) {
        failures.push_back(static_cast<int>(ExitCode::InputUnreadable));
    }
    return batchStatus(failures);
}

}  // namespace vantrel
