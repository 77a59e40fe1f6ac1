// jxrlib prints to stdout and stderr on some files (unknown tags, assertions). While it runs,
// both point at the null device; our one message goes to the saved stderr.
#pragma once

namespace vantrel {

class QuietStdio {
  public:
    QuietStdio();
    ~QuietStdio();
    QuietStdio(const QuietStdio&) = delete;
    QuietStdio& operator=(const QuietStdio&) = delete;

    int messageFd() const { return messageFd_; }                     // the real stderr
    int reportFd() const { return savedOut_ >= 0 ? savedOut_ : 1; }  // the real stdout

  private:
    int savedOut_ = -1;
    int savedErr_ = -1;
    int messageFd_ = 2;
};

}  // namespace vantrel
