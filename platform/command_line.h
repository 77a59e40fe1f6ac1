#pragma once

#include <QStringList>

namespace vantrel {

// The arguments after the program's name. On POSIX each keeps its bytes (file_names.h); on
// Windows they are read from the wide command line, since argv holds them in the ANSI code
// page, which cannot spell most names.
QStringList CommandLineArguments(int argc, const char* const* argv);

}  // namespace vantrel
