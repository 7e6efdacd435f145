#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"

#include <openssl/crypto.h>

#include <new>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

namespace {
constexpr const char* kClazz = "_zyr::node::ZyrnInitiatorProperties";
}

const std::string ZyrnInitiatorProperties::TRANSPORT_SOCK_ = "sock";
const std::string ZyrnInitiatorProperties::TRANSPORT_KELV_ = "kelv";
const std::string ZyrnInitiatorProperties::TRANSPORT_WS_ = "ws";

ZyrnInitiatorProperties::ZyrnInitiatorProperties(const ZyrnInitiatorProperties& other) : ZyrnProperties() {
    _copyInDeep(other);
}

ZyrnInitiatorProperties& ZyrnInitiatorProperties::operator=(const ZyrnInitiatorProperties& other) {
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

ZyrnInitiatorProperties::~ZyrnInitiatorProperties() {
    _wipePassphrase();
}

void ZyrnInitiatorProperties::setPassphrase(const std::string& value) {
    _wipePassphrase();
    _s.passphrase = value;
}

void ZyrnInitiatorProperties::_wipePassphrase() {
    OPENSSL_cleanse(_s.passphrase.data(), _s.passphrase.size());
    _s.passphrase.clear();
}

ZyrnInitiatorProperties* ZyrnInitiatorProperties::createClone() const {
    try {
        return new ZyrnInitiatorProperties(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

void ZyrnInitiatorProperties::setNoApplicationIO(bool enable, uint32_t numberOfFiles, int64_t fileSize,
                                                 uint32_t timeToMeasureInSec, bool usingSpecialDevices,
                                                 bool readingDevZero, bool readingDevZeroViaMmap) {
    _s.noApplicationIO = enable;
    _s.noApplicationIONumberOfFiles = numberOfFiles;
    _s.noApplicationIOFileSize = fileSize;
    _s.noApplicationIOTimeToMeasureInSec = timeToMeasureInSec;
    _s.noApplicationIOUsingSpecialDevices = usingSpecialDevices;
    _s.noApplicationIOReadingDevZero = readingDevZero;
    _s.noApplicationIOReadingDevZeroViaMmap = readingDevZeroViaMmap;
}

void ZyrnInitiatorProperties::addEnvironmentVariableModifier(uint8_t command, bool overwrite, const std::string& name,
                                                             const std::string& value) {
    std::unique_ptr<ZyrnEnvironmentVariableModifier> modifier(
        ZyrnEnvironmentVariableModifier::createInstance(command, overwrite, name, value));
    try {
        _modifiers.push_back(std::move(modifier));
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

void ZyrnInitiatorProperties::nextEnvironmentVariableModifier(uint8_t& command, bool& overwrite, std::string& name,
                                                              std::string& value) {
    if (!hasNextEnvironmentVariableModifier()) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__, "No environment variable modifier is next.");
    }
    const ZyrnEnvironmentVariableModifier& modifier = *_modifiers[*_cursor];
    command = modifier.getCommand();
    overwrite = modifier.isOverwrite();
    name = modifier.getName();
    value = modifier.getValue();
    ++*_cursor;
}

void ZyrnInitiatorProperties::setRunUntil(const struct tm* time) {
    if (time == nullptr) {
        _s.runUntil.reset();
        return;
    }
    struct tm copy = *time;
    copy.tm_zone = nullptr;
    _s.runUntil = copy;
}

bool ZyrnInitiatorProperties::queryRunUntil(struct tm* out) const {
    if (out == nullptr || !_s.runUntil) {
        return false;
    }
    *out = *_s.runUntil;
    return true;
}

void ZyrnInitiatorProperties::_copyInDeep(const ZyrnInitiatorProperties& other) {
    _wipePassphrase();
    _s = other._s;
    _modifiers.clear();
    for (const auto& modifier : other._modifiers) {
        _modifiers.emplace_back(modifier->createClone());
    }
    _cursor.reset();
    ZyrnProperties::_copyInDeep(other);
}

void ZyrnInitiatorProperties::_destruct() {
    _wipePassphrase();
    _s = Settings{};
    _modifiers.clear();
    _cursor.reset();
    ZyrnProperties::_destruct();
}

}  // namespace _zyr::node
