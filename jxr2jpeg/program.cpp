#include "program.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "args.h"
#include "batch.h"
#include "crash_guard.h"
#include "error.h"
#include "message_line.h"
#include "quiet_stdio.h"
#include "report_line.h"
#include "thumbnail.h"
#include "watch.h"

#ifndef VANTREL_VERSION
#define VANTREL_VERSION "0"
#endif

#ifdef _WIN32
#include <io.h>
#define write _write
#else
#include <unistd.h>
#endif

namespace {

void writeText(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const auto n = ::write(fd, p, static_cast<unsigned>(left));
        if (n <= 0) {
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void writeLine(int fd, const std::string& line) {
    writeText(fd, line + "\n");
}

// One file's job in this process, with its failure told in the one message line.
int runGuarded(const std::string& input, const std::function<void(int reportFd)>& job) {
    using vantrel::ExitCode;
    vantrel::QuietStdio quiet;
    // Made before memory can run out, so that saying so needs none.
    const std::string memoryLine = vantrel::messageLine(input, vantrel::kOutOfMemoryMessage) + "\n";
    vantrel::crash_guard::install(
        vantrel::messageLine(input, vantrel::defaultMessage(ExitCode::Damaged)) + "\n",
        quiet.messageFd(), memoryLine);
    try {
        job(quiet.reportFd());
        return 0;
    } catch (const vantrel::ConvertError& e) {
        if (std::strcmp(e.what(), vantrel::kOutOfMemoryMessage) == 0) {
            writeText(quiet.messageFd(), memoryLine);
        } else {
            writeLine(quiet.messageFd(), vantrel::messageLine(input, e.what()));
        }
        return static_cast<int>(e.code());
    } catch (const std::bad_alloc&) {
        writeText(quiet.messageFd(), memoryLine);
        return static_cast<int>(ExitCode::TooLarge);
    } catch (const std::exception&) {
        writeLine(quiet.messageFd(),
                  vantrel::messageLine(input, vantrel::defaultMessage(ExitCode::Damaged)));
        return static_cast<int>(ExitCode::Damaged);
    }
}

// The one-file form. With --replace or --keep-both, success is reported on stdout (see
// helpText) so that the caller learns the name the JPEG got.
int runOne(const vantrel::Args& args) {
    return runGuarded(args.inputs.front(), [&](int reportFd) {
        const vantrel::Written written =
            vantrel::convertFile(args.inputs.front(), args.output, args.convert,
                                 {args.existing, args.keepDate.value_or(false)});
        if (args.existingChosen) {
            writeText(reportFd, std::string(written.replaced ? vantrel::kReportReplaced
                                                             : vantrel::kReportWritten) +
                                    written.path + "\n");
        }
    });
}

int runThumbnail(const vantrel::Args& args) {
    return runGuarded(args.inputs.front(), [&](int) {
        vantrel::makeThumbnail(args.inputs.front(), args.output, args.thumbnailSize, args.convert);
    });
}

}  // namespace

int vantrel::runProgram(std::span<const std::string_view> list) {
    vantrel::Args args;
    try {
        args = vantrel::parseArgs(list);
    } catch (const vantrel::ConvertError& e) {
        writeLine(2, vantrel::messageLine(vantrel::kConverterProgramName, e.what()) +
                         " (see vantrel-convert --help)");
        return static_cast<int>(vantrel::ExitCode::Usage);
    }
    if (args.help) {
        std::fputs(vantrel::helpText().c_str(), stdout);
        return 0;
    }
    if (args.version) {
        std::printf("vantrel-convert %s\n", VANTREL_VERSION);
        return 0;
    }
    if (args.thumbnailSize > 0) {
        return runThumbnail(args);
    }
    if (args.watch) {
        return vantrel::runWatch(args);
    }
    if (vantrel::isOneFile(args)) {
        return runOne(args);
    }
    return vantrel::runBatch(args);
}
