#pragma once

#include <cstddef>
#include <string>

namespace sefo::security::cert {
class SefoCertificate;
class SefoX509Certificate;
}  // namespace sefo::security::cert

namespace _zyr::security {

// Static operations that the protocol's security code shares: random bytes,
// digests over one to three byte arrays and their verification, constant-time
// comparison, and certificate tests.
class ZyrsUtility {
public:
    virtual ~ZyrsUtility() = default;

    // Fills size bytes (a multiple of 4, else SefoIllegalArgumentException)
    // from the kernel's secure random source in one request; a failing source
    // throws SefoStdException with its error number.
    static void generateRandomBytes(void* buffer, size_t size);
    // Equal lengths and equal bytes, compared in constant time.
    static bool isEqual(const void* a, size_t aLength, const void* b, size_t bLength);

    // The digest of the arrays, fed in order without separators; a null or
    // empty second or third array is skipped. A null first array throws
    // SefoNullPointerException, an unknown algorithm SefoRuntimeException, a
    // null or short output SefoInsufficientBufferException with the digest
    // length. Answers the bytes written.
    static size_t calculateDigest(const std::string& algorithm, const void* data, size_t length, void* out,
                                  size_t outSize);
    static size_t calculateDigestTwoByteArrays(const std::string& algorithm, const void* data1, size_t length1,
                                               const void* data2, size_t length2, void* out, size_t outSize);
    static size_t calculateDigestThreeByteArrays(const std::string& algorithm, const void* data1, size_t length1,
                                                 const void* data2, size_t length2, const void* data3, size_t length3,
                                                 void* out, size_t outSize);

    // Whether the digest of the arrays equals the expected bytes.
    static bool verifyDigest(const std::string& algorithm, const void* data, size_t length, const void* expected,
                             size_t expectedLength);
    static bool verifyDigestTwoByteArrays(const std::string& algorithm, const void* data1, size_t length1,
                                          const void* data2, size_t length2, const void* expected,
                                          size_t expectedLength);
    static bool verifyDigestThreeByteArrays(const std::string& algorithm, const void* data1, size_t length1,
                                            const void* data2, size_t length2, const void* data3, size_t length3,
                                            const void* expected, size_t expectedLength);

    // The certificate as an X.509 one; null when it is of another type.
    static const sefo::security::cert::SefoX509Certificate* asX509(
        const sefo::security::cert::SefoCertificate& certificate);
    // An X.509 certificate that carries the basic constraints of a CA.
    static bool isCA(const sefo::security::cert::SefoCertificate& certificate);
    // An X.509 certificate whose issuer name equals its subject name (the
    // signature is not verified).
    static bool isSelfSigned(const sefo::security::cert::SefoCertificate& certificate);

private:
    static size_t _calculateDigest(const std::string& algorithm, const void* data1, size_t length1, const void* data2,
                                   size_t length2, const void* data3, size_t length3, void* out, size_t outSize);
    static bool _verifyDigest(const std::string& algorithm, const void* data1, size_t length1, const void* data2,
                              size_t length2, const void* data3, size_t length3, const void* expected,
                              size_t expectedLength);
};

}  // namespace _zyr::security
