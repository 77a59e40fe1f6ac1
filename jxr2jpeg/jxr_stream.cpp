#include "jxr_stream.h"

#include <algorithm>
#include <cstring>

// After the standard headers: it defines min and max as macros.
#include <JXRGlue.h>
#undef min
#undef max

namespace vantrel {
namespace {

// jxrlib's decoder refills its bit buffers a packet (4 KB) at a time and reads a little ahead,
// so a sound file sees a few short reads at its end. Whole reads beyond the end mean the
// decoder is working through data that is not there.
constexpr int kMaxEmptyReads = 64;

struct Overlay {
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
};

}  // namespace

struct JxrStream::State {
    WMPStream stream{};  // first: jxrlib's pointer to it is a pointer to the state
    std::span<const std::uint8_t> data;
    std::size_t position = 0;
    int emptyReads = 0;
    std::vector<Overlay> overlays;

    static State& of(WMPStream* s) { return *reinterpret_cast<State*>(s); }

    static ERR close(WMPStream** /*s*/) { return WMP_errSuccess; }  // owned by JxrStream
    static Bool eos(WMPStream* s) { return of(s).position >= of(s).data.size(); }
    static ERR write(WMPStream* /*s*/, const void* /*pv*/, size_t /*cb*/) { return WMP_errFileIO; }
    static ERR setPos(WMPStream* s, size_t pos) {
        of(s).position = pos;
        return WMP_errSuccess;
    }
    static ERR getPos(WMPStream* s, size_t* pos) {
        *pos = of(s).position;
        return WMP_errSuccess;
    }
    // Like jxrlib's own memory stream: a read past the end delivers what there is and succeeds.
    static ERR read(WMPStream* s, void* pv, size_t cb) {
        State& st = of(s);
        auto* to = static_cast<std::uint8_t*>(pv);
        const std::size_t at = std::min(st.position, st.data.size());
        const std::size_t n = std::min(cb, st.data.size() - at);
        if (n == 0 && cb > 0) {
            ++st.emptyReads;
        }
        std::memcpy(to, st.data.data() + at, n);
        for (const Overlay& o : st.overlays) {
            const std::size_t from = std::max(at, o.offset);
            const std::size_t until = std::min(at + n, o.offset + o.bytes.size());
            if (from < until) {
                std::memcpy(to + (from - at), o.bytes.data() + (from - o.offset), until - from);
            }
        }
        st.position = at + n;
        return WMP_errSuccess;
    }
};

JxrStream::JxrStream(std::span<const std::uint8_t> data) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.data = data;
    s.stream.Close = &State::close;
    s.stream.EOS = &State::eos;
    s.stream.Read = &State::read;
    s.stream.Write = &State::write;
    s.stream.SetPos = &State::setPos;
    s.stream.GetPos = &State::getPos;
}

JxrStream::~JxrStream() = default;

WMPStream* JxrStream::get() {
    return &state_->stream;
}

void JxrStream::overlay(std::size_t offset, std::vector<std::uint8_t> bytes) {
    state_->overlays.push_back({offset, std::move(bytes)});
}

bool JxrStream::exhausted() const {
    return state_->emptyReads > kMaxEmptyReads;
}

}  // namespace vantrel
