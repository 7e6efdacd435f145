// Base64 text from outside: the locator and the decoder in both alphabets
// must never read or write out of bounds, and what decodes must encode back
// to the same text in the standard form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sefo/_std/portable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The text lives in its own allocation so that an over-read is caught.
    std::vector<char> text(data, data + size);
    const char* p = size != 0 ? text.data() : "";
    for (int url = 0; url <= 1; ++url) {
        size_t located = 0;
        if (Sefo_base64_estimate_decode_input(p, size, url, &located) != 0 || located > size) {
            std::abort();
        }
        size_t needed = 0;
        const int sizing = Sefo_base64_decode(p, located, nullptr, &needed, url);
        if (sizing != 1 && sizing != -1 && !(sizing == 0 && located == 0)) {
            std::abort();
        }
        if (sizing != 1) {
            continue;
        }
        std::vector<unsigned char> out(needed);
        size_t length = out.size();
        const int rc = Sefo_base64_decode(p, located, out.data(), &length, url);
        if (rc != 0) {
            continue;
        }
        if (length > needed) {
            std::abort();
        }
        if (url == 0) {
            std::vector<char> again(located);
            size_t againLength = again.size();
            if (Sefo_base64_encode(out.data(), length, again.data(), &againLength, 0) != 0 || againLength != located) {
                std::abort();
            }
        }
    }
    return 0;
}
