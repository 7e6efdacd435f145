#include "sefo/security/signature/SefoSignatureFilter.h"

#include <cryptopp/pubkey.h>
#include <cryptopp/xed25519.h>
#include <openssl/crypto.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoFilterUtility.h"
#include "sefo/security/base/SefoKey.h"
#include "sefo/security/base/SefoKeyUtility.h"
#include "sefo/security/base/SefoSignatureException.h"

namespace sefo::security::_filter {

namespace {

constexpr const char* CLAZZ = "sefo::security::_filter::SefoSignatureFilter";

// The library-style error for a signature whose length differs from the
// key's signature length, named after the verifier family that refuses it.
CryptoPP::InvalidDataFormat signatureLengthError(const CryptoPP::PK_Verifier& verifier) {
    const char* family = "DL_VerifierBase";
    if (dynamic_cast<const CryptoPP::TF_VerifierBase*>(&verifier) != nullptr) {
        family = "TF_VerifierBase";
    } else if (dynamic_cast<const CryptoPP::ed25519Verifier*>(&verifier) != nullptr) {
        family = "ed25519Verifier";
    }
    return CryptoPP::InvalidDataFormat(std::string(family) + ": signature length is not valid.");
}

}  // namespace

SefoSignatureFilter::SefoSignatureFilter() : _randomPool(false, 32) {}

SefoSignatureFilter::~SefoSignatureFilter() {
    _destruct();
}

void SefoSignatureFilter::_destruct() noexcept {
    delete _signer;
    _signer = nullptr;
    delete _verifier;
    _verifier = nullptr;
    delete _messageAccumulator;
    _messageAccumulator = nullptr;
}

void SefoSignatureFilter::_setSigner(CryptoPP::PK_Signer* signer) noexcept {
    if (signer != _signer) {
        delete _signer;
        _signer = signer;
    }
}

void SefoSignatureFilter::_setVerifier(CryptoPP::PK_Verifier* verifier) noexcept {
    if (verifier != _verifier) {
        delete _verifier;
        _verifier = verifier;
    }
}

void SefoSignatureFilter::_setMessageAccumulator(CryptoPP::PK_MessageAccumulator* accumulator) noexcept {
    if (accumulator != _messageAccumulator) {
        delete _messageAccumulator;
        _messageAccumulator = accumulator;
    }
}

void SefoSignatureFilter::_newSignatureAccumulator(const char* clazzName) {
    _setMessageAccumulator(nullptr);
    CryptoPP::PK_MessageAccumulator* accumulator = nullptr;
    try {
        accumulator = _signer->NewSignatureAccumulator(_randomPool);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(clazzName, __LINE__, e);
    } catch (const CryptoPP::Exception& e) {
        throw sefo::_rt::SefoStdException(clazzName, __LINE__,
                                          sefo::crypto::_filter::impl::SefoFilterUtility::toExceptionMessage(e));
    }
    if (accumulator == nullptr) {
        throw sefo::_rt::SefoStdException(clazzName, __LINE__, std::bad_alloc());
    }
    _setMessageAccumulator(accumulator);
}

void SefoSignatureFilter::_newVerificationAccumulator(const char* clazzName) {
    _setMessageAccumulator(nullptr);
    CryptoPP::PK_MessageAccumulator* accumulator = nullptr;
    try {
        accumulator = _verifier->NewVerificationAccumulator();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(clazzName, __LINE__, e);
    } catch (const CryptoPP::Exception& e) {
        throw sefo::_rt::SefoStdException(clazzName, __LINE__,
                                          sefo::crypto::_filter::impl::SefoFilterUtility::toExceptionMessage(e));
    }
    if (accumulator == nullptr) {
        throw sefo::_rt::SefoStdException(clazzName, __LINE__, std::bad_alloc());
    }
    _setMessageAccumulator(accumulator);
}

void SefoSignatureFilter::_checkMessageAccumulator() const {
    if (_messageAccumulator == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__,
                                                   "No message accumulator (any object for making digest) is loaded.");
    }
}

void SefoSignatureFilter::_checkSigner() const {
    if (_signer == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
}

void SefoSignatureFilter::_checkVerifier() const {
    if (_verifier == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
}

void SefoSignatureFilter::_throwTranslated(const CryptoPP::Exception& e, int line) {
    const std::string message = sefo::crypto::_filter::impl::SefoFilterUtility::toExceptionMessage(e);
    const CryptoPP::Exception::ErrorType kind = e.GetErrorType();
    if (kind == CryptoPP::Exception::DATA_INTEGRITY_CHECK_FAILED || kind == CryptoPP::Exception::INVALID_DATA_FORMAT) {
        throw sefo::security::SefoSignatureException(CLAZZ, line, message);
    }
    throw sefo::_rt::SefoStdException(CLAZZ, line, message);
}

void SefoSignatureFilter::update(const void* data, uint64_t length) {
    _checkMessageAccumulator();
    if (length == 0) {
        return;
    }
    if (data == nullptr) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "The given data is null.");
    }
    try {
        _messageAccumulator->Update(static_cast<const CryptoPP::byte*>(data), static_cast<size_t>(length));
    } catch (const CryptoPP::Exception& e) {
        _throwTranslated(e, __LINE__);
    }
}

uint64_t SefoSignatureFilter::sign(void* buffer, uint64_t length) {
    _checkMessageAccumulator();
    _checkSigner();
    if (_signer->MaxSignatureLength(0) > length) {
        throw sefo::security::SefoSignatureException(CLAZZ, __LINE__, "Insufficient length signature buffer.");
    }
    if (buffer == nullptr) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "The given signature buffer is null.");
    }
    // Sign consumes the accumulator, whether it succeeds or throws.
    CryptoPP::PK_MessageAccumulator* accumulator = _messageAccumulator;
    _messageAccumulator = nullptr;
    try {
        return _signer->Sign(_randomPool, accumulator, static_cast<CryptoPP::byte*>(buffer));
    } catch (const CryptoPP::Exception& e) {
        _throwTranslated(e, __LINE__);
    }
}

bool SefoSignatureFilter::verify(const void* signature, uint64_t length) {
    _checkMessageAccumulator();
    _checkVerifier();
    if (signature == nullptr && length != 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "The given signature is null.");
    }
    std::unique_ptr<CryptoPP::PK_MessageAccumulator> accumulator(_messageAccumulator);
    _messageAccumulator = nullptr;
    try {
        // The library reads only the first bytes of an over-long signature
        // and pads a short Ed25519 one with zeros; anything but the exact
        // length is a malformed signature.
        const size_t expected = _verifier->SignatureLength();
        if (expected != 0 && length != expected) {
            throw signatureLengthError(*_verifier);
        }
        _verifier->InputSignature(*accumulator, static_cast<const CryptoPP::byte*>(signature),
                                  static_cast<size_t>(length));
        // Verify consumes the accumulator, whether it succeeds or throws.
        return _verifier->Verify(accumulator.release());
    } catch (const CryptoPP::Exception& e) {
        _throwTranslated(e, __LINE__);
    }
}

SefoSignatureFilter::EncodedKey::EncodedKey(const sefo::security::key::SefoKey& key) {
    std::unique_ptr<sefo::security::key::SefoKey> copy(key.createClone());
    if (!copy) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    _bytes = sefo::security::key::_factory::SefoKeyUtility::getEncoded(*copy, &_length);
}

SefoSignatureFilter::EncodedKey::~EncodedKey() {
    if (_bytes != nullptr) {
        OPENSSL_cleanse(_bytes, _length);
        std::free(_bytes);
    }
}

}  // namespace sefo::security::_filter
