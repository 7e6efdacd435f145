#include "sefo/security/_pki/SefoPKIUtility.h"

#include <cstring>
#include <strings.h>

namespace sefo::security::_pki {

namespace {

// Whole-string comparison ignoring ASCII case: a name with an embedded NUL
// or extra characters never matches.
bool equalsIgnoreCase(const std::string& name, const char* literal) noexcept {
    const size_t n = std::strlen(literal);
    return name.size() == n && ::strncasecmp(name.data(), literal, n) == 0;
}

}  // namespace

SefoPKIUtility::~SefoPKIUtility() = default;

bool SefoPKIUtility::isRSAKeyAlg(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "RSA");
}

bool SefoPKIUtility::isECKeyAlg(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "EC");
}

bool SefoPKIUtility::isEdDSAKeyAlg(const std::string& name) noexcept {
    return equalsIgnoreCase(name, "EdDSA");
}

}  // namespace sefo::security::_pki
