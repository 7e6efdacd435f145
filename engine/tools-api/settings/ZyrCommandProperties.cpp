#include "engine/tools-api/settings/ZyrCommandProperties.h"

#include <strings.h>

#include "engine/tools-api/_spi/ZyrSpiUtility.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr::command {

namespace {

constexpr int32_t CRYPT_METHODS = 22;
constexpr int32_t DIGEST_METHODS = 13;

bool sameName(const std::string& a, const std::string& b) {
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The first id in 0 to count - 1 whose name is name; count when none is.
int32_t idOf(const std::string& name, int32_t count, std::string (*nameOf)(int32_t)) {
    int32_t id = 0;
    while (id < count && !sameName(name, nameOf(id))) ++id;
    return id;
}

}  // namespace

_prop::ZyrOperationProperties& ZyrCommandProperties::_checked() const {
    if (_operation == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    return *_operation;
}

void ZyrCommandProperties::_copyInDeep(const ZyrCommandProperties& other) {
    static_cast<_prop::ZyrHostProperties&>(*this) = other;
    static_cast<_prop::ZyrSessionProperties&>(*this) = other;
}

// The CBC ciphers with HMAC are also named with it.
int32_t ZyrCommandProperties::toCryptMethod(const std::string& name) {
    for (int32_t id = 1; id <= 3; ++id) {
        if (sameName(name, _spi::ZyrSpiUtility::toCryptMethod(id) + "/HMAC")) return id;
    }
    const int32_t id = idOf(name, CRYPT_METHODS, &_spi::ZyrSpiUtility::toCryptMethod);
    if (id == CRYPT_METHODS) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__);
    return id;
}

int32_t ZyrCommandProperties::toDigestMethod(const std::string& name) {
    const int32_t id = idOf(name, DIGEST_METHODS, &_spi::ZyrSpiUtility::toDigestMethod);
    if (id == DIGEST_METHODS) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__);
    return id;
}

}  // namespace zyr::command
