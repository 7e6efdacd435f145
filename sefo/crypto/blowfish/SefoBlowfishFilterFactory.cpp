/*
 * Picks the Blowfish filter class for a mode name, compared without regard to case, so "cbc" and
 * "CBC" give the same filter. The filter is created with new, and the caller takes ownership.
 */
#include "sefo/crypto/blowfish/SefoBlowfishFilterFactory.h"

#include <strings.h>

#include <new>

#include "sefo/crypto/blowfish/SefoCBC_BlowfishFilter.h"
#include "sefo/crypto/blowfish/SefoCTR_BlowfishFilter.h"
#include "sefo/crypto/blowfish/SefoECB_BlowfishFilter.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"

namespace sefo::crypto::_filter {

namespace {
constexpr const char* kClazz = "sefo::crypto::_filter::SefoBlowfishFilterFactory";
}

SefoStreamTransformationFilter* SefoBlowfishFilterFactory::make(const std::string& mode, const std::string& padding) {
    const char* m = mode.c_str();
    // Only a failed allocation is translated; other exceptions from a constructor, such as a
    // refused padding name, pass through unchanged.
    try {
        if (::strcasecmp(m, "ECB") == 0) {
            return new impl::SefoECB_BlowfishFilter(padding);
        }
        if (::strcasecmp(m, "CBC") == 0) {
            return new impl::SefoCBC_BlowfishFilter(padding);
        }
        if (::strcasecmp(m, "CTR") == 0) {
            return new impl::SefoCTR_BlowfishFilter(padding);
        }
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
    // Reached only when no name matched, as each match returns or throws.
    throw sefo::security::SefoNoSuchAlgorithmException(kClazz, __LINE__, "The given mode is not supported.");
}

}  // namespace sefo::crypto::_filter
