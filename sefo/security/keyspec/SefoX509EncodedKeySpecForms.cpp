// The key-file and DER forms of the X.509 encoded key and its PEM text.
#include "sefo/security/base/SefoX509EncodedKeySpec.h"

#include <iterator>
#include <memory>
#include <new>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/SefoDERConverter.h"
#include "sefo/security/_pki/credentials/SefoPKITextEncodedCredential.h"
#include "sefo/security/keyspec/SefoKeySpecPEMReader.h"

namespace sefo::security::keyspec {

namespace {
const char* const CLAZZ = "sefo::security::spec::SefoX509EncodedKeySpec";
}

SefoX509EncodedKeySpec* SefoX509EncodedKeySpec::createInstanceFromPEM(const void* text, size_t length) {
    using Credential = sefo::security::SefoPKITextEncodedCredential;
    static const SefoKeySpecPEMReader::Row rows[] = {
        {&Credential::SIG_PUBLIC_KEY_, 4},
        {&Credential::SIG_RSA_PUBLIC_KEY_, 6},
        {&Credential::SIG_OPENSSH_RFC4253_KEY_, 9},
        {&Credential::SIG_SSH2_PUBLIC_KEY_, 11},
    };
    SefoKeySpecPEMReader::Result result;
    SefoKeySpecPEMReader::read(CLAZZ, text, length, std::string(), rows, std::size(rows),
                               SefoKeySpecPEMReader::Output::X509, result);
    try {
        return new SefoX509EncodedKeySpec(result.bytes, result.length, result.algorithm);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoX509EncodedKeySpec* SefoX509EncodedKeySpec::createInstanceFromX509PublicKeyInfo(const void* der, size_t length) {
    std::unique_ptr<sefo::security::_pki::SefoDERConverter> converter(
        sefo::security::_pki::SefoDERConverter::createInstance());
    const std::string algorithm = converter->getKeyAlgorithm(3, der, length);
    try {
        return new SefoX509EncodedKeySpec(der, length, algorithm);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

size_t SefoX509EncodedKeySpec::getEncodedAsPEM(int options, char* output, size_t size) const {
    return SefoKeySpecPEMReader::encodedAsPEM(CLAZZ, *this, options, 4, 6, output, size);
}

}  // namespace sefo::security::keyspec
