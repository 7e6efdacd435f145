/*
 * Turns key text into encoded bytes and encoded keys back into PEM text. Reading copies the text,
 * lets a credential recognise it, looks up a type code in the table of the calling class, and
 * hands code and text to the DER converter. Writing fetches the encoding from the key
 * specification and leaves the formatting to SefoPKIUtility. Both directions wipe their temporary
 * copies through destructors, so this also happens when an exception leaves the function.
 */
#include "sefo/security/keyspec/SefoKeySpecPEMReader.h"

#include <openssl/crypto.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/SefoDERConverter.h"
#include "sefo/security/_pki/credentials/SefoPKITextEncodedCredential.h"
#include "sefo/security/base/SefoEncodedKeySpec.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/keyspec/SefoRFC4253EncodedKeySpec.h"

namespace sefo::security::keyspec {

namespace {

// Load mode in which the credential only recognises its first line.
constexpr int32_t LOAD_DETECT_ONLY = 3;
constexpr int KEY_INFO_PRIVATE = 2;
constexpr int KEY_INFO_PUBLIC = 3;

// A copy of the caller's text, wiped on release: it may be a private key.
struct WipedString {
    std::string value;
    ~WipedString() {
        // OPENSSL_cleanse is used because a plain memset just before the memory is released may be
        // optimised away.
        if (!value.empty()) OPENSSL_cleanse(value.data(), value.size());
    }
};

}  // namespace

// The bytes stay null when reading failed before the conversion. Otherwise length must be the size
// of the block, as it decides how much is wiped.
SefoKeySpecPEMReader::Result::~Result() {
    if (bytes) {
        OPENSSL_cleanse(bytes, length);
        std::free(bytes);
    }
}

void SefoKeySpecPEMReader::read(const char* clazz, const void* text, size_t length, const std::string& passphrase,
                                const Row* rows, size_t rowCount, Output output, Result& result) {
    WipedString copy;
    try {
        // Null or empty text leaves the copy empty and goes on to the recognition step, where no
        // match ends in SefoIllegalArgumentException.
        if (text && length) copy.value.assign(static_cast<const char*>(text), length);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(clazz, __LINE__, e);
    }

    std::unique_ptr<SefoPKITextEncodedCredential> credential(
        SefoPKITextEncodedCredential::createByContent(copy.value, std::string(), passphrase, LOAD_DETECT_ONLY));
    std::unique_ptr<_pki::SefoDERConverter> converter(_pki::SefoDERConverter::createInstance());

    int pemType = 0;
    // The first matching row wins, so the order of the table counts if a text fits more than one.
    // Zero stands for "no match" and cannot be used as a type code in a row.
    for (size_t i = 0; i < rowCount; ++i) {
        if (credential->hasSignature(*rows[i].signature)) {
            pemType = rows[i].pemType;
            break;
        }
    }
    if (pemType == 0) throw sefo::_rt::SefoIllegalArgumentException(clazz, __LINE__);

    switch (output) {
        case Output::PKCS8:
            // The bytes are stored in the caller's result before the algorithm is looked up. If
            // that lookup throws, the destructor of the result still wipes and frees them.
            result.bytes = converter->createEncodedFromPEM(pemType, copy.value.data(), copy.value.size(), passphrase,
                                                           &result.length);
            result.algorithm = converter->getKeyAlgorithm(KEY_INFO_PRIVATE, result.bytes, result.length);
            break;
        case Output::X509:
            result.bytes =
                converter->createEncodedFromPEM(pemType, copy.value.data(), copy.value.size(), &result.length);
            result.algorithm = converter->getKeyAlgorithm(KEY_INFO_PUBLIC, result.bytes, result.length);
            break;
        case Output::RFC4253:
            result.bytes =
                converter->createRFC4253EncodedFromPEM(pemType, copy.value.data(), copy.value.size(), &result.length);
            result.algorithm = SefoRFC4253EncodedKeySpec::parseAlgorithm(result.bytes, result.length);
            break;
    }
}

// The PEM text of an encoded key's encoding; the PEM type code follows
// bit 0x10 (generic form) or else bit 0x20 (RSA form) of the options.
size_t SefoKeySpecPEMReader::encodedAsPEM(const char* clazz, const SefoEncodedKeySpec& keySpec, int options,
                                          int genericType, int rsaType, char* output, size_t size) {
    // Bit 0x10 takes precedence: with 0x30 the generic type is used and the RSA type is ignored.
    int type = 0;
    if (options & 0x10)
        type = genericType;
    else if (options & 0x20)
        type = rsaType;
    else
        throw sefo::_rt::SefoIllegalArgumentException(clazz, __LINE__);
    const bool boundaryLines = (options & 0x01) != 0;
    // Boundary lines imply line breaks. Options 0x11 switch both on, 0x12 gives line breaks alone,
    // and 0x10 gives neither.
    const bool lineBreaks = (options & 0x03) != 0;

    size_t length = 0;
    try {
        // Called without a buffer only to make it throw; the exception carries the length to
        // allocate.
        keySpec.getEncoded(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        length = static_cast<size_t>(e.getRequired());
    }
    // At least one byte is requested because calloc may return null for a size of zero, which
    // would look like a failed allocation.
    unsigned char* der = static_cast<unsigned char*>(std::calloc(length ? length : 1, 1));
    if (!der) throw sefo::_rt::SefoStdException(clazz, __LINE__, std::bad_alloc());
    struct Release {
        unsigned char* p;
        size_t n;
        ~Release() {
            OPENSSL_cleanse(p, n);
            std::free(p);
        }
    } release{der, length};
    if (length) keySpec.getEncoded(der, length);
    return sefo::security::_pki::SefoPKIUtility::getEncodedAsPEM(type, boundaryLines, lineBreaks, der, length, output,
                                                                 size);
}

}  // namespace sefo::security::keyspec
