/*
 * Reads PuTTY private key files of versions 2 and 3 into an OpenSSL key. A version's load makes
 * the object and hands it to _loadAs, which runs _prase: the lines fill the fields, the version's
 * _deriveKeys makes the cipher and MAC keys, the private part is decrypted and the MAC checked,
 * and then the two binary blobs are parsed and the key is built. The steps pass their results on
 * through the object's fields, so each relies on the ones before it.
 */
#include "client/sites-and-keys/keys/VeskPuttyPrivateKey.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <QDebug>
#include <QStringList>
#include <QIODevice>
#include <QTextStream>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "client/sites-and-keys/keys/VeskKeyHelpers.h"
#include "client/sites-and-keys/keys/VeskSshFields.h"
#include "client/sites-and-keys/keys/VeskSshWire.h"
#include "client/shell/VeskUtility.h"

namespace {

// Hashed ahead of the passphrase to make version 2's MAC key. It is an array and not a pointer so
// that sizeof counts it: 31 bytes with the NUL, 30 hashed.
const char V2_MAC_LABEL[] = "putty-private-key-file-mac-key";

// The callers pass fixed words only, so nothing from the key file or the passphrase gets into the
// log.
void logPutty(const char* family, const char* step, const char* reason) {
    qDebug("kob::pki::%s::%s skipped [%s].", family, step, reason);
}

}  // namespace

// QByteArray shares its data between copies; detaching gives this object a buffer of its own,
// which the destructor can wipe without depending on the caller's.
VeskPuttyPrivateKey::VeskPuttyPrivateKey(const QByteArray& text, const QString& marker) : text_(text), marker_(marker) {
    text_.detach();
}

// The private part is held three times, in the file's text, as joined Base64 and decoded, so all
// of them are wiped.
VeskPuttyPrivateKey::~VeskPuttyPrivateKey() {
    for (QByteArray* field : {&text_, &privateBase64_, &privateBlob_, &publicBase64_, &publicBlob_, &mac_}) {
        vesk_key_helpers::wipe(*field);
    }
}

// Splits "Encryption: none" into header and trimmed value. Exactly one colon is allowed, so values
// that may hold one, like the comment, are read elsewhere. On failure *value stays as it was.
bool VeskPuttyPrivateKey::_takeValue(const QString& line, const QString& header, QString* value) {
    const QStringList parts = line.split(':');
    if (parts.size() != 2) {
        logPutty("puttyprivkey", "take_val", "no_separator");
        return false;
    }
    if (parts[0].compare(header, Qt::CaseInsensitive) != 0) {
        logPutty("puttyprivkey", "take_val", "unexpected_header");
        return false;
    }
    const QString v = parts[1].trimmed();
    if (v.isEmpty()) {
        logPutty("puttyprivkey", "take_val", "value_empty");
        return false;
    }
    *value = v;
    return true;
}

// Text that is no number, is negative or does not fit 32 bits gives 0, with no way to tell it from
// a written 0.
uint32_t VeskPuttyPrivateKey::_number(const QString& value) {
    bool ok = false;
    const uint32_t n = value.toUInt(&ok, 10);
    return ok ? n : 0;
}

bool VeskPuttyPrivateKey::_loadKeyType(const QString& line) {
    // The search begins behind the marker, so the colon found is the one ahead of the key type.
    // The type is kept in its written case, since the MAC covers it and the blob's own type must
    // equal it.
    const int colon = line.indexOf(':', line.indexOf(marker_) + marker_.size());
    if (colon < 0) {
        logPutty("puttyprivkey", "load_key_type", "no_separator");
        return false;
    }
    keyType_ = VeskUtility::sliced(line, colon + 1).trimmed();
    sawKeyType_ = true;
    return true;
}

bool VeskPuttyPrivateKey::_loadEncryption(const QString& line) {
    QString value;
    if (!_takeValue(line, QStringLiteral("Encryption"), &value)) return false;
    if (value.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        cipher_ = CIPHER_NONE;
    } else if (value.compare(QLatin1String("aes256-cbc"), Qt::CaseInsensitive) == 0) {
        cipher_ = CIPHER_AES256_CBC;
    } else {
        logPutty("puttyprivkey", "load_encryption", "unknown_param");
        return false;
    }
    // Kept as written, not as the cipher's enum, because _verifyMac hashes this text: "AES256-CBC"
    // is recognised, but must be hashed in capitals.
    encryption_ = value;
    return true;
}

bool VeskPuttyPrivateKey::_loadComment(const QString& line) {
    const int colon = line.indexOf(':');
    if (colon < 0) {
        logPutty("puttyprivkey", "load_comment", "no_separator");
        return false;
    }
    QString rest = VeskUtility::sliced(line, colon + 1);
    // Just one space belongs to the separator. Any further ones are part of the comment, and the
    // MAC covers them: trimming the text would make a good file fail. Colons stay too, so
    // "Comment: me: home" gives "me: home".
    if (rest.startsWith(' ')) rest = VeskUtility::sliced(rest, 1);
    comment_ = rest;
    return true;
}

// Text that is no number counts as 0 and does not fail here. _prase refuses the file later: a
// count of 0 decodes no blob, and a negative one never reaches 0.
bool VeskPuttyPrivateKey::_loadLineCount(const QString& line, const char* header, int32_t* count) {
    QString value;
    if (!_takeValue(line, QString::fromLatin1(header), &value)) return false;
    bool ok = false;
    const int n = value.toInt(&ok, 10);
    *count = ok ? n : 0;
    return true;
}

// Takes one line, with the two counters as its state. While a counter is above 0 the line is key
// data, whatever it looks like, and so this is tested ahead of the headers. After "Public-Lines:
// 2" the next two lines are joined, and the second brings the counter to 0 and decodes them as one
// text.
bool VeskPuttyPrivateKey::_justLoadLine(const QString& line) {
    if (publicLinesLeft_ > 0) {
        publicBase64_.append(line.trimmed().toLatin1());
        if (--publicLinesLeft_ == 0) publicBlob_ = QByteArray::fromBase64(publicBase64_);
        return true;
    }
    if (privateLinesLeft_ > 0) {
        privateBase64_.append(line.trimmed().toLatin1());
        if (--privateLinesLeft_ == 0) privateBlob_ = QByteArray::fromBase64(privateBase64_);
        return true;
    }
    if (line.startsWith(marker_)) return _loadKeyType(line);
    if (line.startsWith(QLatin1String("Encryption"))) return _loadEncryption(line);
    if (line.startsWith(QLatin1String("Comment"))) return _loadComment(line);
    if (line.startsWith(QLatin1String("Public-Lines"))) {
        publicCounted_ = true;
        return _loadLineCount(line, "Public-Lines", &publicLinesLeft_);
    }
    if (line.startsWith(QLatin1String("Private-Lines"))) {
        privateCounted_ = true;
        return _loadLineCount(line, "Private-Lines", &privateLinesLeft_);
    }
    // The text is kept beside the decoded bytes so that _prase can tell a file without a MAC line
    // from one whose MAC does not match.
    if (line.startsWith(QLatin1String("Private-MAC"))) {
        if (!_takeValue(line, QStringLiteral("Private-MAC"), &macText_)) return false;
        mac_ = QByteArray::fromHex(macText_.toLatin1());
        return true;
    }
    return true;  // lines the format does not name
}

// Builds the MAC's input from the key type, the encryption, the comment, the public blob and the
// decrypted private part, each behind its length. The order and the exact bytes have to match what
// the file's writer hashed, so this needs the fields as they stood in the file.
bool VeskPuttyPrivateKey::_verifyMac(const VeskSecretBytes& macKey, const unsigned char* plain,
                                     size_t plainLength) const {
    QByteArray input;
    vesk_ssh_wire::putString(input, keyType_.toUtf8());
    vesk_ssh_wire::putString(input, encryption_.toUtf8());
    vesk_ssh_wire::putString(input, comment_.toUtf8());
    vesk_ssh_wire::putString(input, publicBlob_);
    // The same layout as putString, written by hand because the private part is a plain pointer
    // and a length.
    vesk_ssh_wire::putUint32(input, quint32(plainLength));
    input.append(reinterpret_cast<const char*>(plain), qsizetype(plainLength));
    // Room for either digest. computedLength then says 20 for SHA-1 or 32 for SHA-256, and the
    // file's MAC must have that very size before its bytes are compared, so a shortened MAC does
    // not pass and is not read beyond its end.
    unsigned char computed[EVP_MAX_MD_SIZE];
    unsigned int computedLength = 0;
    // An unencrypted version 3 file has an empty MAC key. HMAC then gets a valid pointer with
    // length 0 instead of a null one.
    static const unsigned char noKey = 0;
    const bool ok = HMAC(_macIsSha256() ? EVP_sha256() : EVP_sha1(), macKey.empty() ? &noKey : macKey.data(),
                         int(macKey.size()), reinterpret_cast<const unsigned char*>(input.constData()),
                         size_t(input.size()), computed, &computedLength) != nullptr;
    // The input holds the private key in the clear, so it is wiped before the result is returned.
    OPENSSL_cleanse(input.data(), size_t(input.size()));
    // Compared in constant time: for an encrypted file a mismatch is how a
    // wrong passphrase shows.
    return ok && mac_.size() == int(computedLength) && CRYPTO_memcmp(computed, mac_.constData(), computedLength) == 0;
}

// The passphrase and the callback come into play only when the file names a cipher. The object is
// meant for one run: the line counters, the joined Base64 and the seen flags are not reset here.
bool VeskPuttyPrivateKey::_prase(const char* passphrase, PassphraseCallback callback, void* userData) {
    const char* family = _macIsSha256() ? "putty3privkey" : "putty2privkey";
    QTextStream stream(&text_, QIODevice::ReadOnly);
    while (!stream.atEnd()) {
        if (!_justLoadLine(stream.readLine())) {
            logPutty(family, "parse", "load_line_failed");
            return false;
        }
    }
    // A file cut off inside a key body leaves its counter above 0, and one without a count line
    // leaves its flag unset. Past this point both blobs are known to hold something.
    if (!sawKeyType_ || !publicCounted_ || !privateCounted_ || publicLinesLeft_ != 0 || privateLinesLeft_ != 0 ||
        publicBlob_.isEmpty() || privateBlob_.isEmpty()) {
        logPutty(family, "parse", "incomplete_key");
        return false;
    }
    if (macText_.isEmpty()) {
        logPutty(family, "parse", "mac_not_found");
        return false;
    }
    VeskSecretBytes secret;
    if (cipher_ != CIPHER_NONE) {
        if (!_obtainPassphrase(passphrase, callback, userData, secret)) return false;
    } else {
        // One byte that stands for an empty passphrase: version 2 runs strlen over it, since it
        // makes a MAC key for unencrypted files too.
        secret.resize(1);
    }
    VeskSecretBytes material, macKey;
    if (!_deriveKeys(secret.chars(), material, macKey)) {
        logPutty(family, "putty_decrypt", "key_creation_failed");
        return false;
    }
    // Both branches leave a buffer that std::free takes, so one wipe and one free at the end serve
    // either case.
    unsigned char* plain = nullptr;
    size_t plainLength = 0;
    if (cipher_ != CIPHER_NONE) {
        plain = _decryptWithMaterial(reinterpret_cast<const unsigned char*>(privateBlob_.constData()),
                                     size_t(privateBlob_.size()), cipher_, material, true, &plainLength);
    } else {
        plainLength = size_t(privateBlob_.size());
        plain = static_cast<unsigned char*>(std::malloc(plainLength));
        if (plain != nullptr) std::memcpy(plain, privateBlob_.constData(), plainLength);
    }
    if (plain == nullptr) {
        logPutty("puttyprivkey", "parse_bin_privkey", "input_key_null_or_empty");
        return false;
    }
    // The MAC comes before any parsing. With a wrong passphrase the decrypted bytes are noise, and
    // the parsers should not be given those.
    bool ok = _verifyMac(macKey, plain, plainLength);
    if (!ok) logPutty(family, "parse", "mac_mismatch");
    // Each step runs only if the ones before it succeeded: the key is built from the public
    // numbers and the private ones together. The buffer is wiped and freed below whatever the
    // outcome.
    ok = ok && _parseDecodedPublicKey() && _parseDecodedPrivateKey(plain, plainLength) && _createKeyFromParams();
    OPENSSL_cleanse(plain, plainLength);
    std::free(plain);
    return ok;
}

bool VeskPuttyPrivateKey::_parseDecodedPublicKey() {
    VeskSshCursor cursor(reinterpret_cast<unsigned char*>(publicBlob_.data()), uint64_t(publicBlob_.size()));
    VeskSshField type;
    // The blob repeats the key type in its first field. It must equal the header's, because that
    // header decides how the remaining fields are read.
    if (!cursor.string(type) || QString::fromUtf8(type.text()) != keyType_) {
        logPutty("puttyprivkey", "parse_bin_pubkey", "key_type_unexpected");
        return false;
    }
    VeskSshField a, b;
    if (keyType_.compare(QLatin1String("ssh-rsa"), Qt::CaseInsensitive) == 0) {
        if (!cursor.string(a) || !cursor.string(b)) {
            logPutty("puttyprivkey", "parse_bin_rsa_pubkey", "take_val_failed");
            return false;
        }
        // SSH order: the exponent comes first, then the modulus.
        _setPublicExponent(a.bytes(), a.length());
        _setModulus(b.bytes(), b.length());
        return true;
    }
    if (keyType_.startsWith(QLatin1String("ecdsa-sha2-nistp"), Qt::CaseInsensitive)) {
        if (!cursor.string(a) || !cursor.string(b)) {
            logPutty("puttyprivkey", "parse_bin_ecdsa_pubkey", "take_val_failed");
            return false;
        }
        // The curve name, without the "ecdsa-sha2-" in front, and then the public point.
        _setECDSACurveName(QString::fromLatin1(a.text()));
        _setECDSAPublicCurvePoint(b.bytes(), b.length());
        return true;
    }
    if (keyType_.compare(QLatin1String("ssh-ed25519"), Qt::CaseInsensitive) == 0) {
        if (!cursor.string(a)) {
            logPutty("puttyprivkey", "parse_bin_eddsa_pubkey", "take_val_failed");
            return false;
        }
        _setEdDSAPublicExponent(a.bytes(), a.length());
        return true;
    }
    logPutty("puttyprivkey", "parse_bin_pubkey", "unknown_key_type");
    return false;
}

// Reads the private fields in the order the key type sets. Bytes behind the last field are left
// alone, as an encrypted part is filled up to whole 16-byte AES blocks: an Ed25519 secret takes
// 4+32 = 36 bytes and is stored in 48.
bool VeskPuttyPrivateKey::_parseDecodedPrivateKey(const unsigned char* plain, size_t plainLength) {
    VeskSshCursor cursor(const_cast<unsigned char*>(plain), plainLength);
    if (keyType_ == QLatin1String("ssh-rsa")) {
        // The last one is the inverse of q modulo p: with p = 11 and q = 3 it would be 4, as 3*4 =
        // 12 leaves 1. All four are read before the first is set, so a short blob sets none of
        // them.
        VeskSshField d, p, q, iqmp;
        if (!cursor.string(d) || !cursor.string(p) || !cursor.string(q) || !cursor.string(iqmp)) {
            logPutty("puttyprivkey", "parse_bin_rsa_privkey", "take_val_failed");
            return false;
        }
        _setPrivateExponent(d.bytes(), d.length());
        _setPrimeNumberP(p.bytes(), p.length());
        _setPrimeNumberQ(q.bytes(), q.length());
        _setInverseQModP(iqmp.bytes(), iqmp.length());
        return true;
    }
    // The other key types have a single private field.
    VeskSshField secret;
    if (!cursor.string(secret)) {
        logPutty("puttyprivkey", "parse_bin_privkey", "take_val_failed");
        return false;
    }
    if (keyType_.startsWith(QLatin1String("ecdsa-sha2-nistp"))) {
        _setECDSAPrivateExponent(secret.bytes(), secret.length());
        return true;
    }
    if (keyType_ == QLatin1String("ssh-ed25519")) {
        _setEdDSAPrivateExponent(secret.bytes(), secret.length());
        return true;
    }
    logPutty("puttyprivkey", "parse_bin_privkey", "unknown_key_type");
    return false;
}

bool VeskPuttyPrivateKey::_createKeyFromParams() {
    EVP_PKEY* key = nullptr;
    // The parsers go by the prefix "ecdsa-sha2-nistp", while here the curve must be one of three.
    // A name like "ecdsa-sha2-nistp224" gets this far, leaves key null and is refused.
    if (keyType_ == QLatin1String("ssh-rsa")) {
        key = _createRSAFromMpIntParams();
    } else if (keyType_ == QLatin1String("ecdsa-sha2-nistp256") || keyType_ == QLatin1String("ecdsa-sha2-nistp384") ||
               keyType_ == QLatin1String("ecdsa-sha2-nistp521")) {
        key = _createECDSAFromParams();
    } else if (keyType_ == QLatin1String("ssh-ed25519")) {
        key = _createEdDSAFromParams();
    }
    if (key == nullptr) {
        logPutty("puttyprivkey", "create_key_from_params", "create_failed");
        return false;
    }
    _setKey(key);
    return true;
}

// Owns the object while it parses: on failure it is destroyed, which wipes its fields, and on
// success release hands it to the caller, who has to delete it.
VeskPrivateKey* VeskPuttyPrivateKey::_loadAs(std::unique_ptr<VeskPuttyPrivateKey> key, const char* family,
                                             const char* passphrase, PassphraseCallback callback, void* userData) {
    if (!key->_prase(passphrase, callback, userData)) {
        logPutty(family, "load", "parse_failed");
        return nullptr;
    }
    return key.release();
}

// ---- Version 2

VeskPuttyVersion2PrivateKey::VeskPuttyVersion2PrivateKey(const QByteArray& text)
    : VeskPuttyPrivateKey(text, PUTTY2_MARKER_) {}

VeskPrivateKey* VeskPuttyVersion2PrivateKey::load(const QByteArray& text, const char* passphrase,
                                                  PassphraseCallback callback, void* userData) {
    return _loadAs(std::make_unique<VeskPuttyVersion2PrivateKey>(text), "putty2privkey", passphrase, callback,
                   userData);
}

// The MAC key is the SHA-1 of the label followed by the passphrase, 20 bytes, and is made with or
// without a cipher. The material is filled only for an encrypted file. The passphrase must end in
// a NUL, as strlen measures it.
bool VeskPuttyVersion2PrivateKey::_deriveKeys(const char* passphrase, VeskSecretBytes& material,
                                              VeskSecretBytes& macKey) {
    if (cipher_ != CIPHER_NONE &&
        !_deriveMaterial(passphrase, KDF_PUTTY2, nullptr, 0, 0, ARGON2_UNSET, 0, 0, material)) {
        return false;
    }
    macKey.resize(SHA_DIGEST_LENGTH);
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    unsigned int n = 0;
    // The chain stops at the first call that fails, and a context that could not be made skips
    // them all; EVP_MD_CTX_free accepts null, so one free covers each case.
    const bool ok = md != nullptr && !macKey.empty() && EVP_DigestInit_ex(md, EVP_sha1(), nullptr) == 1 &&
                    EVP_DigestUpdate(md, V2_MAC_LABEL, sizeof(V2_MAC_LABEL) - 1) == 1 &&
                    EVP_DigestUpdate(md, passphrase, std::strlen(passphrase)) == 1 &&
                    EVP_DigestFinal_ex(md, macKey.data(), &n) == 1;
    EVP_MD_CTX_free(md);
    return ok;
}

// ---- Version 3

VeskPuttyVersion3PrivateKey::VeskPuttyVersion3PrivateKey(const QByteArray& text)
    : VeskPuttyPrivateKey(text, PUTTY3_MARKER_) {}

VeskPrivateKey* VeskPuttyVersion3PrivateKey::load(const QByteArray& text, const char* passphrase,
                                                  PassphraseCallback callback, void* userData) {
    return _loadAs(std::make_unique<VeskPuttyVersion3PrivateKey>(text), "putty3privkey", passphrase, callback,
                   userData);
}

// Tries version 3's own headers first and leaves the other lines to the base. That is harmless
// within a key body: each of these headers has a '-', which standard Base64 does not use, so no
// line of key data is taken for one.
bool VeskPuttyVersion3PrivateKey::_justLoadLine(const QString& line) {
    QString value;
    if (line.startsWith(QLatin1String("Key-Derivation"))) {
        if (!_takeValue(line, QStringLiteral("Key-Derivation"), &value)) return false;
        // The position is the value stored, and it is Argon2's own type number: 0 for Argon2d, 1
        // for Argon2i, 2 for Argon2id. The order must stay. Whole names are compared, so
        // "Argon2id" does not match at "Argon2i".
        const QStringList names = {QStringLiteral("Argon2d"), QStringLiteral("Argon2i"), QStringLiteral("Argon2id")};
        for (int i = 0; i < names.size(); ++i) {
            if (value.compare(names[i], Qt::CaseInsensitive) == 0) {
                argon2Flavour_ = i;
                return true;
            }
        }
        logPutty("putty3privkey", "load_kdf", "unknown_kf");
        return false;
    }
    struct Number {
        const char* header;
        uint32_t* field;
    };
    // Pairs each numeric header with the member it fills, so a further number needs just one more
    // entry.
    for (const Number& n : {Number{"Argon2-Memory", &argon2Memory_}, Number{"Argon2-Passes", &argon2Passes_},
                            Number{"Argon2-Parallelism", &argon2Parallelism_}}) {
        if (line.startsWith(QLatin1String(n.header))) {
            if (!_takeValue(line, QString::fromLatin1(n.header), &value)) return false;
            *n.field = _number(value);
            return true;
        }
    }
    if (line.startsWith(QLatin1String("Argon2-Salt"))) {
        if (!_takeValue(line, QStringLiteral("Argon2-Salt"), &value)) return false;
        // The salt is written in hexadecimal, two digits a byte: "0a1b" becomes the bytes 0x0a and
        // 0x1b.
        argon2Salt_ = QByteArray::fromHex(value.toLatin1());
        return true;
    }
    return VeskPuttyPrivateKey::_justLoadLine(line);
}

bool VeskPuttyVersion3PrivateKey::_deriveKeys(const char* passphrase, VeskSecretBytes& material,
                                              VeskSecretBytes& macKey) {
    macKey.clear();
    if (cipher_ == CIPHER_NONE) return true;  // the MAC key is empty
    // An encrypted file whose Key-Derivation line never set a flavour stops here, before the
    // costly derivation.
    if (argon2Flavour_ == ARGON2_UNSET) {
        logPutty("putty3privkey", "putty_decrypt", "no_mac_key");
        return false;
    }
    // One Argon2 run gives the cipher key, the IV and the MAC key.
    if (!_deriveMaterial(passphrase, KDF_PUTTY3, reinterpret_cast<const unsigned char*>(argon2Salt_.constData()),
                         size_t(argon2Salt_.size()), argon2Passes_, argon2Flavour_, argon2Memory_, argon2Parallelism_,
                         material)) {
        return false;
    }
    // The material starts with 32 bytes of AES-256 key and 16 of IV, so the MAC key begins at
    // 32+16 = 48 and ends at 80. The material must be at least that long.
    macKey.assign(material.data() + 48, 32);
    // The size shows whether the copy was really made, so a MAC key that came out short fails here
    // and not as a MAC mismatch.
    return macKey.size() == 32;
}
