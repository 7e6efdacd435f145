#include "sefo/security/_pki/private-keys/SefoRawOpenSSHPrivateKey.h"
#include "sefo/security/_pki/credentials/SefoRawLineEnd.h"

#include <new>

#include "sefo/_std/log.h"
#include <openssl/crypto.h>

#include <cstdlib>

#include "sefo/_ssh/openssh_marshal.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawOpenSSHPrivateKey";
}

SefoRawOpenSSHPrivateKey* SefoRawOpenSSHPrivateKey::createInstance(const std::string& passphrase, int32_t loadMode) {
    try {
        return new SefoRawOpenSSHPrivateKey(passphrase, loadMode);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoRawOpenSSHPrivateKey::SefoRawOpenSSHPrivateKey(const std::string& passphrase, int32_t loadMode)
    : SefoRawBasePrivateKey(CLAZZ, BEGIN_LINE, passphrase, loadMode) {}

SefoRawOpenSSHPrivateKey::~SefoRawOpenSSHPrivateKey() {
    _releaseBuffer(_salt, _saltLength);
}

void SefoRawOpenSSHPrivateKey::loadLine(const std::string& line, bool& finished) {
    if (SefoRawLineEnd::endsWithCR(line)) {
        SefoRawLineEnd::withoutCR(line, [&](const std::string& bare) { loadLine(bare, finished); });
        return;
    }
    const bool last = _takeLineUntil(line, END_LINE, finished, CLAZZ, __LINE__);
    if (_isJustDetectSignatureAsPossible()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_line skipped [just_detect_sig].");
        return;
    }
    if (!last) {
        _loadRawPrivateKey(line);
        return;
    }
    _decodeRawPrivateKeyFromBase64();
    _parseBinaryRawPrivateKey();
}

void SefoRawOpenSSHPrivateKey::_loadRawPrivateKey(const std::string& line) {
    if (_equalsIgnoreCase(line, BEGIN_LINE) || line.find(':') != std::string::npos) {
        return;
    }
    _appendBase64Line(_base64Text, line);
}

void SefoRawOpenSSHPrivateKey::_parseBinaryRawPrivateKey() {
    if (_binaryPrivateKey == nullptr || _binaryPrivateKeyLength == 0) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    unsigned char* pos = _binaryPrivateKey;
    uint64_t left = _binaryPrivateKeyLength;
    _readMagic(pos, left);
    _readCipherAndKdf(pos, left);
    if (_readUint32(pos, left, CLAZZ) != 1) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    Field publicKey;
    _readField(pos, left, publicKey, CLAZZ);
    _parseBinaryPublicKeyAsRFC4253(nullptr, publicKey.bytes, publicKey.length);

    Field section;
    _readField(pos, left, section, CLAZZ);
    if (!_takePrivateSection(section)) return;
    _parsePrivateKeyPart();
}

void SefoRawOpenSSHPrivateKey::_readMagic(unsigned char*& pos, uint64_t& left) {
    unsigned char* magic = nullptr;
    uint64_t magicLength = 0;
    unsigned char* next = Sefo_openssh_marshal_get_ntstring(pos, &left, &magic, &magicLength);
    if (next == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    const bool magicOk =
        _equalsIgnoreCase(std::string_view(reinterpret_cast<const char*>(magic), magicLength), "openssh-key-v1");
    std::free(magic);
    if (!magicOk) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    pos = next;
}

void SefoRawOpenSSHPrivateKey::_readCipherAndKdf(unsigned char*& pos, uint64_t& left) {
    Field cipherName, kdfName, kdfOptions;
    _readField(pos, left, cipherName, CLAZZ);
    const std::string_view cipher(reinterpret_cast<const char*>(cipherName.bytes), cipherName.length);
    if (_equalsIgnoreCase(cipher, "none")) {
        _cipherKind = 0;
    } else if (_equalsIgnoreCase(cipher, "aes256-cbc")) {
        _cipherKind = 2;
    } else if (_equalsIgnoreCase(cipher, "aes256-ctr")) {
        _cipherKind = 3;
    } else {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    _readField(pos, left, kdfName, CLAZZ);
    const std::string_view kdf(reinterpret_cast<const char*>(kdfName.bytes), kdfName.length);
    if (_equalsIgnoreCase(kdf, "none")) {
        _kdfKind = 0;
    } else if (_equalsIgnoreCase(kdf, "bcrypt")) {
        _kdfKind = 2;
    } else {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    _readField(pos, left, kdfOptions, CLAZZ);
    if (_kdfKind == 2) {
        _parseKDFOptions(kdfOptions.bytes, kdfOptions.length);
    } else if (kdfOptions.length != 0) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
}

bool SefoRawOpenSSHPrivateKey::_takePrivateSection(Field& section) {
    if (_cipherKind == 0) {
        _releaseBuffer(_binaryPrivateKey, _binaryPrivateKeyLength);
        _binaryPrivateKey = section.bytes;
        _binaryPrivateKeyLength = section.length;
        section.bytes = nullptr;
        section.length = 0;
        return true;
    }
    if (_isNoDecryption()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "parse_bin_raw_privkey skipped [no_decryption].");
        return false;
    }
    if (!_hasPassphrase()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    uint64_t outLength = _binaryPrivateKeyLength;
    unsigned char* plain = _decrypt(section.bytes, section.length, _cipherKind, _kdfKind, _salt, _saltLength, _rounds,
                                    nullptr, 0, 0, 0, 0, true, outLength);
    _releaseBuffer(_binaryPrivateKey, _binaryPrivateKeyLength);
    _binaryPrivateKey = plain;
    _binaryPrivateKeyLength = outLength;
    _decrypted = true;
    return true;
}

void SefoRawOpenSSHPrivateKey::_parseKDFOptions(unsigned char* options, uint64_t length) {
    unsigned char* pos = options;
    uint64_t left = length;
    Field salt;
    _readField(pos, left, salt, CLAZZ);
    const uint32_t rounds = _readUint32(pos, left, CLAZZ);
    _releaseBuffer(_salt, _saltLength);
    _salt = salt.bytes;
    _saltLength = salt.length;
    salt.bytes = nullptr;
    salt.length = 0;
    _rounds = rounds;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "parse_kdf_opts done salt=%zu, round=%u", static_cast<size_t>(_saltLength),
                  _rounds);
}

void SefoRawOpenSSHPrivateKey::_parsePrivateKeyPart() {
    if (_binaryPrivateKey == nullptr || _binaryPrivateKeyLength == 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    unsigned char* pos = _binaryPrivateKey;
    uint64_t left = _binaryPrivateKeyLength;
    const uint32_t check1 = _readUint32(pos, left, CLAZZ);
    const uint32_t check2 = _readUint32(pos, left, CLAZZ);
    if (check1 != check2) {
        // Decryption under a wrong passphrase succeeds and yields noise; the
        // two check integers are where that shows.
        throw sefo::_rt::SefoStdException(
            CLAZZ, __LINE__, std::string("The passphrase of the private key is wrong or the key file is damaged."));
    }
    Field keyType;
    _readField(pos, left, keyType, CLAZZ);
    const std::string_view type(reinterpret_cast<const char*>(keyType.bytes), keyType.length);
    if (_equalsIgnoreCase(type, "ssh-rsa")) {
        _parseRSAPrivateKeyPart(pos, left);
    } else if (_equalsIgnoreCase(type, "ecdsa-sha2-nistp256") || _equalsIgnoreCase(type, "ecdsa-sha2-nistp384") ||
               _equalsIgnoreCase(type, "ecdsa-sha2-nistp521")) {
        _parseECDSAPrivateKeyPart(pos, left);
    } else if (_equalsIgnoreCase(type, "ssh-ed25519")) {
        _parseEdDSAPrivateKeyPart(pos, left);
    } else {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
}

void SefoRawOpenSSHPrivateKey::_parseRSAPrivateKeyPart(unsigned char* pos, uint64_t left) {
    if (pos == nullptr || left == 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    Field n, e, d, iqmp, p, q;
    _readField(pos, left, n, CLAZZ);
    _readField(pos, left, e, CLAZZ);
    _readField(pos, left, d, CLAZZ);
    _readField(pos, left, iqmp, CLAZZ);
    _readField(pos, left, p, CLAZZ);
    _readField(pos, left, q, CLAZZ);
    _loadModulus(n.bytes, n.length);
    _loadPublicExponent(e.bytes, e.length);
    _loadPrivateExponent(d.bytes, d.length);
    _loadInverseQModP(iqmp.bytes, iqmp.length);
    _loadPrimeNumberP(p.bytes, p.length);
    _loadPrimeNumberQ(q.bytes, q.length);
}

void SefoRawOpenSSHPrivateKey::_parseECDSAPrivateKeyPart(unsigned char* pos, uint64_t left) {
    if (pos == nullptr || left == 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    Field curve, point, scalar;
    _readField(pos, left, curve, CLAZZ);
    _readField(pos, left, point, CLAZZ);
    _readField(pos, left, scalar, CLAZZ);
    _loadECDSACurveName(std::string(reinterpret_cast<const char*>(curve.bytes), curve.length));
    _loadECDSAPublicCurvePoint(point.bytes, point.length);
    _loadECDSAPrivateExponent(scalar.bytes, scalar.length);
}

void SefoRawOpenSSHPrivateKey::_parseEdDSAPrivateKeyPart(unsigned char* pos, uint64_t left) {
    if (pos == nullptr || left == 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    _loadEdDSACurveName("ed25519");
    Field publicKey, privateKey;
    _readField(pos, left, publicKey, CLAZZ);
    _readField(pos, left, privateKey, CLAZZ);
    _loadEdDSAPublicExponent(publicKey.bytes, publicKey.length);
    _loadEdDSAPrivateExponent(privateKey.bytes, privateKey.length);
}

}  // namespace sefo::security::_pki::key
