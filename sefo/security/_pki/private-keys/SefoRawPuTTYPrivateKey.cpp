#include "sefo/security/_pki/private-keys/SefoRawPuTTYPrivateKey.h"
#include "sefo/security/_pki/credentials/SefoRawHexDigit.h"
#include "sefo/security/_pki/credentials/SefoRawLineEnd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::key {

namespace {

constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawPuTTYPrivateKey";
constexpr const char* VERSION2_HEADER = "PuTTY-User-Key-File-2";

}  // namespace

SefoRawPuTTYPrivateKey::SefoRawPuTTYPrivateKey(const std::string& passphrase, int32_t loadMode, const char* headerName)
    : SefoRawBasePrivateKey(CLAZZ, headerName, passphrase, loadMode), _headerName(headerName) {
    _appendWiping(_passphraseCopy, passphrase);
}

SefoRawPuTTYPrivateKey::~SefoRawPuTTYPrivateKey() {
    _releaseBuffer(_publicBlob, _publicBlobLength);
    _releaseBuffer(_mac, _macLength);
    _wipe(_publicBase64Text);
    _wipe(_passphraseCopy);
}

void SefoRawPuTTYPrivateKey::loadLine(const std::string& line, bool& finished) {
    if (SefoRawLineEnd::endsWithCR(line)) {
        SefoRawLineEnd::withoutCR(line, [&](const std::string& bare) { loadLine(bare, finished); });
        return;
    }
    if (_isFixed()) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _loadLineIntoTextEncoded(line);
    if (_isJustDetectSignatureAsPossible()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_line [just_detect_sig] ...");
    }
    finished = false;
    _loadLine(line);
    if (!_isComplete()) {
        return;
    }
    finished = true;
    _fix();
    _parseBinaryPrivateKey();
}

bool SefoRawPuTTYPrivateKey::_isComplete() const noexcept {
    return _publicLinesRemaining == 0 && _privateLinesRemaining == 0 && _publicBlob != nullptr &&
           _publicBlobLength != 0 && _mac != nullptr && _macLength != 0;
}

void SefoRawPuTTYPrivateKey::_loadLine(const std::string& line) {
    if (_publicLinesRemaining > 0) {
        _loadPublicLine(line);
    } else if (_privateLinesRemaining > 0) {
        _loadPrivateLine(line);
    } else if (_startsWith(line, _headerName.c_str())) {
        _loadKeyType(line);
    } else if (_startsWith(line, "Encryption")) {
        _loadEncryption(line);
    } else if (_startsWith(line, "Comment")) {
        _loadComment(line);
    } else if (_startsWith(line, "Public-Lines")) {
        _loadPublicLines(line);
    } else if (_startsWith(line, "Private-Lines")) {
        _loadPrivateLines(line);
    } else if (_startsWith(line, "Private-MAC")) {
        _loadPrivateMAC(line);
    }
}

void SefoRawPuTTYPrivateKey::_loadKeyType(const std::string& line) {
    _takeHeaderValue(line, _headerName, _keyType);
}

void SefoRawPuTTYPrivateKey::_loadEncryption(const std::string& line) {
    _takeHeaderValue(line, "Encryption", _encryptionName);
    if (_equalsIgnoreCase(_encryptionName, "none")) {
        _cipherKind = 0;
        _kdfKind = 0;
    } else if (_equalsIgnoreCase(_encryptionName, "aes256-cbc")) {
        _cipherKind = 2;
        _kdfKind = _headerName == VERSION2_HEADER ? 3 : 4;
    } else {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
}

void SefoRawPuTTYPrivateKey::_takeHeaderValue(const std::string& line, std::string_view name,
                                              std::string& value) const {
    _takeValue(line, std::string(name).c_str(), value);
}

void SefoRawPuTTYPrivateKey::_loadComment(const std::string& line) {
    // Only the one separating blank is dropped, not all white space behind
    // the colon: puttygen writes the comment behind "Comment: " as it
    // stands and the MAC covers it, so a comment's own leading blanks stay.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return;
    const size_t start =
        colon + 1 < line.size() && (line[colon + 1] == ' ' || line[colon + 1] == '\t') ? colon + 2 : colon + 1;
    _comment.assign(line, start, std::string::npos);
}

int32_t SefoRawPuTTYPrivateKey::_toInt32(const std::string& value) noexcept {
    errno = 0;
    const long n = std::strtol(value.c_str(), nullptr, 10);
    if (errno == ERANGE || n > INT32_MAX || n < INT32_MIN) {
        return 0;
    }
    return static_cast<int32_t>(n);
}

void SefoRawPuTTYPrivateKey::_loadPublicLines(const std::string& line) {
    std::string value;
    _takeHeaderValue(line, "Public-Lines", value);
    _publicLinesRemaining = _toInt32(value);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_public_lines %d", _publicLinesRemaining);
}

void SefoRawPuTTYPrivateKey::_loadPrivateLines(const std::string& line) {
    std::string value;
    _takeHeaderValue(line, "Private-Lines", value);
    _privateLinesRemaining = _toInt32(value);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_private_lines %d", _privateLinesRemaining);
}

void SefoRawPuTTYPrivateKey::_loadPrivateMAC(const std::string& line) {
    _takeHeaderValue(line, "Private-MAC", _privateMACText);
    _loadHexValue(_privateMACText, _mac, _macLength, CLAZZ);
}

void SefoRawPuTTYPrivateKey::_loadHexValue(const std::string& value, unsigned char*& buffer, uint64_t& length,
                                           const char* clazz) {
    if (value.size() % 8 != 0) {
        throw sefo::_rt::SefoStdException(clazz, __LINE__);
    }
    unsigned char* bytes = nullptr;
    const size_t count = value.size() / 2;
    if (count != 0) {
        bytes = static_cast<unsigned char*>(std::calloc(count, 1));
        if (bytes == nullptr) {
            throw sefo::_rt::SefoStdException(clazz, __LINE__, std::bad_alloc());
        }
        for (size_t i = 0; i < count; ++i) {
            const int high = hexDigit(value[2 * i]);
            const int low = hexDigit(value[2 * i + 1]);
            if (high < 0 || low < 0) {
                std::free(bytes);
                throw sefo::_rt::SefoStdException(clazz, __LINE__);
            }
            bytes[i] = static_cast<unsigned char>(high << 4 | low);
        }
    }
    _releaseBuffer(buffer, length);
    buffer = bytes;
    length = count;
}

void SefoRawPuTTYPrivateKey::_loadPublicLine(const std::string& line) {
    _appendBase64Line(_publicBase64Text, line);
    if (--_publicLinesRemaining == 0) {
        _decodeRawFromBase64(_publicBase64Text, &_publicBlob, _publicBlobLength);
        _parseBinaryPublicKey();
    }
}

void SefoRawPuTTYPrivateKey::_loadPrivateLine(const std::string& line) {
    _appendBase64Line(_base64Text, line);
    if (--_privateLinesRemaining == 0) {
        _decodeRawPrivateKeyFromBase64();
    }
}

void SefoRawPuTTYPrivateKey::_parseBinaryPublicKey() {
    if (_keyType.empty()) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _parseBinaryPublicKeyAsRFC4253(_keyType.c_str(), _publicBlob, _publicBlobLength);
}

void SefoRawPuTTYPrivateKey::_parseBinaryPrivateKey() {
    if (_binaryPrivateKey == nullptr || _binaryPrivateKeyLength == 0 || _keyType.empty()) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    if (_cipherKind != 0) {
        if (_isNoDecryption()) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "parse_bin_raw_privkey skipped [no_decryption].");
            return;
        }
        if (!_hasPassphrase()) {
            throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
        }
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "parse_bin_raw_privkey key_len=%zu",
                      static_cast<size_t>(_binaryPrivateKeyLength));
        uint64_t outLength = 0;
        unsigned char* plain =
            _ptty_decrypt(_binaryPrivateKey, _binaryPrivateKeyLength, _cipherKind, _kdfKind, outLength);
        _releaseBuffer(_binaryPrivateKey, _binaryPrivateKeyLength);
        _binaryPrivateKey = plain;
        _binaryPrivateKeyLength = outLength;
        _decrypted = true;
    }
    _verifyPrivateMAC();
    if (_equalsIgnoreCase(_keyType, "ssh-rsa")) {
        _parseBinaryRSAPrivateKey();
    } else if (_equalsIgnoreCase(_keyType, "ecdsa-sha2-nistp256") ||
               _equalsIgnoreCase(_keyType, "ecdsa-sha2-nistp384") ||
               _equalsIgnoreCase(_keyType, "ecdsa-sha2-nistp521")) {
        _parseBinaryECDSAPrivateKey();
    } else if (_equalsIgnoreCase(_keyType, "ssh-ed25519")) {
        _loadEdDSACurveName("ed25519");
        _parseBinaryEdDSAPrivateKey();
    } else {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
}

void SefoRawPuTTYPrivateKey::_verifyPrivateMAC() const {
    // The MAC covers, as SSH strings: key type, encryption name, comment,
    // public blob and the (decrypted) private blob.
    std::string data;
    auto putString = [&data](const void* bytes, uint64_t length) {
        const unsigned char prefix[4] = {static_cast<unsigned char>(length >> 24),
                                         static_cast<unsigned char>(length >> 16),
                                         static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)};
        _appendWiping(data, std::string_view(reinterpret_cast<const char*>(prefix), sizeof prefix));
        _appendWiping(data, std::string_view(static_cast<const char*>(bytes), static_cast<size_t>(length)));
    };
    if (_publicBlobLength > UINT32_MAX || _binaryPrivateKeyLength > UINT32_MAX) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    try {
        data.reserve(64 + _keyType.size() + _encryptionName.size() + _comment.size() + _publicBlobLength +
                     _binaryPrivateKeyLength);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    putString(_keyType.data(), _keyType.size());
    putString(_encryptionName.data(), _encryptionName.size());
    putString(_comment.data(), _comment.size());
    putString(_publicBlob, _publicBlobLength);
    putString(_binaryPrivateKey, _binaryPrivateKeyLength);

    std::string key;
    _queryMACKey(key);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    const EVP_MD* md = EVP_get_digestbyname(_macDigestName());
    const bool computed = md != nullptr && HMAC(md, key.data(), static_cast<int>(key.size()),
                                                reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac,
                                                &macLength) != nullptr;
    _wipe(key);
    _wipe(data);
    const bool same = computed && macLength == _macLength && CRYPTO_memcmp(mac, _mac, macLength) == 0;
    OPENSSL_cleanse(mac, sizeof mac);
    if (!same) {
        // Told in words, as the other key readers do: a user who typed a
        // wrong passphrase is shown this.
        throw sefo::_rt::SefoStdException(
            CLAZZ, __LINE__, std::string("The passphrase of the private key is wrong or the key file is damaged."));
    }
}

void SefoRawPuTTYPrivateKey::_parseBinaryRSAPrivateKey() {
    if (_binaryPrivateKey == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    unsigned char* pos = _binaryPrivateKey;
    uint64_t left = _binaryPrivateKeyLength;
    Field d, p, q, iqmp;
    _readField(pos, left, d, CLAZZ);
    _readField(pos, left, p, CLAZZ);
    _readField(pos, left, q, CLAZZ);
    _readField(pos, left, iqmp, CLAZZ);
    _loadPrivateExponent(d.bytes, d.length);
    _loadPrimeNumberP(p.bytes, p.length);
    _loadPrimeNumberQ(q.bytes, q.length);
    _loadInverseQModP(iqmp.bytes, iqmp.length);
}

void SefoRawPuTTYPrivateKey::_parseBinaryECDSAPrivateKey() {
    if (_binaryPrivateKey == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    unsigned char* pos = _binaryPrivateKey;
    uint64_t left = _binaryPrivateKeyLength;
    Field scalar;
    _readField(pos, left, scalar, CLAZZ);
    _loadECDSAPrivateExponent(scalar.bytes, scalar.length);
}

void SefoRawPuTTYPrivateKey::_parseBinaryEdDSAPrivateKey() {
    if (_binaryPrivateKey == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    unsigned char* pos = _binaryPrivateKey;
    uint64_t left = _binaryPrivateKeyLength;
    Field key;
    _readField(pos, left, key, CLAZZ);
    _loadEdDSAPrivateExponent(key.bytes, key.length);
}

}  // namespace sefo::security::_pki::key
