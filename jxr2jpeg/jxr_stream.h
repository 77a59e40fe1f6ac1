// The stream jxrlib decodes from: the file's bytes in memory, read-only, with two additions.
// It notices when the decoder keeps reading past the end (a header that promises more than
// the data holds), and it can show the decoder a few bytes other than the file's (a damaged
// optional directory entry made harmless) without copying the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct WMPStream;

namespace vantrel {

class JxrStream {
  public:
    // `data` must outlive the stream.
    explicit JxrStream(std::span<const std::uint8_t> data);
    ~JxrStream();
    JxrStream(const JxrStream&) = delete;
    JxrStream& operator=(const JxrStream&) = delete;

    WMPStream* get();

    // Shows `bytes` instead of the file's at `offset` (which must lie inside the file).
    void overlay(std::size_t offset, std::vector<std::uint8_t> bytes);

    // True once the decoder has asked for far more than the data holds.
    bool exhausted() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vantrel
