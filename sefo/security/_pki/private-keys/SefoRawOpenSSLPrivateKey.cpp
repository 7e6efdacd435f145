#include "sefo/security/_pki/private-keys/SefoRawOpenSSLPrivateKey.h"
#include "sefo/security/_pki/credentials/SefoRawHexDigit.h"
#include "sefo/security/_pki/credentials/SefoRawLineEnd.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::key {

namespace {

constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawOpenSSLPrivateKey";

// Splits at commas, keeping empty fields.
std::vector<std::string> splitFields(const std::string& value) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = value.find(',', start);
        fields.emplace_back(value, start, comma == std::string::npos ? std::string::npos : comma - start);
        if (comma == std::string::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

}  // namespace

SefoRawOpenSSLPrivateKey::SefoRawOpenSSLPrivateKey(const char* beginLine, const std::string& passphrase,
                                                   int32_t loadMode, const char* endLine)
    : SefoRawBasePrivateKey(CLAZZ, beginLine, passphrase, loadMode), _beginLine(beginLine), _endLine(endLine) {}

SefoRawOpenSSLPrivateKey::~SefoRawOpenSSLPrivateKey() {
    _releaseBuffer(_iv, _ivLength);
}

void SefoRawOpenSSLPrivateKey::loadLine(const std::string& line, bool& finished) {
    if (SefoRawLineEnd::endsWithCR(line)) {
        SefoRawLineEnd::withoutCR(line, [&](const std::string& bare) { loadLine(bare, finished); });
        return;
    }
    const bool last = _takeLineUntil(line, _endLine.c_str(), finished, CLAZZ, __LINE__);
    if (_isJustDetectSignatureAsPossible()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_line just_detect_sig ...");
        if (last) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_line skipped [just_detect_sig].");
        }
        return;
    }
    if (!last) {
        _loadLine(line);
        return;
    }
    _decodeRawPrivateKeyFromBase64();
    _parseBinaryPrivateKey();
}

void SefoRawOpenSSLPrivateKey::_loadLine(const std::string& line) {
    if (_equalsIgnoreCase(line, _beginLine) || _equalsIgnoreCase(line, _endLine)) {
        return;
    }
    if (_bodyStarted || line.find(':') == std::string::npos) {
        _bodyStarted = true;
        _loadPrivateLine(line);
        return;
    }
    if (_startsWith(line, "Proc-Type")) {
        _loadProcType(line);
    } else if (_startsWith(line, "DEK-Info")) {
        _loadDEKInfo(line);
    }
}

void SefoRawOpenSSLPrivateKey::_loadPrivateLine(const std::string& line) {
    _appendBase64Line(_base64Text, line);
}

void SefoRawOpenSSLPrivateKey::_loadProcType(const std::string& line) {
    _takeValue(line, "Proc-Type", _procType);
    const std::vector<std::string> fields = splitFields(_procType);
    if (fields.size() < 2 || !_equalsIgnoreCase(fields[0], "4") || !_equalsIgnoreCase(fields[1], "ENCRYPTED")) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    _kdfKind = 1;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_proc_type done kdf=%d", _kdfKind);
}

void SefoRawOpenSSLPrivateKey::_loadDEKInfo(const std::string& line) {
    _takeValue(line, "DEK-Info", _dekInfo);
    const std::vector<std::string> fields = splitFields(_dekInfo);
    int32_t cipherKind = 0;
    if (_equalsIgnoreCase(fields[0], "DES-EDE3-CBC")) {
        cipherKind = 1;
    } else if (_equalsIgnoreCase(fields[0], "AES-256-CBC")) {
        cipherKind = 2;
    } else if (_equalsIgnoreCase(fields[0], "AES-128-CBC")) {
        cipherKind = 4;
    } else if (_equalsIgnoreCase(fields[0], "AES-192-CBC")) {
        cipherKind = 5;
    } else {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    if (fields.size() < 2 || fields[1].empty() || fields[1].size() % 8 != 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const std::string& hex = fields[1];
    const size_t count = hex.size() / 2;
    auto* iv = static_cast<unsigned char*>(std::calloc(count, 1));
    if (iv == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    for (size_t i = 0; i < count; ++i) {
        const int high = hexDigit(hex[2 * i]);
        const int low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            std::free(iv);
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
        }
        iv[i] = static_cast<unsigned char>(high << 4 | low);
    }
    _releaseBuffer(_iv, _ivLength);
    _iv = iv;
    _ivLength = count;
    _cipherKind = cipherKind;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_dek_info cipher=%d, iv=%u", _cipherKind, static_cast<uint32_t>(_ivLength));
}

void SefoRawOpenSSLPrivateKey::_parseBinaryPrivateKey() {
    if (_cipherKind == 0) {
        return;
    }
    if (_isNoDecryption()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "parse_bin_privkey skipped [no_decryption].");
        return;
    }
    if (!_hasPassphrase()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "parse_bin_privkey key_len=%zu", static_cast<size_t>(_binaryPrivateKeyLength));
    uint64_t outLength = _binaryPrivateKeyLength;
    unsigned char* plain = _decrypt(_binaryPrivateKey, _binaryPrivateKeyLength, _cipherKind, _kdfKind, nullptr, 0, 0,
                                    _iv, _ivLength, 0, 0, 0, false, outLength);
    _releaseBuffer(_binaryPrivateKey, _binaryPrivateKeyLength);
    _binaryPrivateKey = plain;
    _binaryPrivateKeyLength = outLength;
    _decrypted = true;
}

}  // namespace sefo::security::_pki::key
