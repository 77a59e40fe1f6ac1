/*
 * Runs `produce` on a worker thread to fill a ring of `slots` aligned band buffers ahead of the
 * consumer. produced_ and consumed_, guarded by mutex_, gate both sides. The worker waits while
 * the ring is full, and the consumer waits in next() until its band is produced. Callers must pair
 * each next() with done() before asking again, because next() indexes by consumed_.
 */
#include "band_pipeline.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace vantrel {

BandPipeline::BandPipeline(JxrDecoder& decoder, std::size_t slots)
    : BandPipeline(
          decoder.outputHeight(), decoder.bandHeight(), decoder.bandStride(),
          [&decoder](std::uint32_t y, std::uint32_t rows, std::uint8_t* dst) {
              decoder.decodeBand(y, rows, dst);
          },
          slots) {}

BandPipeline::BandPipeline(std::uint32_t height, std::uint32_t bandRows, std::size_t stride,
                           Producer produce, std::size_t slots)
    : height_(height), bandRows_(bandRows), stride_(stride), produce_(std::move(produce)) {
    const std::uint32_t rows = bandRows_;
    // A height of 1000 with 64-row bands gives 16 bands; the last one has 1000 - 960 = 40 rows.
    bands_ = (height_ + rows - 1) / rows;
    for (std::size_t i = 0; i < slots; ++i) {
        // Aligned to 128 bytes, the way jxrlib's fast output path wants it.
        storage_.emplace_back(stride_ * rows + 128);
        const auto address = reinterpret_cast<std::uintptr_t>(storage_.back().data());
        // An address with remainder 40 moves forward 88 bytes. An aligned one gives (128 - 0) %
        // 128 = 0.
        slots_.push_back(storage_.back().data() + (128 - address % 128) % 128);
    }
    try {
        // The thread starts last, after bands_ and slots_ are set, because work() reads them.
        worker_ = std::thread([this] { work(); });
    } catch (const std::system_error&) {
        // No room for a thread's stack, or no thread allowed: the caller decodes each band
        // itself when it asks for it.
    }
}

BandPipeline::~BandPipeline() {
    if (!worker_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        // stop_ is set under the lock so a worker waiting for a free slot cannot miss it. The join
        // then ensures no band is written into freed buffers.
        stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void BandPipeline::work() {
    const std::uint32_t rows = bandRows_;
    for (std::uint32_t band = 0; band < bands_; ++band) {
        {
            std::unique_lock lock(mutex_);
            // With 4 slots, band 5 waits until consumed_ reaches 2. Only then is slot 5 % 4 = 1,
            // which band 1 used, free.
            changed_.wait(lock, [&] { return stop_ || band - consumed_ < slots_.size(); });
            if (stop_) {
                return;
            }
        }
        try {
            const std::uint32_t y = band * rows;
            produce_(y, std::min(rows, height_ - y), slots_[band % slots_.size()]);
        } catch (...) {
            // After an error the worker stops. next() rethrows only once the consumer has used
            // every band finished before it.
            const std::lock_guard lock(mutex_);
            error_ = std::current_exception();
            changed_.notify_all();
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            produced_ = band + 1;
        }
        changed_.notify_all();
    }
}

BandPipeline::Band BandPipeline::next() {
    // Without a worker, the band at consumed_ is decoded on this thread into the first slot;
    // done() still advances consumed_.
    if (!worker_.joinable()) {
        if (consumed_ == bands_) {
            return {};
        }
        const std::uint32_t y = consumed_ * bandRows_;
        const std::uint32_t rows = std::min(bandRows_, height_ - y);
        produce_(y, rows, slots_.front());
        return {slots_.front(), y, rows};
    }
    std::unique_lock lock(mutex_);
    if (consumed_ == bands_) {
        return {};
    }
    changed_.wait(lock, [&] { return produced_ > consumed_ || error_; });
    // Reaching this point with nothing new means the wake came from error_.
    if (produced_ == consumed_) {
        std::rethrow_exception(error_);
    }
    const std::uint32_t rows = bandRows_;
    const std::uint32_t y = consumed_ * rows;
    return {slots_[consumed_ % slots_.size()], y, std::min(rows, height_ - y)};
}

void BandPipeline::done() {
    {
        const std::lock_guard lock(mutex_);
        ++consumed_;
    }
    changed_.notify_all();
}

}  // namespace vantrel
