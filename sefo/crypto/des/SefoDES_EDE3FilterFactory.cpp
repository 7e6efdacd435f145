/*
 * Turns a mode name into a new triple DES filter, passing the padding name on unchecked for the
 * filter's constructor to judge.
 */
#include "sefo/crypto/des/SefoDES_EDE3FilterFactory.h"

#include <strings.h>

#include <new>

#include "sefo/crypto/des/SefoCBC_DES_EDE3Filter.h"
#include "sefo/crypto/des/SefoCTR_DES_EDE3Filter.h"
#include "sefo/crypto/des/SefoECB_DES_EDE3Filter.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"

namespace sefo::crypto::_filter {

namespace {
constexpr const char* kClazz = "sefo::crypto::_filter::SefoDES_EDE3FilterFactory";
}

SefoStreamTransformationFilter* SefoDES_EDE3FilterFactory::make(const std::string& mode, const std::string& padding) {
    const char* m = mode.c_str();
    // Only a failed allocation is translated here. Other exceptions, such as a constructor's
    // refusal of the padding, reach the caller unchanged.
    try {
        if (::strcasecmp(m, "ECB") == 0) {
            return new impl::SefoECB_DES_EDE3Filter(padding);
        }
        if (::strcasecmp(m, "CBC") == 0) {
            return new impl::SefoCBC_DES_EDE3Filter(padding);
        }
        if (::strcasecmp(m, "CTR") == 0) {
            return new impl::SefoCTR_DES_EDE3Filter(padding);
        }
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
    // Reached when none of the three names matched, since each match returns or throws.
    throw sefo::security::SefoNoSuchAlgorithmException(kClazz, __LINE__, "The given mode is not supported.");
}

}  // namespace sefo::crypto::_filter
