// vantrel-convert: converts one JPEG XR file into a JPEG.
#include <string_view>
#include <vector>

#include "program.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return vantrel::runProgram(args);
}
