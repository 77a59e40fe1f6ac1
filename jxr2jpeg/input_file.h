// The input file's bytes, mapped read-only (or read, where mapping is not available).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vantrel {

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

  private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::vector<std::uint8_t> owned_;  // used where the file is read instead of mapped
};

}  // namespace vantrel
