// The input file's bytes, mapped read-only (or read, where mapping is not available).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vantrel {

// A file's modification time, seconds and nanoseconds since 1970 (UTC) on every platform.
struct FileTime {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
};

// Throws ConvertError(InputUnreadable) for the reason `err` (an errno value), in plain words.
[[noreturn]] void throwUnreadable(int err);

class InputFile {
  public:
    // Throws ConvertError(InputUnreadable) with the reason in plain words.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
    FileTime modified() const { return modified_; }
    // True when `path` names this very file (through any of its names).
    bool isSameFile(const std::string& path) const;

  private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::vector<std::uint8_t> owned_;  // used where the file is read instead of mapped
    FileTime modified_;
    std::uint64_t device_ = 0;  // with file_, what tells this file from others
    std::uint64_t file_ = 0;
};

}  // namespace vantrel
