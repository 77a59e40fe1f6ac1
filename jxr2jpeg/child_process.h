// Runs a program to its end with its output caught: each file of a run of many is converted by
// a process of its own, so that a damaged file cannot end the others.
#pragma once

#include <string>
#include <vector>

namespace vantrel {

struct ChildResult {
    bool started = false;  // false: `error` says why the program could not be started
    int exitCode = -1;     // when it ended by itself
    int signal = 0;        // when a signal ended it (POSIX)
    std::string out;
    std::string err;
    std::string error;
};

// Runs `program` with `args` (no shell), standard input empty. Safe to call from several
// threads at once.
ChildResult runChild(const std::string& program, const std::vector<std::string>& args);

// This program's own file, for running itself as the child.
std::string ownProgram();

}  // namespace vantrel
