#include "sefo/security/_pki/private-keys/SefoRawPuTTYVersion3PrivateKey.h"

#include <new>

#include "sefo/_ssh/strbuf.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace sefo::security::_pki::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::key::SefoRawPuTTYVersion3PrivateKey";
}

SefoRawPuTTYVersion3PrivateKey* SefoRawPuTTYVersion3PrivateKey::createInstance(const std::string& passphrase,
                                                                               int32_t loadMode) {
    try {
        return new SefoRawPuTTYVersion3PrivateKey(passphrase, loadMode);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoRawPuTTYVersion3PrivateKey::SefoRawPuTTYVersion3PrivateKey(const std::string& passphrase, int32_t loadMode)
    : SefoRawPuTTYPrivateKey(passphrase, loadMode, HEADER_NAME) {}

SefoRawPuTTYVersion3PrivateKey::~SefoRawPuTTYVersion3PrivateKey() {
    _releaseBuffer(_salt, _saltLength);
}

void SefoRawPuTTYVersion3PrivateKey::_loadLine(const std::string& line) {
    if (_startsWith(line, "Key-Derivation")) {
        _loadKeyDerivation(line);
    } else if (_startsWith(line, "Argon2-Memory")) {
        _argon2Memory = _loadDecimal(line, "Argon2-Memory", "load_argon2_memory %d");
    } else if (_startsWith(line, "Argon2-Passes")) {
        _argon2Passes = _loadDecimal(line, "Argon2-Passes", "load_argon2_passes %d");
    } else if (_startsWith(line, "Argon2-Parallelism")) {
        _argon2Parallelism = _loadDecimal(line, "Argon2-Parallelism", "load_argon2_parallelism %d");
    } else if (_startsWith(line, "Argon2-Salt")) {
        std::string value;
        _takeHeaderValue(line, "Argon2-Salt", value);
        _loadHexValue(value, _salt, _saltLength, CLAZZ);
    } else {
        SefoRawPuTTYPrivateKey::_loadLine(line);
    }
}

void SefoRawPuTTYVersion3PrivateKey::_loadKeyDerivation(const std::string& line) {
    std::string value;
    _takeHeaderValue(line, "Key-Derivation", value);
    if (_equalsIgnoreCase(value, "Argon2d")) {
        _argon2Flavor = 0;
    } else if (_equalsIgnoreCase(value, "Argon2i")) {
        _argon2Flavor = 1;
    } else if (_equalsIgnoreCase(value, "Argon2id")) {
        _argon2Flavor = 2;
    } else {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_argon2_flavor %d", _argon2Flavor);
}

int32_t SefoRawPuTTYVersion3PrivateKey::_loadDecimal(const std::string& line, const char* name,
                                                     const char* debugFormat) {
    std::string value;
    _takeHeaderValue(line, name, value);
    const int32_t n = _toInt32(value);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, debugFormat, n);
    return n;
}

unsigned char* SefoRawPuTTYVersion3PrivateKey::_ptty_decrypt(const unsigned char* blob, uint64_t length,
                                                             int32_t cipherKind, int32_t kdfKind, uint64_t& outLength) {
    return _decrypt(blob, length, cipherKind, kdfKind, _salt, _saltLength, static_cast<uint32_t>(_argon2Passes),
                    nullptr, 0, _argon2Flavor, _argon2Memory, _argon2Parallelism, true, outLength);
}

void SefoRawPuTTYVersion3PrivateKey::_queryMACKey(std::string& key) const {
    _wipe(key);
    if (_cipherKind == 0) {
        return;
    }
    if (_argon2Flavor == -1 || _argon2Passes < 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    ptty_strbuf* buf = strbuf_new_nm();
    {
        sefo::_rt::SefoScopeGuard undo([&] { strbuf_free(buf); });
        _queryArgon2(_salt, _saltLength, static_cast<uint32_t>(_argon2Passes), _argon2Flavor, _argon2Memory,
                     _argon2Parallelism, buf);
        _appendWiping(key, std::string_view(buf->s + 48, 32));
        undo.dismiss();
    }
    strbuf_free(buf);
}

}  // namespace sefo::security::_pki::key
