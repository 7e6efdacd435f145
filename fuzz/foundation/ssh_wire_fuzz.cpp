// SSH wire fields from outside: the readers, chained as the input's own
// selector bytes direct, must never read out of bounds, must account for
// every byte they consume, and the binary source must stay inside its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sefo/_ssh/binarysink.h"
#include "sefo/_ssh/openssh_marshal.h"

// Walks the input twice: first a private copy through the marshal readers, then the original bytes
// through a BinarySource. In the first walk one selector byte picks the reader for the field
// behind it, until input runs out or a reader refuses. A broken rule ends in abort, so that the
// fuzzer records it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The mpint reader may clear a sign bit in place, so it reads a copy.
    std::vector<unsigned char> buf(data, data + size);
    unsigned char* p = size != 0 ? buf.data() : nullptr;
    unsigned char* const end = buf.data() + size;
    uint64_t left = size;
    while (p != nullptr && left > 0) {
        uint8_t op = 0;
        unsigned char* next = Sefo_openssh_marshal_get_uint8(p, &left, &op);
        // The loop condition leaves at least one byte here, so a refused selector read can only be
        // a reader fault.
        if (next == nullptr) {
            std::abort();
        }
        p = next;
        // Taken after the selector byte, so the checks below measure the field alone.
        const uint64_t before = left;
        unsigned char* out = nullptr;
        switch (op % 5) {
            case 0: {
                uint32_t v = 0;
                next = Sefo_openssh_marshal_get_uint32(p, &left, &v);
                break;
            }
            case 1: {
                uint32_t n = 0;
                next = Sefo_openssh_marshal_get_string(p, &left, &out, &n);
                // The copy must match the bytes behind the four-byte length and carry a zero after
                // them: 00 00 00 02 68 69 gives n = 2, compares p[4] and p[5], and needs out[2] ==
                // 0.
                if (next != nullptr && (out[n] != 0 || std::memcmp(out, p + 4, n) != 0)) {
                    std::abort();
                }
                break;
            }
            case 2: {
                uint64_t n = 0;
                next = Sefo_openssh_marshal_get_ntstring(p, &left, &out, &n);
                if (next != nullptr && (out[n] != 0 || std::strlen(reinterpret_cast<char*>(out)) != n)) {
                    std::abort();
                }
                break;
            }
            case 3:
            case 4: {
                uint32_t n = 0;
                unsigned char negative = 0;
                next = Sefo_openssh_marshal_get_mpint(p, &left, &out, &n, op % 5 == 3 ? &negative : nullptr);
                break;
            }
        }
        // Freed before the result is looked at, so a refused field leaks nothing; case 0 leaves
        // out null, which free ignores.
        std::free(out);
        if (next == nullptr) {
            // A refused read must leave the count as it was.
            if (left != before) {
                std::abort();
            }
            break;
        }
        // Pointer and count must move together: a six-byte field read with 10 bytes left must give
        // next = p + 6 and left = 4.
        if (next > end || static_cast<uint64_t>(end - next) != left ||
            static_cast<uint64_t>(next - p) != before - left) {
            std::abort();
        }
        p = next;
    }

    BinarySource src;
    BinarySource_init(&src, data, size);
    while (src.err == BSE_NO_ERROR && src.pos < src.len) {
        ptrlen s = BinarySource_get_string(&src);
        // Checked only after a successful read; an empty string ending exactly at data + size
        // passes.
        if (src.err == BSE_NO_ERROR &&
            (static_cast<const uint8_t*>(s.ptr) < data || static_cast<const uint8_t*>(s.ptr) + s.len > data + size)) {
            std::abort();
        }
        BinarySource_get_byte(&src);
        BinarySource_get_chomped_line(&src);
        if (src.pos > src.len) {
            std::abort();
        }
    }
    return 0;
}
