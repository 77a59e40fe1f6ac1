/*
 * Runs a planned batch: planFiles lists the files, then the calling thread plus up to jobs-1 more
 * pull indexes from one atomic counter. Each file is checked, then converted by this program run
 * again as a child with one-file arguments. Results are stored by plan index, so the summary keeps
 * the plan's order, and the exit status comes from batchStatus, or 128 + the signal after an
 * interrupt.
 */
#include "batch.h"

#include <atomic>
#include <filesystem>
#include <system_error>
#include <thread>

#include "batch_jobs.h"
#include "batch_plan.h"
#include "batch_report.h"
#include "child_process.h"
#include "exit_codes.h"
#include "message_line.h"
#include "report_line.h"
#include "stop_signal.h"
#include "terminal.h"

namespace vantrel {
namespace {

std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// "/a/b.jpg" gives "/a". "/b.jpg" and "b.jpg" give "", so no folder is made for them.
std::string folderPart(const std::string& path) {
#ifdef _WIN32
    const auto sep = path.find_last_of("/\\");
#else
    const auto sep = path.find_last_of('/');
#endif
    return sep == std::string::npos || sep == 0 ? std::string() : path.substr(0, sep);
}

// The child gets the picture options as given, the date and existing-file choices, then "-o", the
// output, "--" and the input. The "--" makes an input beginning with '-' still count as a file.
std::vector<std::string> childArguments(const Args& args, bool keepDate, const PlannedFile& file) {
    std::vector<std::string> list = args.pictureOptions;
    if (keepDate) {
        list.emplace_back("--keep-date");
    }
    if (args.existing == Existing::Replace) {
        list.emplace_back("--replace");
    } else if (args.existing == Existing::KeepBoth) {
        list.emplace_back("--keep-both");
    }
    list.insert(list.end(), {"-o", file.output, "--", file.input});
    return list;
}

FileResult convertOne(const Args& args, bool keepDate, const std::string& program,
                      const PlannedFile& file) {
    FileResult r;
    r.input = file.input;
    r.output = file.output;
    const std::string folder = folderPart(file.output);
    std::error_code ec;
    // The folder is made here, in the parent, before the child runs. Failing that is reported with
    // OutputUnwritable status.
    if (!folder.empty() && !std::filesystem::is_directory(pathOf(folder), ec)) {
        std::filesystem::create_directories(pathOf(folder), ec);
        if (ec) {
            r.outcome = Outcome::Failed;
            r.status = static_cast<int>(ExitCode::OutputUnwritable);
            r.reason = "the output folder " + folder + " cannot be made (" + ec.message() + ")";
            return r;
        }
    }
    const ChildResult child = runChild(program, childArguments(args, keepDate, file));
    if (!child.started) {
        r.outcome = Outcome::Failed;
        r.status = 1;
        r.reason = "the converter cannot be started (" + child.error + ")";
        return r;
    }
    if (child.exitCode == 0) {
        r.outcome = Outcome::Converted;
        // Output that starts with one of the report prefixes and ends in a newline names the JPEG
        // actually written. For prefix + "a.jpg\n", output becomes "a.jpg".
        for (const std::string_view prefix : {kReportWritten, kReportReplaced}) {
            if (child.out.starts_with(prefix) && child.out.ends_with('\n')) {
                r.output = child.out.substr(prefix.size(), child.out.size() - prefix.size() - 1);
                r.replaced = prefix == kReportReplaced;
            }
        }
        // A JPEG counts as numbered if the plan numbered it or the child wrote a different name
        // than planned.
        r.numbered = file.numbered || r.output != file.output;
        return r;
    }
    // During an interrupt the outcome is Stopped, even if the child exited normally; the signal
    // then shown is 0.
    if (child.signal != 0 || stopSignal() != 0) {
        r.outcome = stopSignal() != 0 ? Outcome::Stopped : Outcome::Failed;
        r.status = static_cast<int>(ExitCode::Damaged);
        r.reason = "the converter was ended by signal " + std::to_string(child.signal);
        return r;
    }
    // Made by another program meanwhile: as if it had been there from the start.
    if (child.exitCode == static_cast<int>(ExitCode::OutputExists) &&
        args.existing == Existing::Refuse) {
        r.outcome = Outcome::Skipped;
        r.reason = "the JPEG exists";
        return r;
    }
    r.outcome = Outcome::Failed;
    r.status = child.exitCode;
    std::string line = child.err;
    // Only the last non-empty line is kept. "note\nbad header\n\n" becomes "bad header". When
    // stderr is empty, the exit code's own message is used.
    if (const auto end = line.find_last_not_of('\n'); end != std::string::npos) {
        line.erase(end + 1);
        line.erase(0, line.find_last_of('\n') + 1);  // the last line: sanitizer builds say more
    }
    r.reason = line.empty() ? exitCodeMessage(static_cast<ExitCode>(child.exitCode))
                            : problemOf(line, {file.input});
    return r;
}

}  // namespace

// {3,3} gives 3, {3,5} gives 1, and {} gives 0.
int batchStatus(const std::vector<int>& failures) {
    if (failures.empty()) {
        return 0;
    }
    for (const int status : failures) {
        if (status != failures.front()) {
            return 1;
        }
    }
    return failures.front();
}

FileResult runPlannedFile(const Args& args, bool keepDate, const std::string& program,
                          const PlannedFile& file, BatchReport& report) {
    FileResult r;
    r.input = file.input;
    r.output = file.output;
    // Checks run in order: planned failure, planned skip, existing output, then conversion. Only a
    // conversion is reported as started.
    if (!file.failed.empty()) {
        r.outcome = Outcome::Failed;
        r.reason = file.failed;
        r.status = static_cast<int>(ExitCode::InputUnreadable);
    } else if (!file.skipped.empty()) {
        r.outcome = Outcome::Skipped;
        r.reason = file.skipped;
    } else if (args.existing == Existing::Refuse &&
               std::filesystem::symlink_status(pathOf(file.output)).type() !=
                   std::filesystem::file_type::not_found) {
        r.outcome = Outcome::Skipped;
        r.reason = "the JPEG exists";
    } else {
        report.started(file.input);
        r = convertOne(args, keepDate, program, file);
    }
    report.finished(r);
    return r;
}

int runBatch(const Args& args) {
    // Signals are caught before any work, so stopSignal() sees an interrupt arriving at any point.
    catchStopSignals();
    const std::vector<PlannedFile> plan = planFiles(args);
    // With no --keep-date choice, a batch keeps dates.
    const bool keepDate = args.keepDate.value_or(true);
    const std::string program = ownProgram();
    std::vector<FileResult> results(plan.size());
    BatchReport report(plan.size(), stderrIsTerminal());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // Each next++ is atomic, so every index goes to exactly one thread. Each thread writes
        // only results[i], so no lock is needed.
        for (std::size_t i = next++; i < plan.size(); i = next++) {
            const PlannedFile& file = plan[i];
            FileResult& r = results[i];
            // Files not started before an interrupt are marked Stopped and never reported as
            // started or finished.
            if (stopSignal() != 0) {
                r.input = file.input;
                r.output = file.output;
                r.outcome = Outcome::Stopped;
                continue;
            }
            r = runPlannedFile(args, keepDate, program, file, report);
        }
    };
    const int jobs = args.jobs > 0 ? args.jobs : defaultConverters();
    std::vector<std::thread> workers;
    // The calling thread is the last worker. jobs 4 with 10 files starts 3 threads; a single file
    // starts none.
    for (int i = 1; i < std::min<int>(jobs, static_cast<int>(plan.size())); ++i) {
        workers.emplace_back(work);
    }
    work();
    for (std::thread& t : workers) {
        t.join();
    }
    report.close(results, stopSignal() != 0);
    if (stopSignal() != 0) {
        // SIGINT (2) gives 130.
        return 128 + stopSignal();
    }
    std::vector<int> failures;
    for (const FileResult& r : results) {
        if (r.outcome == Outcome::Failed) {
            failures.push_back(r.status);
        }
    }
    return batchStatus(failures);
}

}  // namespace vantrel
