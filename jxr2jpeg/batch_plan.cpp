/*
 * Turns the inputs of a run into PlannedFile entries. Folders are expanded with -r in sorted
 * order, and a source listed twice is converted once. Each JPEG is named beside its source, or
 * under -o with the source's folder below the root kept. Sources whose JPEG names collide are
 * numbered, so no two share an output.
 */
#include "batch_plan.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "numbered_name.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// UTF-8 both ways on every platform.
fs::path pathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string textOf(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
constexpr char kSeparator = '\\';
#else
constexpr const char* kSeparators = "/";
constexpr char kSeparator = '/';
#endif

// As the window names a JPEG: the name without its extension (a leading dot is no extension).
std::string jpegName(const std::string& fileName) {
    // "photo.jxr" gives "photo.jpg", "a.b.wdp" gives "a.b.jpg", and ".hidden" gives ".hidden.jpg".
    const auto dot = fileName.find_last_of('.');
    return (dot != std::string::npos && dot >= 1 ? fileName.substr(0, dot) : fileName) + ".jpg";
}

std::string fileNameOf(const std::string& path) {
    const auto sep = path.find_last_of(kSeparators);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string folderPartOf(const std::string& path) {
    const auto sep = path.find_last_of(kSeparators);
    // The separator is kept, so "d/x.jxr" gives "d/", ready for a name to be appended.
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

// What tells one file from another, whatever name it was given by.
std::string identityOf(const std::string& path) {
    std::error_code ec;
    // weakly_canonical makes the path absolute and resolves "." and "..", so "./a.jxr" and "a.jxr"
    // match. On error the text itself is used.
    const fs::path canonical = fs::weakly_canonical(pathOf(path), ec);
    return ec ? path : textOf(canonical);
}

}  // namespace

std::string joinedPath(const std::string& folder, const std::string& rest) {
    if (folder.empty()) {
        return rest;
    }
    // ("out", "x.jpg") gives "out/x.jpg", ("out/", "x.jpg") gives "out/x.jpg", and ("", "x.jpg")
    // gives "x.jpg".
    return folder.find_last_of(kSeparators) == folder.size() - 1 ? folder + rest
                                                                 : folder + kSeparator + rest;
}

void findJxrFiles(const std::string& folder, const std::string& relative, bool recursive,
                  std::vector<FoundFile>& into) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(pathOf(folder), ec), end; !ec && it != end; it.increment(ec)) {
        entries.push_back(*it);
    }
    // An error at any point drops the entries read so far and reports the whole folder as one
    // failed entry.
    if (ec) {
        into.push_back({folder, relative, "the folder cannot be read: " + ec.message()});
        return;
    }
    // Sorting by path makes the plan's order the same on every run.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path() < b.path(); });
    for (const fs::directory_entry& entry : entries) {
        const std::string name = textOf(entry.path().filename());
        const std::string path = joinedPath(folder, name);
        std::error_code typeError;
        // Links to folders are not descended into. Each level adds "name/" to relative, so the
        // layout is mirrored under -o.
        if (entry.is_directory(typeError) && !entry.is_symlink(typeError)) {
            if (recursive) {
                findJxrFiles(path, relative + name + kSeparator, true, into);
            }
        } else if (hasJxrExtension(name) && entry.is_regular_file(typeError)) {
            into.push_back({path, relative, {}});
        }
    }
}

// Case is ignored, so "A.JXR" matches while "x.jxr.bak" and "jxr" do not. The unsigned char cast
// keeps tolower defined for bytes above 127.
bool hasJxrExtension(const std::string& name) {
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos) {
        return false;
    }
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "jxr" || extension == "wdp" || extension == "hdp";
}

std::string jpegOutput(const Args& args, const std::string& input,
                       const std::string& relativeFolder) {
    const std::string name = jpegName(fileNameOf(input));
    // With -o "o", relative "sub/" and input "d/sub/p.wdp", the result is "o/sub/p.jpg".
    return args.output.empty() ? folderPartOf(input) + name
                               : joinedPath(args.output, relativeFolder + name);
}

std::vector<PlannedFile> planFiles(const Args& args) {
    std::vector<FoundFile> sources;
    for (const std::string& input : args.inputs) {
        std::error_code ec;
        // Anything that is not a folder, including a missing path, is planned as a file.
        if (!fs::is_directory(pathOf(input), ec)) {
            sources.push_back({input, {}, {}});
        } else if (!args.recursive) {
            sources.push_back(
                {input, {}, "this is a folder, not a file (-r converts the JPEG XR files in it)"});
        } else {
            findJxrFiles(input, {}, true, sources);
        }
    }
    std::vector<PlannedFile> plan;
    std::set<std::string> seen;
    std::set<std::string> claimed;
    for (const FoundFile& source : sources) {
        PlannedFile file{source.input, {}, false, {}, source.failed};
        if (!file.failed.empty()) {
            plan.push_back(file);
            continue;
        }
        if (!seen.insert(identityOf(source.input)).second) {
            file.skipped = "listed more than once, converted once";
            plan.push_back(file);
            continue;
        }
        const std::string output = jpegOutput(args, source.input, source.relativeFolder);
        // Sources of one run never share a JPEG: the later ones are numbered in order.
        file.output = output;
        // Names are compared by identityOf, so two spellings of one output clash too. Sources from
        // "x/a.jxr" and "y/a.wdp" under one -o both want "a.jpg"; the second gets
        // numberedName(output, 2).
        for (int n = 2; !claimed.insert(identityOf(file.output)).second && n <= kMaxNumbered; ++n) {
            file.output = numberedName(output, n);
            file.numbered = true;
        }
        plan.push_back(file);
    }
    return plan;
}

}  // namespace vantrel
