#include "decoded_store.h"

namespace vantrel {

DecodedStore::DecodedStore(std::size_t stride, std::uint32_t height) : stride_(stride) {
    bytes_.reserve(stride * height);
}

void DecodedStore::append(const std::uint8_t* rows, std::uint32_t count) {
    bytes_.insert(bytes_.end(), rows, rows + stride_ * count);
}

}  // namespace vantrel
