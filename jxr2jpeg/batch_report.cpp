#include "batch_report.h"

#include <cstdio>
#include <map>

#include "message_line.h"
#include "terminal.h"

namespace vantrel {
namespace {

constexpr const char* kClearLine = "\r\033[K";

// At most `width` characters, cut at a character boundary of UTF-8.
std::string fitted(const std::string& text, std::size_t width) {
    std::size_t bytes = 0;
    std::size_t characters = 0;
    while (bytes < text.size() && characters < width) {
        ++bytes;
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) {
            ++bytes;
        }
        ++characters;
    }
    return text.substr(0, bytes);
}

}  // namespace

BatchReport::BatchReport(std::size_t total, bool terminal, bool eachFile)
    : total_(total), terminal_(terminal), eachFile_(eachFile) {}

void BatchReport::added() {
    const std::lock_guard lock(mutex_);
    ++total_;
    drawLocked();
}

void BatchReport::started(const std::string& input) {
    const std::lock_guard lock(mutex_);
    current_ = input;
    drawLocked();
}

void BatchReport::finished(const FileResult& result) {
    const std::lock_guard lock(mutex_);
    ++done_;
    if (terminal_ && (eachFile_ || result.outcome == Outcome::Failed)) {
        std::fputs(kClearLine, stderr);
        std::fflush(stderr);
    }
    switch (result.outcome) {
        case Outcome::Converted:
            ++converted_;
            if (eachFile_) {
                std::printf("Converted: %s -> %s\n", printableText(result.input).c_str(),
                            printableText(result.output).c_str());
            }
            break;
        case Outcome::Skipped:
            ++skipped_;
            if (eachFile_) {
                std::printf("Skipped: %s\n", messageLine(result.input, result.reason).c_str());
            }
            break;
        case Outcome::Failed:
            ++failed_;
            std::fprintf(stderr, "%s\n", messageLine(result.input, result.reason).c_str());
            break;
        case Outcome::Stopped:
            break;
    }
    if (eachFile_) {
        std::fflush(stdout);
    }
    drawLocked();
}

void BatchReport::drawLocked() {
    if (!terminal_) {
        return;
    }
    const std::string line = "[" + std::to_string(done_) + "/" + std::to_string(total_) + "] " +
                             std::to_string(converted_) + " converted, " +
                             std::to_string(skipped_) + " skipped, " + std::to_string(failed_) +
                             " failed  " + printableText(current_);
    std::fprintf(stderr, "%s%s", kClearLine, fitted(line, terminalColumns() - 1).c_str());
    std::fflush(stderr);
}

void BatchReport::close(const std::vector<FileResult>& results, bool stopped) {
    const std::lock_guard lock(mutex_);
    if (terminal_) {
        std::fputs(kClearLine, stderr);
        std::fflush(stderr);
    }
    std::size_t counts[4] = {};
    std::map<std::string, std::size_t> skippedFor;
    for (const FileResult& r : results) {
        ++counts[static_cast<int>(r.outcome)];
        if (r.outcome == Outcome::Skipped) {
            ++skippedFor[r.reason];
        }
    }
    std::printf("%s%zu converted, %zu skipped, %zu failed", stopped ? "Stopped: " : "", counts[0],
                counts[1], counts[2]);
    if (counts[3] > 0) {
        std::printf(", %zu not started", counts[3]);
    }
    std::printf(".\n");
    for (const auto& [reason, count] : skippedFor) {
        std::printf("Skipped %zu: %s.\n", count, reason.c_str());
    }
    for (const FileResult& r : results) {
        if (r.outcome == Outcome::Failed) {
            std::printf("Failed: %s\n", messageLine(r.input, r.reason).c_str());
        }
    }
    for (const FileResult& r : results) {
        if (r.outcome == Outcome::Converted && r.numbered) {
            std::printf("Numbered: %s -> %s\n", printableText(r.input).c_str(),
                        printableText(r.output).c_str());
        }
    }
    std::fflush(stdout);
}

}  // namespace vantrel
