/*
 * Keeps a public key as an SSH key blob, builds it from raw bytes or key text, and writes it as
 * one line of OpenSSH text. The path from key text runs through SefoKeySpecPEMReader::read, which
 * calls back into parseAlgorithm here to name the key. The path from raw bytes skips that step and
 * leaves the name empty. For the text form the object first copies out its own encoding and then
 * passes it to the DER converter.
 */
#include "sefo/security/keyspec/SefoRFC4253EncodedKeySpec.h"

#include <openssl/crypto.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <strings.h>

#include "sefo/_ssh/openssh_marshal.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/SefoDERConverter.h"
#include "sefo/security/_pki/credentials/SefoPKITextEncodedCredential.h"
#include "sefo/security/keyspec/SefoKeySpecPEMReader.h"

namespace sefo::security::keyspec {

namespace {

const char* const CLAZZ = "sefo::security::spec::SefoRFC4253EncodedKeySpec";

// PEM type code of the converter's one-line OpenSSH text.
constexpr int OPENSSH_TEXT = 8;

// Compares the lengths first, since the name comes with a count and need not end in a zero byte.
// "SSH-RSA" equals "ssh-rsa", while "ssh-rsa2" fails because 8 is not 7.
bool equalsNoCase(const unsigned char* name, uint32_t length, const char* literal) {
    const size_t n = std::strlen(literal);
    return length == n && strncasecmp(reinterpret_cast<const char*>(name), literal, n) == 0;
}

}  // namespace

SefoRFC4253EncodedKeySpec::SefoRFC4253EncodedKeySpec() noexcept = default;

SefoRFC4253EncodedKeySpec::SefoRFC4253EncodedKeySpec(const void* bytes, size_t length, const std::string& algorithm)
    : SefoEncodedKeySpec(bytes, length, "RFC#4253", algorithm) {}

SefoRFC4253EncodedKeySpec::SefoRFC4253EncodedKeySpec(const SefoRFC4253EncodedKeySpec& other) = default;

SefoRFC4253EncodedKeySpec::~SefoRFC4253EncodedKeySpec() = default;

SefoRFC4253EncodedKeySpec& SefoRFC4253EncodedKeySpec::operator=(const SefoRFC4253EncodedKeySpec& other) = default;

SefoRFC4253EncodedKeySpec* SefoRFC4253EncodedKeySpec::createClone() const {
    try {
        return new SefoRFC4253EncodedKeySpec(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("sefo::security::spec::SefoRFC4253EncodedKeySpec", __LINE__, e);
    }
}

SefoRFC4253EncodedKeySpec* SefoRFC4253EncodedKeySpec::createInstanceFromRFC4253PublicKeyInfo(const void* blob,
                                                                                             size_t length) {
    try {
        // The blob is not parsed, so malformed bytes are accepted here and the algorithm is empty.
        // A caller that needs the name can get it from parseAlgorithm.
        return new SefoRFC4253EncodedKeySpec(blob, length, std::string());
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("sefo::security::spec::SefoRFC4253EncodedKeySpec", __LINE__, e);
    }
}

SefoRFC4253EncodedKeySpec* SefoRFC4253EncodedKeySpec::createInstanceFromPEM(const void* text, size_t length) {
    using Credential = sefo::security::SefoPKITextEncodedCredential;
    // Private key texts are accepted next to public ones, but the requested output is the RFC 4253
    // encoding in either case. As this method has no passphrase parameter, the reader gets an
    // empty one.
    static const SefoKeySpecPEMReader::Row rows[] = {
        {&Credential::SIG_OPENSSH_RFC4253_KEY_, 9},  {&Credential::SIG_SSH2_PUBLIC_KEY_, 11},
        {&Credential::SIG_OPENSSH_PRIVATE_KEY_, 8},  {&Credential::SIG_PUTTY_PRIVATE_KEY_2_, 10},
        {&Credential::SIG_PUTTY_PRIVATE_KEY_3_, 12},
    };
    SefoKeySpecPEMReader::Result result;
    SefoKeySpecPEMReader::read(CLAZZ, text, length, std::string(), rows, std::size(rows),
                               SefoKeySpecPEMReader::Output::RFC4253, result);
    try {
        // The new object needs its own copy of the bytes, because the result frees its block on
        // return.
        return new SefoRFC4253EncodedKeySpec(result.bytes, result.length, result.algorithm);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// Reads the first string of the blob and maps it to an algorithm name. A null blob, an unreadable
// string and an unknown name all give an empty result, so callers cannot tell these cases apart.
// For example, the length 11 followed by "ssh-ed25519" gives "Ed25519".
std::string SefoRFC4253EncodedKeySpec::parseAlgorithm(const void* blob, size_t length) {
    if (!blob) return "";
    // A separate 64-bit variable, because the reader takes the remaining length by address.
    uint64_t left = length;
    unsigned char* name = nullptr;
    uint32_t nameLength = 0;
    // The reader only reads from the position it is given.
    if (!Sefo_openssh_marshal_get_string(static_cast<unsigned char*>(const_cast<void*>(blob)), &left, &name,
                                         &nameLength)) {
        return "";
    }
    std::string algorithm;
    if (equalsNoCase(name, nameLength, "ssh-rsa")) {
        algorithm = "RSA";
    } else if (equalsNoCase(name, nameLength, "ecdsa-sha2-nistp256") ||
               equalsNoCase(name, nameLength, "ecdsa-sha2-nistp384") ||
               equalsNoCase(name, nameLength, "ecdsa-sha2-nistp521")) {
        // The three curves share one name, so the result does not tell which curve the key uses.
        algorithm = "EC";
    } else if (equalsNoCase(name, nameLength, "ssh-ed25519")) {
        algorithm = "Ed25519";
    }
    // The name is a block of its own, not a pointer into the blob, and has to be released here on
    // every path that got one.
    OPENSSL_cleanse(name, nameLength);
    std::free(name);
    return algorithm;
}

size_t SefoRFC4253EncodedKeySpec::getEncodedAsText(char* output, size_t size) const {
    size_t blobLength = 0;
    try {
        // The call without a buffer is expected to throw, and the exception tells the size of the
        // blob.
        getEncoded(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        blobLength = static_cast<size_t>(e.getRequired());
    }
    // Asking for at least one byte keeps an empty blob from looking like a failed allocation, as
    // calloc may return null for zero bytes.
    std::unique_ptr<unsigned char, decltype(&std::free)> blob(
        static_cast<unsigned char*>(std::calloc(blobLength ? blobLength : 1, 1)), &std::free);
    if (!blob) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    if (blobLength) getEncoded(blob.get(), blobLength);

    std::unique_ptr<sefo::security::_pki::SefoDERConverter> converter(
        sefo::security::_pki::SefoDERConverter::createInstance());
    size_t textLength = 0;
    // The converter's text comes from the C heap, so it is released with std::free, also when the
    // size check below throws.
    std::unique_ptr<unsigned char, decltype(&std::free)> text(
        converter->createRFC4253EncodedAsText(OPENSSH_TEXT, blob.get(), blobLength, &textLength), &std::free);
    // The required size includes the terminator, while the return value does not: a text of 80
    // characters needs 81 bytes and returns 80. Passing a null output is thus a way to ask for the
    // size, at the cost of a full conversion.
    if (!output || size < textLength + 1) {
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__, textLength + 1);
    }
    std::memcpy(output, text.get(), textLength);
    // The terminator is added here because the copy above moves only the counted characters.
    output[textLength] = '\0';
    return textLength;
}

}  // namespace sefo::security::keyspec
