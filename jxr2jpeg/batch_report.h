// What a run of many files shows: a progress line on a terminal, each failure as it happens on
// stderr, and the closing summary on stdout.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace vantrel {

enum class Outcome { Converted, Skipped, Failed, Stopped };

struct FileResult {
    std::string input;
    std::string output;  // where the JPEG went, when converted
    Outcome outcome = Outcome::Stopped;
    std::string reason;     // why it was skipped or failed
    bool numbered = false;  // the JPEG got another name than planned
    bool replaced = false;
    int status = 0;  // the failure's exit status
};

class BatchReport {
  public:
    // With `eachFile`, every converted or skipped file also gets a line on stdout as it
    // finishes, for a run that goes on until stopped.
    BatchReport(std::size_t total, bool terminal, bool eachFile = false);

    // One more file to go.
    void added();
    void started(const std::string& input);
    void finished(const FileResult& result);
    // Clears the progress line and writes the summary.
    void close(const std::vector<FileResult>& results, bool stopped);

  private:
    void drawLocked();

    std::mutex mutex_;
    std::size_t total_;
    bool terminal_;
    bool eachFile_;
    std::size_t done_ = 0;
    std::size_t converted_ = 0;
    std::size_t skipped_ = 0;
    std::size_t failed_ = 0;
    std::string current_;
};

}  // namespace vantrel
