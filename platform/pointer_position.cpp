#include "platform/pointer_position.h"

#include <QCursor>
#include <utility>

namespace vantrel {

namespace {

std::function<int()>& Source() {
    static std::function<int()> source;
    return source;
}

}  // namespace

int PointerScreenY() {
    return Source() ? Source()() : QCursor::pos().y();
}

PointerScreenYOverride::PointerScreenYOverride(std::function<int()> source)
    : previous_(std::exchange(Source(), std::move(source))) {}

PointerScreenYOverride::~PointerScreenYOverride() {
    Source() = std::move(previous_);
}

}  // namespace vantrel
