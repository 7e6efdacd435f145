/*
 * Checks the mode and padding names, ignoring letter case, and creates the one RSA filter they can
 * stand for.
 */
#include "sefo/crypto/rsa/SefoRSAFilterFactory.h"

#include <strings.h>

#include <new>

#include "sefo/crypto/rsa/SefoECB_RSA_PKCS1Filter.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/base/SefoNoSuchPaddingException.h"

namespace sefo::crypto::_filter {

namespace {
constexpr const char* kClazz = "sefo::crypto::_filter::SefoRSAFilterFactory";
}

SefoStreamTransformationFilter* SefoRSAFilterFactory::make(const std::string& mode, const std::string& padding) {
    // The mode is checked before the padding, so when both are wrong the caller gets the exception
    // about the mode.
    if (::strcasecmp(mode.c_str(), "ECB") != 0) {
        throw sefo::security::SefoNoSuchAlgorithmException(kClazz, __LINE__, "The given mode is not supported.");
    }
    if (::strcasecmp(padding.c_str(), "PKCS1Padding") != 0) {
        throw SefoNoSuchPaddingException(kClazz, __LINE__, "The given padding is not supported.");
    }
    try {
        // The caller owns the new filter, which still needs init with a key before it can process
        // data.
        return new impl::SefoECB_RSA_PKCS1Filter();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

}  // namespace sefo::crypto::_filter
