// Drops, for good, every right the converting process no longer needs once its input is in
// memory: even a fault in the decoder then cannot read or write other files, start programs or
// reach the network. Whatever the system does not offer is left out and the conversion goes on.
#pragma once

#include <string>

namespace vantrel {

struct SandboxPaths {
    // Where the output, its temporary file and the scratch files are made, written, linked,
    // renamed and removed; nothing else can be opened afterwards.
    std::string outputFolder;
};

// What holds once the sandbox is entered: false for each part the system does not offer, or
// when the build leaves the sandbox out.
struct SandboxState {
    bool filesLimited = false;  // files only beneath the output folder (Linux: Landlock)
    bool callsLimited = false;  // no programs, sockets or tracing (Linux: seccomp; Windows:
                                // mitigation policies against child processes and dynamic code)
};

// Call while the process has a single thread: threads started later inherit the limits, those
// already running would keep their rights.
SandboxState enterSandbox(const SandboxPaths& paths);

}  // namespace vantrel
