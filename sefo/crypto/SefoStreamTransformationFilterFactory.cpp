/*
 * Maps an algorithm name to the factory of that cipher family, the first of two selection steps:
 * the family's factory then interprets the mode and padding, which pass through unchanged. No
 * state is kept between calls.
 */
#include "sefo/crypto/SefoStreamTransformationFilterFactory.h"

#include <strings.h>

#include "sefo/crypto/aes/SefoAESFilterFactory.h"
#include "sefo/crypto/blowfish/SefoBlowfishFilterFactory.h"
#include "sefo/crypto/des/SefoDESFilterFactory.h"
#include "sefo/crypto/des/SefoDES_EDE3FilterFactory.h"
#include "sefo/crypto/rsa/SefoRSAFilterFactory.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"

namespace sefo::crypto::_filter {

SefoStreamTransformationFilter* SefoStreamTransformationFilterFactory::make(const std::string& algorithm,
                                                                            const std::string& mode,
                                                                            const std::string& padding) {
    const char* a = algorithm.c_str();
    // strcasecmp compares whole names, so "DESede" cannot match the "DES" test and the order of
    // these lines does not affect the result. A name with a mode attached, such as "AES/CBC",
    // matches none and reaches the throw.
    if (::strcasecmp(a, "AES") == 0) return SefoAESFilterFactory::make(mode, padding);
    if (::strcasecmp(a, "RSA") == 0) return SefoRSAFilterFactory::make(mode, padding);
    if (::strcasecmp(a, "DESede") == 0) return SefoDES_EDE3FilterFactory::make(mode, padding);
    if (::strcasecmp(a, "DES") == 0) return SefoDESFilterFactory::make(mode, padding);
    if (::strcasecmp(a, "Blowfish") == 0) return SefoBlowfishFilterFactory::make(mode, padding);
    throw sefo::security::SefoNoSuchAlgorithmException("sefo::crypto::_filter::SefoStreamTransformationFilterFactory",
                                                       __LINE__, "The given algorithm is not supported.");
}

}  // namespace sefo::crypto::_filter
