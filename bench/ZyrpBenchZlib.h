#pragma once
// The raw zlib baseline of the deflating benchmarks: each message deflated
// into one finished stream at zlib's default level (the level flag 0x0001
// names), the stream reset between messages, as a COMPRESSED envelope is.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zyrbench {

// Deflates the length bytes at in count times; the last output stays in out.
inline void deflateEach(const uint8_t* in, size_t length, size_t count, std::vector<uint8_t>& out) {
    z_stream s{};
    deflateInit(&s, Z_DEFAULT_COMPRESSION);
    out.resize(deflateBound(&s, length));
    for (size_t i = 0; i < count; ++i) {
        deflateReset(&s);
        s.next_in = const_cast<Bytef*>(in);
        s.avail_in = static_cast<uInt>(length);
        s.next_out = out.data();
        s.avail_out = static_cast<uInt>(out.size());
        if (deflate(&s, Z_FINISH) != Z_STREAM_END) std::abort();
    }
    deflateEnd(&s);
}

}  // namespace zyrbench
