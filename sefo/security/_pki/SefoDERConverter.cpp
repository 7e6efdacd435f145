#include "sefo/security/_pki/SefoDERConverter.h"

#include <new>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/SefoOpenSSLDERConverter.h"

namespace sefo::security::_pki {

SefoDERConverter::~SefoDERConverter() = default;

SefoDERConverter* SefoDERConverter::createInstance() {
    try {
        return new openssl::SefoOpenSSLDERConverter();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("sefo::security::_pki::SefoDERConverter", __LINE__, e);
    }
}

}  // namespace sefo::security::_pki
