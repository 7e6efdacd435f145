#include "engine/tools-api/_prop/ZyrSessionProperties.h"

#include <openssl/crypto.h>

#include <algorithm>

#include "engine/tools-api/_prop/ZyrPropertyRefusal.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr::_prop {

namespace {

int32_t entryAt(const std::vector<int32_t>& list, uint64_t index, int32_t line) {
    refuseUnless(index < list.size(), ZyrSessionProperties::CLAZZ_, line);
    return list[index];
}

}  // namespace

ZyrSessionProperties::ZyrSessionProperties() = default;

ZyrSessionProperties::ZyrSessionProperties(const ZyrSessionProperties& other) {
    *this = other;
}

ZyrSessionProperties& ZyrSessionProperties::operator=(const ZyrSessionProperties& other) {
    if (this == &other) return *this;
    _host = other._host;
    _port = other._port;
    _encodings = other._encodings;
    _digests = other._digests;
    _crypts = other._crypts;
    _strictHostKeyChecking = other._strictHostKeyChecking;
    _transportProtocol = other._transportProtocol;
    setPassphrase(other._passphrase);
    _privateKeyFiles = other._privateKeyFiles;
    _keyCursor = 0;
    _modifiers = other._modifiers;
    _modifierCursor = 0;
#define ZYR_SESSION_COPY(type, field, getter, setter, initial) _##field = other._##field;
    ZYR_SESSION_OPTIONS(ZYR_SESSION_COPY)
    ZYR_SESSION_COMMAND_OPTIONS(ZYR_SESSION_COPY)
#undef ZYR_SESSION_COPY
    return *this;
}

ZyrSessionProperties::~ZyrSessionProperties() {
    _wipePassphrase();
}

void ZyrSessionProperties::_wipePassphrase() {
    OPENSSL_cleanse(_passphrase.data(), _passphrase.size());
    _passphrase.clear();
}

void ZyrSessionProperties::setPassphrase(const std::string& value) {
    _wipePassphrase();
    _passphrase = value;
}

void ZyrSessionProperties::addTransportCharacterEncoding(int32_t code) {
    refuseUnless(code >= 1 && code <= 4, CLAZZ_, __LINE__);
    if (std::find(_encodings.begin(), _encodings.end(), code) == _encodings.end()) _encodings.push_back(code);
}

int32_t ZyrSessionProperties::getTransportCharacterEncoding(uint64_t index) const {
    return entryAt(_encodings, index, __LINE__);
}

void ZyrSessionProperties::addDigestMethod(int32_t id) {
    refuseUnless(id >= 0 && id <= 12, CLAZZ_, __LINE__);
    if (std::find(_digests.begin(), _digests.end(), id) == _digests.end()) _digests.push_back(id);
}

int32_t ZyrSessionProperties::getDigestMethod(uint64_t index) const {
    return entryAt(_digests, index, __LINE__);
}

bool ZyrSessionProperties::removeDigestMethod(int32_t id) {
    const auto end = std::remove(_digests.begin(), _digests.end(), id);
    const bool removed = end != _digests.end();
    _digests.erase(end, _digests.end());
    return removed;
}

void ZyrSessionProperties::addCryptMethod(int32_t id) {
    refuseUnless(id >= 0 && id <= 21, CLAZZ_, __LINE__);
    if (std::find(_crypts.begin(), _crypts.end(), id) == _crypts.end()) _crypts.push_back(id);
}

int32_t ZyrSessionProperties::getCryptMethod(uint64_t index) const {
    return entryAt(_crypts, index, __LINE__);
}

void ZyrSessionProperties::setStrictHostKeyChecking(int32_t value) {
    refuseUnless(value >= 0 && value <= 2, CLAZZ_, __LINE__);
    _strictHostKeyChecking = value;
}

void ZyrSessionProperties::setTransportProtocol(int32_t value) {
    refuseUnless(value >= 1 && value <= 3, CLAZZ_, __LINE__);
    _transportProtocol = value;
}

void ZyrSessionProperties::addPrivateKeyFile(const std::string& path) {
    if (std::find(_privateKeyFiles.begin(), _privateKeyFiles.end(), path) == _privateKeyFiles.end())
        _privateKeyFiles.push_back(path);
}

std::string ZyrSessionProperties::nextPrivateKeyfile() const {
    if (!hasNextPrivateKeyFile()) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    return _privateKeyFiles[_keyCursor++];
}

void ZyrSessionProperties::addEnvironmentVariableModifier(uint8_t command, bool overwrite, const std::string& name,
                                                          const std::string& value) {
    _modifiers.emplace_back(command, overwrite, name, value);
}

void ZyrSessionProperties::nextEnvironmentVariableModifier(uint8_t& command, bool& overwrite, std::string& name,
                                                           std::string& value) const {
    if (!hasNextEnvironmentVariableModifier()) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    const ZyrEnvironmentVariableModifierProperty& modifier = _modifiers[_modifierCursor++];
    command = modifier.getCommand();
    overwrite = modifier.isOverwrite();
    name = modifier.getName();
    value = modifier.getValue();
}

}  // namespace zyr::_prop
