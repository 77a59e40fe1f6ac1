// Decodes bands on a second thread while the caller converts and compresses the previous
// ones: jxrlib's decode and libjpeg's encode then share the two cores instead of taking turns.
// The decoder is used by the worker thread only, bands come out in order, and a decode error
// is rethrown to the caller. Where no thread can be started, next() decodes on the caller's
// thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "jxr_decoder.h"

namespace vantrel {

class BandPipeline {
  public:
    BandPipeline(JxrDecoder& decoder, std::size_t slots = 4);
    // Any other producer of `height` rows in bands of `bandRows` rows of `stride` bytes; it
    // runs on the worker thread, is called for the bands in order, and may throw.
    using Producer = std::function<void(std::uint32_t y, std::uint32_t rows, std::uint8_t* dst)>;
    BandPipeline(std::uint32_t height, std::uint32_t bandRows, std::size_t stride, Producer produce,
                 std::size_t slots = 4);
    ~BandPipeline();
    BandPipeline(const BandPipeline&) = delete;
    BandPipeline& operator=(const BandPipeline&) = delete;

    struct Band {
        const std::uint8_t* data = nullptr;  // null after the last band
        std::uint32_t y = 0;
        std::uint32_t rows = 0;
    };
    // Waits for the next band; call done() when finished with it.
    Band next();
    void done();
    std::size_t stride() const { return stride_; }

  private:
    void work();

    std::uint32_t height_;
    std::uint32_t bandRows_;
    std::size_t stride_;
    Producer produce_;
    std::uint32_t bands_ = 0;
    std::vector<std::vector<std::uint8_t>> storage_;
    std::vector<std::uint8_t*> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint32_t produced_ = 0;
    std::uint32_t consumed_ = 0;
    bool stop_ = false;
    std::exception_ptr error_;
    std::thread worker_;
};

}  // namespace vantrel
