// The key-file and DER forms of the PKCS#8 encoded key and its PEM text.
#include "sefo/security/base/SefoPKCS8EncodedKeySpec.h"

#include <iterator>
#include <memory>
#include <new>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/SefoDERConverter.h"
#include "sefo/security/_pki/credentials/SefoPKITextEncodedCredential.h"
#include "sefo/security/keyspec/SefoKeySpecPEMReader.h"

namespace sefo::security::keyspec {

namespace {

const char* const CLAZZ = "sefo::security::spec::SefoPKCS8EncodedKeySpec";

}  // namespace

// Uses an empty passphrase and shares the table and error handling of the overload below.
SefoPKCS8EncodedKeySpec* SefoPKCS8EncodedKeySpec::createInstanceFromPEM(const void* text, size_t length) {
    return createInstanceFromPEM(text, length, std::string());
}

SefoPKCS8EncodedKeySpec* SefoPKCS8EncodedKeySpec::createInstanceFromPEM(const void* text, size_t length,
                                                                        const std::string& passphrase) {
    using Credential = sefo::security::SefoPKITextEncodedCredential;
    // Each row pairs a signature with the converter's type code for that kind of private key text.
    // The rows hold addresses of the strings, not copies, so those strings must outlive the static
    // table. Text that matches no row raises SefoIllegalArgumentException.
    static const SefoKeySpecPEMReader::Row rows[] = {
        {&Credential::SIG_PRIVATE_KEY_, 3},          {&Credential::SIG_RSA_PRIVATE_KEY_, 5},
        {&Credential::SIG_EC_PRIVATE_KEY_, 13},      {&Credential::SIG_OPENSSH_PRIVATE_KEY_, 8},
        {&Credential::SIG_PUTTY_PRIVATE_KEY_2_, 10}, {&Credential::SIG_PUTTY_PRIVATE_KEY_3_, 12},
    };
    SefoKeySpecPEMReader::Result result;
    SefoKeySpecPEMReader::read(CLAZZ, text, length, passphrase, rows, std::size(rows),
                               SefoKeySpecPEMReader::Output::PKCS8, result);
    try {
        // The result wipes and frees its bytes when this method returns, so the new object must
        // not keep that pointer.
        return new SefoPKCS8EncodedKeySpec(result.bytes, result.length, result.algorithm);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoPKCS8EncodedKeySpec* SefoPKCS8EncodedKeySpec::createInstanceFromPKCS8PrivateKeyInfo(const void* der,
                                                                                        size_t length) {
    std::unique_ptr<sefo::security::_pki::SefoDERConverter> converter(
        sefo::security::_pki::SefoDERConverter::createInstance());
    // Code 2 is the one the PEM reader uses for private keys. The lookup stands outside the try
    // block, so errors of the converter pass on unchanged and only a failed allocation is
    // translated.
    const std::string algorithm = converter->getKeyAlgorithm(2, der, length);
    try {
        return new SefoPKCS8EncodedKeySpec(der, length, algorithm);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

size_t SefoPKCS8EncodedKeySpec::getEncodedAsPEM(int options, char* output, size_t size) const {
    // The codes 3 and 5 are those the table above gives to the generic and the RSA private key
    // text. Option 0x10 selects 3, 0x20 selects 5, and with neither bit the call throws.
    return SefoKeySpecPEMReader::encodedAsPEM(CLAZZ, *this, options, 3, 5, output, size);
}

}  // namespace sefo::security::keyspec
