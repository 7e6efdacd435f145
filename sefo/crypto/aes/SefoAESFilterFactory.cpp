/*
 * Maps a mode name to a new AES filter, the second selection step after the algorithm name. The
 * padding name goes unread to the chosen filter's constructor, for CTR and GCM too.
 */
#include "sefo/crypto/aes/SefoAESFilterFactory.h"

#include <strings.h>

#include <new>

#include "sefo/crypto/aes/SefoCBC_AESFilter.h"
#include "sefo/crypto/aes/SefoCTR_AESFilter.h"
#include "sefo/crypto/aes/SefoECB_AESFilter.h"
#include "sefo/crypto/aes/SefoGCM_AESFilter.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"

namespace sefo::crypto::_filter {

namespace {
constexpr const char* kClazz = "sefo::crypto::_filter::SefoAESFilterFactory";
}

SefoStreamTransformationFilter* SefoAESFilterFactory::make(const std::string& mode, const std::string& padding) {
    const char* m = mode.c_str();
    try {
        if (::strcasecmp(m, "ECB") == 0) {
            return new impl::SefoECB_AESFilter(padding);
        }
        if (::strcasecmp(m, "CBC") == 0) {
            return new impl::SefoCBC_AESFilter(padding);
        }
        if (::strcasecmp(m, "CTR") == 0) {
            return new impl::SefoCTR_AESFilter(padding);
        }
        if (::strcasecmp(m, "GCM") == 0) {
            return new impl::SefoGCM_AESFilter(padding);
        }
    } catch (const std::bad_alloc& e) {
        // Covers the allocation and the constructor; exceptions of other types from a constructor
        // pass through unchanged.
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
    // Reached when no comparison matched, an empty mode included, as there is no default mode.
    throw sefo::security::SefoNoSuchAlgorithmException(kClazz, __LINE__, "The given mode is not supported.");
}

}  // namespace sefo::crypto::_filter
