/*
 * Turns OpenSSL times, signatures and algorithm identifiers into a struct tm, byte blocks and
 * texts. The create methods share one protocol: the matching load function is called without a
 * buffer and throws the size it needs, a zeroed block of that size is allocated, and a second call
 * fills it. A load function that answers 0 instead of throwing means there is nothing to copy. No
 * state is kept between calls, and the blocks handed out must be released with free.
 */
#include "sefo/security/cert/certificates/SefoOpenSSLUtility.h"

#include <openssl/crypto.h>
#include <openssl/objects.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace sefo::security::_pki::openssl {

namespace {

constexpr const char* CLAZZ = "sefo::security::_pki::openssl::SefoOpenSSLUtility";

// Two characters converted as atoi does (leading blanks and a sign taken,
// the number ends at the first non-digit).
int twoDigits(const char* text) {
    char field[3] = {text[0], text[1], '\0'};
    return std::atoi(field);
}

// Ignores case, so a lower-case z is taken as well; a zero character matches no designator.
bool isDesignator(char c, const char* designator) {
    const char one[2] = {c, '\0'};
    return strcasecmp(one, designator) == 0;
}

void requireLength(int length, int needed, int line) {
    if (length < needed) {
        throw sefo::_rt::SefoStdException(CLAZZ, line, ERANGE);
    }
}

}  // namespace

SefoOpenSSLUtility::~SefoOpenSSLUtility() = default;

// Reads the fields from left to right, checking the length before each one, and writes them to out
// as it goes, so a throw leaves the earlier fields set. The fields stay in the zone the text names
// and are not shifted to UTC. tm_wday, tm_yday and tm_isdst are not touched.
long SefoOpenSSLUtility::loadUTCTimeRFC5280(const ASN1_STRING* time, struct tm* out) {
    if (time == nullptr || out == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    const char* text = reinterpret_cast<const char*>(ASN1_STRING_get0_data(time));
    const int length = text == nullptr ? 0 : ASN1_STRING_length(time);
    requireLength(length, 2, __LINE__);
    const int year = twoDigits(text);
    // tm_year counts from 1900 and the two digits cover 1950 to 2049: 49 becomes 149 (2049), while
    // 50 stays 50 (1950).
    out->tm_year = year < 50 ? year + 100 : year;
    requireLength(length, 4, __LINE__);
    out->tm_mon = twoDigits(text + 2) - 1;
    requireLength(length, 6, __LINE__);
    out->tm_mday = twoDigits(text + 4);
    requireLength(length, 8, __LINE__);
    out->tm_hour = twoDigits(text + 6);
    requireLength(length, 10, __LINE__);
    out->tm_min = twoDigits(text + 8);
    requireLength(length, 11, __LINE__);

    long offset = 0;
    // The seconds are optional, so the character at index 10 is either the zone designator or the
    // first digit of the seconds. In the first case the seconds are 0 and a zone offset starts at
    // index 11, otherwise at index 13.
    if (isDesignator(text[10], "Z")) {
        out->tm_sec = 0;
    } else if (isDesignator(text[10], "+")) {
        out->tm_sec = 0;
        offset = _loadTimeZoneOffset(text + 11, length - 11);
    } else if (isDesignator(text[10], "-")) {
        out->tm_sec = 0;
        offset = -_loadTimeZoneOffset(text + 11, length - 11);
    } else {
        requireLength(length, 12, __LINE__);
        out->tm_sec = twoDigits(text + 10);
        requireLength(length, 13, __LINE__);
        if (isDesignator(text[12], "Z")) {
            offset = 0;
        } else if (isDesignator(text[12], "+")) {
            offset = _loadTimeZoneOffset(text + 13, length - 13);
        } else if (isDesignator(text[12], "-")) {
            offset = -_loadTimeZoneOffset(text + 13, length - 13);
        } else {
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, EINVAL);
        }
    }
    out->tm_gmtoff = offset;
    return offset;
}

// Takes the four digits after the sign; the caller applies the sign. "0130" gives 1 * 3600 + 30 *
// 60 = 5400 seconds, and after a minus the caller turns that into -5400. Characters after the
// fourth are ignored.
long SefoOpenSSLUtility::_loadTimeZoneOffset(const char* text, int length) {
    if (text == nullptr || length < 2) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, ERANGE);
    }
    if (length < 4) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, ERANGE);
    }
    const long hours = twoDigits(text);
    const long minutes = twoDigits(text + 2);
    return hours * 3600 + minutes * 60;
}

size_t SefoOpenSSLUtility::createSignature(const ASN1_STRING* signature, unsigned char** out, size_t* outLength) {
    if (out == nullptr || outLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    *out = nullptr;
    *outLength = 0;
    if (signature == nullptr) {
        return 0;
    }
    size_t size = 0;
    // For a signature of 256 bytes this call throws with 256 as the required size; for an empty
    // one it answers 0 and no block is made.
    try {
        size = _loadSignature(signature, nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        size = static_cast<size_t>(e.getRequired());
    }
    if (size == 0) {
        return 0;
    }
    auto* block = static_cast<unsigned char*>(std::calloc(size, 1));
    if (block == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    size_t copied = 0;
    {
        // Frees the block if the second load throws; after dismiss the block goes to the caller,
        // who then owns it.
        sefo::_rt::SefoScopeGuard undo([&] { std::free(block); });
        copied = _loadSignature(signature, block, size);
        undo.dismiss();
    }
    *out = block;
    *outLength = copied;
    return copied;
}

size_t SefoOpenSSLUtility::_loadSignature(const ASN1_STRING* signature, unsigned char* buffer, size_t capacity) {
    if (signature == nullptr) {
        return 0;
    }
    const int length = ASN1_STRING_length(signature);
    if (length <= 0) {
        return 0;
    }
    const auto size = static_cast<size_t>(length);
    if (buffer == nullptr || capacity < size) {
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__, size);
    }
    std::memcpy(buffer, ASN1_STRING_get0_data(signature), size);
    return size;
}

namespace {

// The size OBJ_obj2txt needs for the object, terminating zero included.
size_t objectTextSize(const ASN1_OBJECT* object, int numeric) {
    // With no buffer OBJ_obj2txt answers the text's length without the terminating zero: the 21
    // characters of 1.2.840.113549.1.1.11 need a size of 22.
    const int length = OBJ_obj2txt(nullptr, 0, object, numeric);
    return length <= 0 ? 0 : static_cast<size_t>(length) + 1;
}

size_t loadObjectText(const ASN1_OBJECT* object, char* buffer, size_t capacity, int numeric, int line) {
    if (object == nullptr) {
        return 0;
    }
    const size_t size = objectTextSize(object, numeric);
    // A size of 0 means OpenSSL could not write the object as text. It is thrown as a required
    // size of 0, which createObjectText turns into a null result.
    if (buffer == nullptr || capacity < size || size == 0) {
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, line, size);
    }
    const int written = OBJ_obj2txt(buffer, static_cast<int>(capacity), object, numeric);
    return written <= 0 ? 0 : static_cast<size_t>(written);
}

// Asks the loader for the size and answers a zero-filled block holding the
// text, or null when the text is empty.
template <typename Loader>
char* createObjectText(const ASN1_OBJECT* object, Loader loader, size_t* length) {
    size_t size = 0;
    try {
        size = loader(object, nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        size = static_cast<size_t>(e.getRequired());
    }
    if (size == 0) {
        return nullptr;
    }
    auto* block = static_cast<char*>(std::calloc(size, 1));
    if (block == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    {
        sefo::_rt::SefoScopeGuard undo([&] { std::free(block); });
        *length = loader(object, block, size);
        undo.dismiss();
    }
    return block;
}

}  // namespace

// The four outputs are emptied first, so an algorithm without an object answers 0 with null texts.
// Otherwise both texts are made from the same object, the OID before the name.
size_t SefoOpenSSLUtility::createSignatureAlgorithm(const X509_ALGOR* algorithm, char** oid, size_t* oidLength,
                                                    char** name, size_t* nameLength) {
    if (oid == nullptr || oidLength == nullptr || name == nullptr || nameLength == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    *oid = nullptr;
    *oidLength = 0;
    *name = nullptr;
    *nameLength = 0;
    const ASN1_OBJECT* object = nullptr;
    if (algorithm != nullptr) {
        X509_ALGOR_get0(&object, nullptr, nullptr, algorithm);
    }
    if (object == nullptr) {
        return 0;
    }
    size_t length = 0;
    char* oidText = createObjectText(object, &_loadSignatureAlgorithmOID, &length);
    if (oidText == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__);
    }
    *oid = oidText;
    *oidLength = length;
    length = 0;
    char* nameText = createObjectText(object, &_loadSignatureAlgorithmName, &length);
    if (nameText == nullptr) {
        // The OID is already in the caller's hands here, so it is taken back; the caller must not
        // get one text without the other along with an exception.
        std::free(*oid);
        *oid = nullptr;
        *oidLength = 0;
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__);
    }
    *name = nameText;
    *nameLength = length;
    return length;
}

size_t SefoOpenSSLUtility::_loadSignatureAlgorithmOID(const ASN1_OBJECT* object, char* buffer, size_t capacity) {
    return loadObjectText(object, buffer, capacity, 1, __LINE__);
}

size_t SefoOpenSSLUtility::_loadSignatureAlgorithmName(const ASN1_OBJECT* object, char* buffer, size_t capacity) {
    // Without the numeric flag OpenSSL writes the name it knows, such as sha256WithRSAEncryption,
    // and falls back to the dotted form for an object it has no name for.
    return loadObjectText(object, buffer, capacity, 0, __LINE__);
}

sefo::_rt::SefoBigInteger* SefoOpenSSLUtility::createSerialNumber(const sefo::_rt::SefoBigInteger& /*value*/) {
    return nullptr;
}

const char* SefoOpenSSLUtility::getVersion() {
    return OpenSSL_version(OPENSSL_VERSION);
}

// OPENSSL_init_crypto does each kind of setup once per process, so repeating the options is
// harmless. The answer is that of the last call, 1 on success.
int SefoOpenSSLUtility::initFor102OrEarlier() {
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS, nullptr);
    return OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
}

void SefoOpenSSLUtility::cleanupFor102OrEarlier() {}

}  // namespace sefo::security::_pki::openssl
