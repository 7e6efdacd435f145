#include "sefo/_ssh/openssh_marshal.h"

#include <cstdlib>
#include <cstring>

namespace {

uint32_t loadBE32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// A zero-filled copy in a fresh allocation of size bytes (at least one byte
// is allocated, so that an empty result is still a valid buffer).
unsigned char* copyOut(const unsigned char* from, size_t n, size_t size) {
    unsigned char* buffer = static_cast<unsigned char*>(std::calloc(size == 0 ? 1 : size, 1));
    if (buffer != nullptr && n != 0) {
        std::memcpy(buffer, from, n);
    }
    return buffer;
}

}  // namespace

extern "C" {

unsigned char* Sefo_openssh_marshal_get_uint8(unsigned char* pos, uint64_t* left, uint8_t* out) {
    if (pos == nullptr || left == nullptr || out == nullptr || *left == 0) {
        return nullptr;
    }
    *out = pos[0];
    *left -= 1;
    return pos + 1;
}

unsigned char* Sefo_openssh_marshal_get_uint32(unsigned char* pos, uint64_t* left, uint32_t* out) {
    if (pos == nullptr || left == nullptr || out == nullptr || *left < 4) {
        return nullptr;
    }
    *out = loadBE32(pos);
    *left -= 4;
    return pos + 4;
}

unsigned char* Sefo_openssh_marshal_get_string(unsigned char* pos, uint64_t* left, unsigned char** out,
                                               uint32_t* outLength) {
    if (pos == nullptr || left == nullptr || out == nullptr || outLength == nullptr || *left < 4) {
        return nullptr;
    }
    const uint32_t n = loadBE32(pos);
    if (n > *left - 4) {
        return nullptr;
    }
    unsigned char* buffer = copyOut(pos + 4, n, static_cast<size_t>(n) + 1);
    if (buffer == nullptr) {
        return nullptr;
    }
    *out = buffer;
    *outLength = n;
    *left -= 4 + static_cast<uint64_t>(n);
    return pos + 4 + n;
}

unsigned char* Sefo_openssh_marshal_get_ntstring(unsigned char* pos, uint64_t* left, unsigned char** out,
                                                 uint64_t* outLength) {
    if (pos == nullptr || left == nullptr || out == nullptr || outLength == nullptr) {
        return nullptr;
    }
    const size_t scan = *left > SIZE_MAX ? SIZE_MAX : static_cast<size_t>(*left);
    const void* zero = std::memchr(pos, 0, scan);
    if (zero == nullptr) {
        return nullptr;
    }
    const size_t n = static_cast<size_t>(static_cast<const unsigned char*>(zero) - pos);
    unsigned char* buffer = copyOut(pos, n, n + 1);
    if (buffer == nullptr) {
        return nullptr;
    }
    *out = buffer;
    *outLength = n;
    *left -= n + 1;
    return pos + n + 1;
}

unsigned char* Sefo_openssh_marshal_get_mpint(unsigned char* pos, uint64_t* left, unsigned char** out,
                                              uint32_t* outSize, unsigned char* negative) {
    if (pos == nullptr || left == nullptr || out == nullptr || outSize == nullptr || *left < 4) {
        return nullptr;
    }
    const uint32_t n = loadBE32(pos);
    if (n > *left - 4) {
        return nullptr;
    }
    unsigned char* value = pos + 4;
    const unsigned char* from = value;
    uint32_t size = n;
    bool isNegative = false;
    if (negative != nullptr && n != 0) {
        if ((value[0] & 0x80) != 0) {
            value[0] &= 0x7F;
            isNegative = true;
        } else if (n >= 2 && value[0] == 0 && (value[1] & 0x80) != 0) {
            from = value + 1;
            size = n - 1;
        }
    }
    unsigned char* buffer = copyOut(from, size, size);
    if (buffer == nullptr) {
        return nullptr;
    }
    *out = buffer;
    *outSize = size;
    if (negative != nullptr) {
        *negative = isNegative ? 1 : 0;
    }
    *left -= 4 + static_cast<uint64_t>(n);
    return pos + 4 + n;
}

}  // extern "C"
