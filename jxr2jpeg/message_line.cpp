#include "message_line.h"

namespace vantrel {

std::string printableText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return out;
}

std::string messageLine(std::string_view inputName, std::string_view problem) {
    return printableText(inputName) + ": " + printableText(problem);
}

std::string problemOf(std::string_view line, std::initializer_list<std::string_view> names) {
    std::string problem(line);
    for (const std::string_view name : names) {
        const std::string prefix = printableText(name) + ": ";
        if (problem.starts_with(prefix) && problem.size() > prefix.size()) {
            problem.erase(0, prefix.size());
        }
    }
    return problem;
}

}  // namespace vantrel
