#pragma once

#include <QByteArray>
#include <QProcess>
#include <vector>

#include "platform/child_process.h"

namespace vantrel {

// Runs one program as a child process. Its standard output is discarded and its standard
// error goes to a file (or is discarded), so no pipe ties the child to this process: the
// child carries on unharmed when the program ends while it runs.
class ProcessRunner final : public ChildProcess {
  public:
    // errorFile: where the child's standard error is written (replaced at each start); empty
    // discards it.
    explicit ProcessRunner(QString errorFile = {});

    int Start(const QString& program, const QStringList& arguments, int windowMode) override;
    bool WaitForEnd(int milliseconds) override;
    bool HasEnded() const override;
    int ExitStatus() const override;
    bool Crashed() const override;

    bool Started() const { return started_; }
    // What the child wrote to standard error, as UTF-8 text; empty when it was discarded.
    QString ErrorOutput() const;

  private:
    QProcess process_;
    QString errorFile_;
    std::vector<QByteArray> exactArguments_;  // program first; kept while the child starts
    std::vector<char*> exactArgv_;
    bool started_ = false;
};

}  // namespace vantrel
