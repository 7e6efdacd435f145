#include "engine/session/properties/ZyrpSessionIdentifier.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "engine/transport/ZyrtRefusedHandOver.h"
#include "sefo/_std/portable.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::ZyrpSessionIdentifier";

std::mutex& registryLock() {
    static std::mutex lock;
    return lock;
}
std::set<const ZyrpSessionIdentifier*>& registry() {
    static std::set<const ZyrpSessionIdentifier*> ids;
    return ids;
}
}  // namespace

ZyrpSessionIdentifier* ZyrpSessionIdentifier::createInstance(uint16_t length, const void* bytes) {
    try {
        return new ZyrpSessionIdentifier(length, bytes);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrpSessionIdentifier::ZyrpSessionIdentifier(uint16_t length, const void* bytes) {
    _load(length, bytes);
}

ZyrpSessionIdentifier::~ZyrpSessionIdentifier() = default;

void ZyrpSessionIdentifier::_load(uint16_t length, const void* bytes) {
    if (length != 0 && bytes == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    const auto* p = static_cast<const uint8_t*>(bytes);
    _bytes.assign(p, p + length);
}

ZyrpSessionIdentifier* ZyrpSessionIdentifier::generateUniqueIdentifier() {
    std::lock_guard<std::mutex> guard(registryLock());
    uint8_t buffer[GENERATED_LENGTH_];
    for (size_t i = 0; i < GENERATED_LENGTH_ / sizeof(uint32_t); ++i) {
        uint32_t value = 0;
        if (const int error = _rand_s(&value); error != 0) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, error);
        std::memcpy(buffer + i * sizeof(value), &value, sizeof(value));
    }
    ZyrpSessionIdentifier* id = createInstance(GENERATED_LENGTH_, buffer);
    if (!registry().insert(id).second) {
        delete id;
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return id;
}

void ZyrpSessionIdentifier::unregisterUniqueIdentifier(ZyrpSessionIdentifier* identifier) {
    std::lock_guard<std::mutex> guard(registryLock());
    registry().erase(identifier);
    delete identifier;
}

bool ZyrpSessionIdentifier::isRegistered(const ZyrpSessionIdentifier* identifier) {
    std::lock_guard<std::mutex> guard(registryLock());
    return registry().count(identifier) != 0;
}

void ZyrpSessionIdentifier::queryEncoded(void* buffer, uint16_t& capacity) const {
    if (capacity < _bytes.size()) throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__, _bytes.size());
    if (!_bytes.empty()) std::memcpy(buffer, _bytes.data(), _bytes.size());
}

bool ZyrpSessionIdentifier::_lessThan(const uint8_t* a, const uint8_t* b, uint16_t length) {
    if (a == nullptr || b == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    for (uint16_t i = 0; i < length; ++i) {
        if (a[i] != b[i]) return a[i] < b[i];
    }
    return false;
}

bool ZyrpSessionIdentifier::_lessThan(const ZyrpSessionIdentifier& other) const {
    const std::vector<uint8_t>& a = _bytes;
    const std::vector<uint8_t>& b = other._bytes;
    // The longer one's extra leading bytes face zeros.
    const size_t width = std::max(a.size(), b.size());
    for (size_t i = 0; i < width; ++i) {
        const uint8_t x = i + a.size() < width ? 0 : a[i + a.size() - width];
        const uint8_t y = i + b.size() < width ? 0 : b[i + b.size() - width];
        if (x != y) return x < y;
    }
    return false;
}

bool ZyrpSessionIdentifier::lessThan(const ZyrpSessionIdentifier* other) const noexcept {
    return other != nullptr && _lessThan(*other);
}

void ZyrpSessionIdentifier::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _zyr::transport::refuseHandOver(CLAZZ, __LINE__);
}

void ZyrpSessionIdentifier::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _zyr::transport::refuseHandOver(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto
