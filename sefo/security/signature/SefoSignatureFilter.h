#pragma once

#include <cryptopp/cryptlib.h>
#include <cryptopp/osrng.h>
#include <cryptopp/queue.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoFilterUtility.h"
#include "sefo/security/base/SefoInvalidKeyException.h"

namespace sefo::security::key {
class SefoKey;
class SefoPrivateKey;
class SefoPublicKey;
}  // namespace sefo::security::key

namespace sefo::security::cert {
class SefoCertificate;
}

namespace sefo::security::_filter {

// Abstract base of every signature filter. It owns the random pool, the
// library signer and verifier and the message accumulator, and implements
// update, sign and verify once for all schemes; subclasses load keys and
// create the signer or verifier and its accumulator.
//
// Calling order: one initSign or initVerify, any number of update calls,
// then one sign or verify. A second message needs a new initialisation.
class SefoSignatureFilter {
public:
    SefoSignatureFilter(const SefoSignatureFilter&) = delete;
    SefoSignatureFilter& operator=(const SefoSignatureFilter&) = delete;
    virtual ~SefoSignatureFilter();

    virtual void initSign(const sefo::security::key::SefoPrivateKey& key) = 0;
    virtual void initVerify(const sefo::security::cert::SefoCertificate& certificate) = 0;
    virtual void initVerify(const sefo::security::key::SefoPublicKey& key) = 0;

    // Adds bytes to the message being signed or verified.
    void update(const void* data, uint64_t length);
    // Signs the accumulated message into the buffer and answers the number
    // of bytes written. A buffer shorter than the scheme's maximum signature
    // length is refused and the message is kept for another try.
    uint64_t sign(void* buffer, uint64_t length);
    // True when the signature matches the accumulated message. A signature
    // whose length is not the key's signature length is refused as badly
    // formatted.
    bool verify(const void* signature, uint64_t length);

protected:
    // Seeds the random pool from the operating system (32 bytes).
    SefoSignatureFilter();

    void _checkMessageAccumulator() const;
    void _checkSigner() const;
    void _checkVerifier() const;
    // Deletes the signer, the verifier and the accumulator.
    void _destruct() noexcept;

    // Store a new signer or verifier (owned), deleting the one held before.
    void _setSigner(CryptoPP::PK_Signer* signer) noexcept;
    void _setVerifier(CryptoPP::PK_Verifier* verifier) noexcept;
    // Replace the accumulator with a new one from the stored signer
    // (signature accumulator, fed the random pool) or from the stored
    // verifier. On failure no accumulator is left. Library errors and a
    // missing accumulator raise SefoStdException naming clazzName.
    void _newSignatureAccumulator(const char* clazzName);
    void _newVerificationAccumulator(const char* clazzName);

    // The encoded bytes of a copy of the key, wiped and freed when the
    // holder goes away.
    class EncodedKey {
    public:
        explicit EncodedKey(const sefo::security::key::SefoKey& key);
        ~EncodedKey();
        EncodedKey(const EncodedKey&) = delete;
        EncodedKey& operator=(const EncodedKey&) = delete;
        const unsigned char* data() const noexcept { return _bytes; }
        size_t size() const noexcept { return _length; }

    private:
        unsigned char* _bytes = nullptr;
        size_t _length = 0;
    };

    // The key's DER encoding read into the library's key; one the library
    // cannot read raises SefoInvalidKeyException naming clazzName.
    template <class LibraryKey>
    static void _decodeKey(const char* clazzName, const unsigned char* der, size_t length, LibraryKey& into) {
        try {
            CryptoPP::ByteQueue queue;
            queue.Put(der, length);
            queue.MessageEnd();
            into.BERDecode(queue);
        } catch (const CryptoPP::Exception& e) {
            throw sefo::security::SefoInvalidKeyException(
                clazzName, __LINE__, sefo::crypto::_filter::impl::SefoFilterUtility::toExceptionMessage(e));
        }
    }
    // The encoding of a copy of the key so read, wiped once read.
    template <class LibraryKey>
    static void _decodeKey(const char* clazzName, const sefo::security::key::SefoKey& key, LibraryKey& into) {
        const EncodedKey encoded(key);
        _decodeKey(clazzName, encoded.data(), encoded.size(), into);
    }
    // The library's signer or verifier that make returns (owned by the
    // caller); a failure to make it raises SefoStdException naming
    // clazzName.
    template <class Make>
    static auto _made(const char* clazzName, Make&& make) -> decltype(make()) {
        try {
            return make();
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(clazzName, __LINE__, e);
        } catch (const CryptoPP::Exception& e) {
            throw sefo::_rt::SefoStdException(clazzName, __LINE__,
                                              sefo::crypto::_filter::impl::SefoFilterUtility::toExceptionMessage(e));
        }
    }

private:
    void _setMessageAccumulator(CryptoPP::PK_MessageAccumulator* accumulator) noexcept;
    [[noreturn]] static void _throwTranslated(const CryptoPP::Exception& e, int line);

    CryptoPP::AutoSeededRandomPool _randomPool;
    CryptoPP::PK_Signer* _signer = nullptr;
    CryptoPP::PK_Verifier* _verifier = nullptr;
    CryptoPP::PK_MessageAccumulator* _messageAccumulator = nullptr;
};

}  // namespace sefo::security::_filter
