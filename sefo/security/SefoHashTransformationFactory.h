#pragma once

#include <string>

#include "sefo/security/SefoAuthenticationMessageCode.h"
#include "sefo/security/SefoHashTransformation.h"

namespace sefo::security::_hash {

// Builds hash objects by algorithm name (make) and unkeyed MAC objects by
// MAC name (makeMac). Names match ignoring ASCII letter case, with no aliases;
// the two name sets do not mix. Results are owned by the caller.
class SefoHashTransformationFactory {
public:
    static const std::string MD2_;
    static const std::string MD4_;
    static const std::string MD5_;
    static const std::string SHA_1_;
    static const std::string SHA_224_;
    static const std::string SHA_256_;
    static const std::string SHA_384_;
    static const std::string SHA_512_;
    static const std::string SHA3_224_;
    static const std::string SHA3_256_;
    static const std::string SHA3_384_;
    static const std::string SHA3_512_;
    static const std::string Tiger_;
    static const std::string Whirlpool_;
    static const std::string RIPEMD_128_;
    static const std::string RIPEMD_160_;
    static const std::string RIPEMD_256_;
    static const std::string RIPEMD_320_;
    static const std::string CRC32_;
    static const std::string Adler32_;
    static const std::string MM_32_;
    static const std::string MM_128_;
    static const std::string XXH_3_;
    static const std::string XXH_128_;
    static const std::string XXH_64_;
    static const std::string XXH_32_;

    static const std::string HmacMD5;
    static const std::string HmacSHA1;
    static const std::string HmacSHA224;
    static const std::string HmacSHA256;
    static const std::string HmacSHA384;
    static const std::string HmacSHA512;
    static const std::string VmacAES;
    static const std::string VmacAES64;

    virtual ~SefoHashTransformationFactory() = default;

    // Throws SefoNoSuchAlgorithmException for a name that matches nothing.
    static SefoHashTransformation* make(std::string name);
    static SefoAuthenticationMessageCode* makeMac(std::string name);
};

}  // namespace sefo::security::_hash
