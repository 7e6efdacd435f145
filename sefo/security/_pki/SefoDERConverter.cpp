#include "sefo/security/_pki/SefoDERConverter.h"

#include <openssl/crypto.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "sefo/_ssh/openssh_marshal.h"
#include "sefo/_std/portable.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/SefoOpenSSLDERConverter.h"
#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"

namespace sefo::security::_pki {

namespace {

constexpr const char* CLAZZ = "sefo::security::_pki::SefoDERConverter";

// A zero-filled buffer from the C heap holding a copy of the bytes.
unsigned char* copyToHeap(const void* bytes, size_t length, size_t size, int line) {
    auto* buffer = static_cast<unsigned char*>(std::calloc(size == 0 ? 1 : size, 1));
    if (buffer == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, line, std::bad_alloc());
    }
    if (length != 0) {
        std::memcpy(buffer, bytes, length);
    }
    return buffer;
}

}  // namespace

SefoDERConverter::~SefoDERConverter() = default;

SefoDERConverter* SefoDERConverter::createInstance() {
    try {
        return new openssl::SefoOpenSSLDERConverter();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

unsigned char* SefoDERConverter::createRFC4253EncodedFromPEM(int type, const void* text, size_t length,
                                                             size_t* outLength) {
    if (text == nullptr || outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (type < 8 || type > 12) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    // The text's own first line chooses the reader; load mode 1 reads the
    // public key and leaves an encrypted private part alone.
    const std::string encoded(static_cast<const char*>(text), length);
    std::unique_ptr<SefoPKIRawCredential> credential(
        SefoPKIRawCredential::createByTextEncoded(encoded, std::string(), std::string(), 1));
    if (!credential->hasRFC4253PublicKey()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const size_t blobLength = static_cast<size_t>(credential->getRFC4253PublicKeyLength());
    unsigned char* result = copyToHeap(credential->getRFC4253PublicKeyPtr(), blobLength, blobLength, __LINE__);
    *outLength = blobLength;
    return result;
}

unsigned char* SefoDERConverter::createRFC4253EncodedAsText(int type, const void* blob, size_t length,
                                                            size_t* outLength) {
    if (blob == nullptr || outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (type != 8) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    // The key-type name is the blob's first SSH string; the reader only
    // reads, the cast serves its C signature.
    uint64_t left = length;
    unsigned char* name = nullptr;
    uint32_t nameLength = 0;
    if (Sefo_openssh_marshal_get_string(const_cast<unsigned char*>(static_cast<const unsigned char*>(blob)), &left,
                                        &name, &nameLength) == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    struct NameGuard {
        unsigned char* p;
        uint32_t n;
        ~NameGuard() {
            OPENSSL_cleanse(p, n);
            std::free(p);
        }
    } nameGuard{name, nameLength};

    size_t base64Length = 0;
    if (Sefo_base64_encode(static_cast<const unsigned char*>(blob), length, nullptr, &base64Length, 0) != 1) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    if (base64Length > SIZE_MAX - nameLength - 2) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    const size_t textLength = nameLength + 1 + base64Length;
    unsigned char* text = copyToHeap(name, nameLength, textLength + 1, __LINE__);
    text[nameLength] = ' ';
    size_t written = base64Length;
    if (Sefo_base64_encode(static_cast<const unsigned char*>(blob), length,
                           reinterpret_cast<char*>(text + nameLength + 1), &written, 0) != 0) {
        std::free(text);
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    *outLength = textLength;
    return text;
}

}  // namespace sefo::security::_pki
