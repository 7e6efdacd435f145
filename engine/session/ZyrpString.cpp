#include "engine/session/ZyrpString.h"

#include <openssl/crypto.h>

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::ZyrpString";
}

ZyrpString::ZyrpString(uint16_t length, const uint8_t* bytes) {
    if (bytes != nullptr) _assign(bytes, length);
}

ZyrpString::ZyrpString(const ZyrpString& other) {
    _assign(other._bytes.data(), other._bytes.size());
}

ZyrpString& ZyrpString::operator=(const ZyrpString& other) {
    if (this != &other) {
        _wipe();
        _assign(other._bytes.data(), other._bytes.size());
    }
    return *this;
}

ZyrpString::~ZyrpString() {
    _wipe();
}

void ZyrpString::_assign(const uint8_t* bytes, size_t length) {
    try {
        _bytes.assign(bytes, bytes + length);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

void ZyrpString::_wipe() noexcept {
    OPENSSL_cleanse(_bytes.data(), _bytes.size());
    _bytes.clear();
    _bytes.shrink_to_fit();
}

}  // namespace _zyr::proto
