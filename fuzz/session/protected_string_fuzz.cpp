// A protected string from a peer's HELLO: loading the form must never read
// past it, and reading the text back either yields the text or fails with
// the named exceptions; a text read back protects again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/runtime/ZyrpException.h"
#include "engine/session/properties/ZyrpProtectedString.h"
#include "engine/session/ZyrpString.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The session key of the seeds: 32 bytes 0x00, 0x01, ...
    uint8_t key[32];
    for (uint8_t i = 0; i < 32; ++i) key[i] = i;
    std::unique_ptr<_zyr::proto::ZyrpProtectedString> form;
    try {
        form.reset(_zyr::proto::ZyrpProtectedString::createInstance(key, sizeof key, data, size));
    } catch (const sefo::_rt::SefoIllegalArgumentException&) {
        return 0;
    }
    std::unique_ptr<_zyr::proto::ZyrpString> text;
    try {
        text.reset(form->getString());
    } catch (const _zyr::proto::ZyrpException&) {
        return 0;
    } catch (const sefo::_rt::SefoIllegalStateException&) {
        return 0;  // nothing loaded
    }
    std::unique_ptr<_zyr::proto::ZyrpProtectedString> again(
        _zyr::proto::ZyrpProtectedString::createInstance(key, sizeof key));
    again->setString(*text);
    uint8_t out[65536];
    if (again->getProetctedBytes(out, sizeof out) < 8 + 32 + 32 + 16) std::abort();
    return 0;
}
