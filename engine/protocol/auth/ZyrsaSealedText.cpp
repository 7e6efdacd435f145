#include "engine/protocol/auth/ZyrsaSealedText.h"

#include <memory>

#include "engine/protocol/auth/ZyrsaAuthToken.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsUtility.h"
#include "sefo/crypto/SefoCipher.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"
#include "sefo/security/base/SefoSecretKey.h"

namespace _zyr::auth::token {

namespace {
constexpr const char* CLAZZ = "_zyr::auth::token::ZyrsaSealedText";
constexpr const char* TRANSFORMATION = "AES/CBC/PKCS5Padding";
constexpr const char* KEY_ALGORITHM = "AES";

std::unique_ptr<sefo::crypto::SefoCipher> makeCipher(int mode, const uint8_t* key, const uint8_t* iv) {
    std::unique_ptr<sefo::crypto::SefoCipher> cipher(sefo::crypto::SefoCipher::createInstance(TRANSFORMATION));
    const sefo::crypto::key::SefoSecretKey secret(key, ZyrsaSealedText::KEY_LENGTH_, KEY_ALGORITHM);
    cipher->init(mode, secret, iv, ZyrsaSealedText::BLOCK_LENGTH_);
    return cipher;
}

// Runs a cipher step; whatever the cipher refuses (a key, a padding, a
// length) surfaces as one SefoGeneralSecurityException carrying the reason.
template <class F>
auto cipherStep(int line, F&& step) {
    try {
        return step();
    } catch (const sefo::security::SefoGeneralSecurityException&) {
        throw;
    } catch (const sefo::_rt::SefoException& e) {
        throw sefo::security::SefoGeneralSecurityException(CLAZZ, line, &e);
    }
}
}  // namespace

void ZyrsaSealedText::seal(const uint8_t* key, const uint8_t* text, size_t textLength) {
    ZyrsaTokenBytes out(textLength + 2 * BLOCK_LENGTH_, 0);
    _zyr::security::ZyrsUtility::generateRandomBytes(out.data(), BLOCK_LENGTH_);
    const size_t written = cipherStep(__LINE__, [&] {
        auto cipher = makeCipher(sefo::crypto::SefoCipher::ENCRYPT_MODE, key, out.data());
        uint8_t* body = out.data() + BLOCK_LENGTH_;
        const size_t room = out.size() - BLOCK_LENGTH_;
        const size_t n = textLength == 0 ? 0 : static_cast<size_t>(cipher->update(text, textLength, body, room));
        return n + static_cast<size_t>(cipher->doFinal(nullptr, 0, body + n, room - n));
    });
    out.resize(BLOCK_LENGTH_ + written);

    ZyrsaTokenBytes newNonce(NONCE_LENGTH_);
    _zyr::security::ZyrsUtility::generateRandomBytes(newNonce.data(), newNonce.size());
    ZyrsaTokenBytes newDigest(ZyrsaAuthToken::DIGEST_LENGTH_);
    _zyr::security::ZyrsUtility::calculateDigestThreeByteArrays(ZyrsaAuthToken::DIGEST_ALGORITHM_, newNonce.data(),
                                                                newNonce.size(), key, KEY_LENGTH_, text, textLength,
                                                                newDigest.data(), newDigest.size());
    encrypted.swap(out);
    nonce.swap(newNonce);
    digest.swap(newDigest);
}

bool ZyrsaSealedText::open(const uint8_t* key, ZyrsaTokenBytes& plain) const {
    if (encrypted.size() < BLOCK_LENGTH_) throw sefo::security::SefoGeneralSecurityException(CLAZZ, __LINE__);
    ZyrsaTokenBytes out(encrypted.size(), 0);
    const size_t written = cipherStep(__LINE__, [&] {
        auto cipher = makeCipher(sefo::crypto::SefoCipher::DECRYPT_MODE, key, encrypted.data());
        const size_t bodyLength = encrypted.size() - BLOCK_LENGTH_;
        const size_t n = bodyLength == 0 ? 0
                                         : static_cast<size_t>(cipher->update(encrypted.data() + BLOCK_LENGTH_,
                                                                              bodyLength, out.data(), out.size()));
        return n + static_cast<size_t>(cipher->doFinal(nullptr, 0, out.data() + n, out.size() - n));
    });
    out.resize(written);
    const bool genuine = _zyr::security::ZyrsUtility::verifyDigestThreeByteArrays(
        ZyrsaAuthToken::DIGEST_ALGORITHM_, bytesOf(nonce), nonce.size(), key, KEY_LENGTH_, out.data(), out.size(),
        digest.data(), digest.size());
    if (!genuine) {
        wipeBytes(out);
        wipeBytes(plain);
        return false;
    }
    plain.swap(out);
    return true;
}

void ZyrsaSealedText::clear() noexcept {
    wipeBytes(encrypted);
    wipeBytes(nonce);
    wipeBytes(digest);
}

}  // namespace _zyr::auth::token
