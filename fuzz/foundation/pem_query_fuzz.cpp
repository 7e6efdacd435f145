// PEM text from outside through the line filter and the encoded-key
// readers: every shape either fits the size it announced or is refused with
// a foundation exception; nothing is written past the output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/base/SefoX509EncodedKeySpec.h"
#include "sefo/security/keyspec/SefoRFC4253EncodedKeySpec.h"

using sefo::security::_pki::SefoPKIUtility;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    for (int shape = 0; shape < 4; ++shape) {
        const bool boundary = (shape & 1) != 0;
        const bool breaks = (shape & 2) != 0;
        size_t required = 0;
        try {
            SefoPKIUtility::queryPEM(text, size, boundary, breaks, nullptr, 0);
            std::abort();  // a null output never succeeds
        } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
            required = static_cast<size_t>(e.getRequired());
        } catch (const sefo::_rt::SefoException&) {
            continue;
        }
        if (required == 0 || required > size + size + 2) std::abort();
        std::vector<char> out(required + 16, '#');
        const size_t n = SefoPKIUtility::queryPEM(text, size, boundary, breaks, out.data(), required);
        if (n + 1 != required || out[n] != '\0') std::abort();
        for (size_t i = required; i < out.size(); ++i) {
            if (out[i] != '#') std::abort();
        }
    }
    try {
        std::unique_ptr<sefo::security::keyspec::SefoX509EncodedKeySpec> keySpec(
            sefo::security::keyspec::SefoX509EncodedKeySpec::createInstanceFromPEM(data, size));
    } catch (const sefo::_rt::SefoException&) {}
    (void)sefo::security::keyspec::SefoRFC4253EncodedKeySpec::parseAlgorithm(size ? data : nullptr, size);
    return 0;
}
