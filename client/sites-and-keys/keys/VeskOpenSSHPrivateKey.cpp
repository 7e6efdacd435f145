#include "client/sites-and-keys/keys/VeskOpenSSHPrivateKey.h"

#include <openssl/crypto.h>

#include <QDebug>
#include <QIODevice>
#include <QTextStream>
#include <cstdlib>
#include <memory>

#include "client/sites-and-keys/keys/VeskPublicKey.h"
#include "client/sites-and-keys/keys/VeskSshFields.h"

namespace {

void logOpenssh(const char* step, const char* reason) {
    qDebug("kob::pki::opensshprivkey::%s skipped [%s].", step, reason);
}

struct OpensshPlain {
    unsigned char* bytes = nullptr;
    size_t length = 0;
    ~OpensshPlain() {
        if (bytes != nullptr) {
            OPENSSL_cleanse(bytes, length);
            std::free(bytes);
        }
    }
};

}  // namespace

VeskOpenSSHPrivateKey::VeskOpenSSHPrivateKey(const QByteArray& decodedBody) : decodedBody_(decodedBody) {
    decodedBody_.detach();
}

VeskOpenSSHPrivateKey::~VeskOpenSSHPrivateKey() {
    _m_destruct();
}

void VeskOpenSSHPrivateKey::_m_destruct() {
    if (!decodedBody_.isEmpty()) OPENSSL_cleanse(decodedBody_.data(), size_t(decodedBody_.size()));
    decodedBody_.clear();
    salt_.clear();
    cipher_ = CIPHER_NONE;
    rounds_ = 0;
}

bool VeskOpenSSHPrivateKey::_decodeArmour(const QByteArray& text, QByteArray& body) {
    QByteArray copy = text;
    QTextStream stream(&copy, QIODevice::ReadOnly);
    QString line;
    while (!stream.atEnd() && line.isEmpty()) line = stream.readLine();
    if (line.compare(OPENSSH_BEGIN_LINE_, Qt::CaseInsensitive) != 0) {
        logOpenssh("load", "unexpected_header");
        return false;
    }
    QByteArray collected;
    bool footer = false;
    while (!stream.atEnd()) {
        line = stream.readLine();
        if (line.isEmpty()) continue;
        if (line.compare(OPENSSH_END_LINE_, Qt::CaseInsensitive) == 0) {
            footer = true;
            break;
        }
        collected.append(line.toLatin1()).append('\n');
    }
    if (!footer) {
        logOpenssh("load", "footer_not_found");
        return false;
    }
    body = QByteArray::fromBase64(collected);
    return true;
}

bool VeskOpenSSHPrivateKey::isReadableEncrypted(const QByteArray& text) {
    QByteArray body;
    if (!_decodeArmour(text, body)) return false;
    VeskOpenSSHPrivateKey key(body);
    OPENSSL_cleanse(body.data(), size_t(body.size()));
    VeskSshField publicKey, privateSection;
    return key._parseHeader(publicKey, privateSection) && key.cipher_ != CIPHER_NONE;
}

VeskPrivateKey* VeskOpenSSHPrivateKey::load(const QByteArray& text, const char* passphrase, PassphraseCallback callback,
                                            void* userData) {
    QByteArray body;
    if (!_decodeArmour(text, body)) return nullptr;
    auto* key = new VeskOpenSSHPrivateKey(body);
    OPENSSL_cleanse(body.data(), size_t(body.size()));
    if (!key->_prase(passphrase, callback, userData)) {
        delete key;
        return nullptr;
    }
    return key;
}

bool VeskOpenSSHPrivateKey::_parseHeader(VeskSshField& publicKey, VeskSshField& privateSection) {
    VeskSshCursor cursor(reinterpret_cast<unsigned char*>(decodedBody_.data()), uint64_t(decodedBody_.size()));
    auto fail = [](const char* reason) {
        logOpenssh("parse", reason);
        return false;
    };
    VeskSshField magic, cipher, kdf, kdfOptions;
    if (!cursor.ntstring(magic)) return fail("openssk-key-v1_field_not_found");
    if (magic.text().compare("openssh-key-v1", Qt::CaseInsensitive) != 0) return fail("openssk-key-v1_unexpected_mark");
    if (!cursor.string(cipher)) return fail("cipher_not_found");
    const QByteArray cipherName = cipher.text().toLower();
    if (cipherName == "none") {
        cipher_ = CIPHER_NONE;
    } else if (cipherName == "aes256-cbc") {
        cipher_ = CIPHER_AES256_CBC;
    } else if (cipherName == "aes256-ctr") {
        cipher_ = CIPHER_AES256_CTR;
    } else {
        return fail("unknown_cipher");
    }
    if (!cursor.string(kdf)) return fail("kdf_not_found");
    const QByteArray kdfName = kdf.text().toLower();
    if (kdfName != "none" && kdfName != "bcrypt") return fail("unknown_kdf");
    kdf_ = kdfName == "bcrypt";
    if (!cursor.string(kdfOptions)) return fail("kdf_extopt_not_found");
    if (kdf_) {
        if (!_parseKDFOptions(const_cast<unsigned char*>(kdfOptions.bytes()), kdfOptions.length_)) {
            return fail("kdf_bcrypt_unexpected_extopt");
        }
        if (!derivationBounded(KDF_BCRYPT, rounds_, 0)) return fail("kdf_rounds_refused");
    } else if (kdfOptions.length_ != 0) {
        return fail("kdf_none_unexpected_extopt");
    }
    if (cipher_ != CIPHER_NONE && !kdf_) return fail("kdf_none_with_cipher");
    uint32_t keys = 0;
    if (!cursor.uint32(keys)) return fail("key_num_not_found");
    if (keys != 1) return fail("key_num_invalid");
    if (!cursor.string(publicKey)) return fail("pubkey_not_found");
    if (!cursor.string(privateSection)) return fail("privkey_not_found");
    // An encrypted section is whole cipher blocks (OpenSSH pads it so).
    if (cipher_ == CIPHER_AES256_CBC && privateSection.length_ % 16 != 0) return fail("privkey_not_blocks");
    return true;
}

bool VeskOpenSSHPrivateKey::_prase(const char* passphrase, PassphraseCallback callback, void* userData) {
    auto fail = [](const char* reason) {
        logOpenssh("parse", reason);
        return false;
    };
    VeskSshField publicKey, privateSection;
    if (!_parseHeader(publicKey, privateSection)) return false;
    if (cipher_ == CIPHER_NONE) {
        if (!_parsePrivateKeyPart(const_cast<unsigned char*>(privateSection.bytes()), privateSection.length_)) {
            return fail("privkey_load_failed");
        }
        return _publicKeyMatches(publicKey) || fail("pubkey_mismatch");
    }
    VeskSecretBytes secret;
    if (!_obtainPassphrase(passphrase, callback, userData, secret)) return fail("too_long_password");
    OpensshPlain plain;
    plain.bytes = _decrypt(privateSection.bytes(), privateSection.length_, secret.chars(), cipher_, KDF_BCRYPT,
                           reinterpret_cast<const unsigned char*>(salt_.constData()), size_t(salt_.size()), rounds_,
                           ARGON2_UNSET, 0, 0, true, &plain.length);
    if (plain.bytes == nullptr) return fail("decrypt_failed");
    if (!_parsePrivateKeyPart(plain.bytes, plain.length)) return fail("privkey_load_failed");
    return _publicKeyMatches(publicKey) || fail("pubkey_mismatch");
}

bool VeskOpenSSHPrivateKey::_publicKeyMatches(const VeskSshField& fileKey) const {
    // The file's public key must be the private key's own.
    const std::unique_ptr<VeskPublicKey> derived(publicKey());
    if (!derived) return false;
    const QByteArray blob = derived->rfc4253Blob();
    return !blob.isEmpty() && blob.size() == fileKey.length() &&
           CRYPTO_memcmp(blob.constData(), fileKey.bytes(), size_t(blob.size())) == 0;
}

bool VeskOpenSSHPrivateKey::_parseKDFOptions(unsigned char* bytes, uint64_t length) {
    if (bytes == nullptr) return false;
    VeskSshCursor cursor(bytes, length);
    VeskSshField salt;
    if (!cursor.string(salt) || !cursor.uint32(rounds_)) return false;
    salt_ = salt.text();
    return true;
}

bool VeskOpenSSHPrivateKey::_parsePrivateKeyPart(unsigned char* bytes, uint64_t length) {
    auto fail = [](const char* reason) {
        logOpenssh("parse_privkey", reason);
        return false;
    };
    if (bytes == nullptr || length == 0) return fail("invalid_arg");
    VeskSshCursor cursor(bytes, length);
    uint32_t check1 = 0, check2 = 0;
    if (!cursor.uint32(check1)) return fail("cannot_read_dummys1");
    if (!cursor.uint32(check2)) return fail("cannot_read_dummys2");
    if (check1 != check2) return fail("invalid_dummys");
    VeskSshField type;
    if (!cursor.string(type)) return fail("key_type_not_found");
    const QByteArray name = type.text().toLower();
    bool built = false;
    if (name == "ssh-rsa") {
        built = _parseRSAPrivateKeyPart(cursor);
    } else if (name == "ecdsa-sha2-nistp256" || name == "ecdsa-sha2-nistp384" || name == "ecdsa-sha2-nistp521") {
        built = _parseECDSAPrivateKeyPart(cursor);
    } else if (name == "ssh-ed25519") {
        built = _parseEdDSAPrivateKeyPart(cursor);
    } else {
        return fail("unknown_key_type");
    }
    if (!built) return false;
    // OpenSSH's own checks of the section's end: the comment, then the
    // padding bytes 1, 2, 3, ...
    VeskSshField comment;
    if (!cursor.string(comment)) return fail("comment_not_found");
    uint64_t left = cursor.left();
    const unsigned char* padding = bytes + (length - left);
    for (uint64_t i = 0; i < left; ++i) {
        if (padding[i] != static_cast<unsigned char>(i + 1)) return fail("invalid_padding");
    }
    return true;
}

bool VeskOpenSSHPrivateKey::_parseRSAPrivateKeyPart(VeskSshCursor& cursor) {
    using Setter = void (VeskPrivateKey::*)(const void*, int);
    struct Step {
        Setter set;
        const char* missing;
    };
    const Step steps[] = {{&VeskOpenSSHPrivateKey::_setModulus, "modulus_not_found"},
                          {&VeskOpenSSHPrivateKey::_setPublicExponent, "public_exponent_not_found"},
                          {&VeskOpenSSHPrivateKey::_setPrivateExponent, "private_exponent_not_found"},
                          {&VeskOpenSSHPrivateKey::_setInverseQModP, "inverse_q_mod_p_not_found"},
                          {&VeskOpenSSHPrivateKey::_setPrimeNumberP, "prime_p_not_found"},
                          {&VeskOpenSSHPrivateKey::_setPrimeNumberQ, "prime_q_not_found"}};
    for (const Step& step : steps) {
        VeskSshField field;
        if (!cursor.string(field)) {
            logOpenssh("parse_rsa_privkey", step.missing);
            return false;
        }
        (this->*step.set)(field.bytes(), field.length());
    }
    EVP_PKEY* key = _createRSAFromMpIntParams();
    if (key == nullptr) {
        logOpenssh("parse_rsa_privkey", "create_rsa_failed");
        return false;
    }
    _setKey(key);
    return true;
}

bool VeskOpenSSHPrivateKey::_parseECDSAPrivateKeyPart(VeskSshCursor& cursor) {
    VeskSshField curve, point, scalar;
    if (!cursor.string(curve)) {
        logOpenssh("parse_ecdsa_privkey", "curve_name_not_found");
        return false;
    }
    if (!cursor.string(point)) {
        logOpenssh("parse_ecdsa_privkey", "ec_point_not_found");
        return false;
    }
    if (!cursor.string(scalar)) {
        logOpenssh("parse_ecdsa_privkey", "priv_exp_not_found");
        return false;
    }
    _setECDSACurveName(QString::fromLatin1(curve.text()));
    _setECDSAPublicCurvePoint(point.bytes(), point.length());
    _setECDSAPrivateExponent(scalar.bytes(), scalar.length());
    EVP_PKEY* key = _createECDSAFromParams();
    if (key == nullptr) {
        logOpenssh("parse_ecdsa_privkey", "create_key_failed");
        return false;
    }
    _setKey(key);
    return true;
}

bool VeskOpenSSHPrivateKey::_parseEdDSAPrivateKeyPart(VeskSshCursor& cursor) {
    VeskSshField publicKey, privateKey;
    if (!cursor.string(publicKey)) {
        logOpenssh("parse_eddsa_privkey", "pub_exp_not_found");
        return false;
    }
    if (!cursor.string(privateKey) || privateKey.length() != 64) {
        logOpenssh("parse_eddsa_privkey", "priv_exp_not_found");
        return false;
    }
    _setEdDSAPublicExponent(publicKey.bytes(), publicKey.length());
    _setEdDSAPrivateExponent(privateKey.bytes(), privateKey.length());
    EVP_PKEY* key = _createEdDSAFromParams();
    if (key == nullptr) {
        logOpenssh("parse_eddsa_privkey", "create_key_failed");
        return false;
    }
    _setKey(key);
    return true;
}
