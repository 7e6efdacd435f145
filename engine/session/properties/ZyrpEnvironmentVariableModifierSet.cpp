#include "engine/session/properties/ZyrpEnvironmentVariableModifierSet.h"

#include <new>

#include "engine/transport/ZyrtRefusedHandOver.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

namespace {
constexpr const char* kClazz = "_zyr::proto::ZyrpEnvironmentVariableModifierSet";
}  // namespace

ZyrpEnvironmentVariableModifierSet* ZyrpEnvironmentVariableModifierSet::createInstance() {
    try {
        return new ZyrpEnvironmentVariableModifierSet();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

ZyrpEnvironmentVariableModifierSet::~ZyrpEnvironmentVariableModifierSet() = default;

void ZyrpEnvironmentVariableModifierSet::_requireInitialized(int32_t line) const {
    if (!_initialized) throw sefo::_rt::SefoIllegalStateException(kClazz, line);
}

void ZyrpEnvironmentVariableModifierSet::init(bool asResponse) {
    std::lock_guard<std::mutex> guard(_lock);
    if (_initialized) throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    _response = asResponse;
    _initialized = true;
    _SEFOLogDebug(kClazz, 0, __LINE__, "init done.");
}

void ZyrpEnvironmentVariableModifierSet::add(uint8_t command, bool overwrite, const std::string& name,
                                             const std::string& value, uint16_t errorCode) {
    std::lock_guard<std::mutex> guard(_lock);
    _requireInitialized(__LINE__);
    if (_fixed) throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    if (name.empty()) throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    const std::string& kept = _response ? std::string() : value;
    try {
        _entries.reserve(_entries.size() + 1);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
    _entries.emplace_back(ZyrpEnvironmentVariableModifier::createInstance(command, overwrite, name, kept, errorCode));
    // The value may be a secret: the log shows only whether there is one.
    _SEFOLogDebug(kClazz, 0, __LINE__, "add done cmd=%u, resp=%d, ow=%d, errorCode=%u, %s, %s", command,
                  _response ? 1 : 0, overwrite ? 1 : 0, errorCode, name.c_str(), kept.empty() ? "" : "(value)");
}

void ZyrpEnvironmentVariableModifierSet::fix() {
    std::lock_guard<std::mutex> guard(_lock);
    _requireInitialized(__LINE__);
    _fixed = true;
    _SEFOLogDebug(kClazz, 0, __LINE__, "fix done.");
}

bool ZyrpEnvironmentVariableModifierSet::hasModifiers() const {
    std::lock_guard<std::mutex> guard(_lock);
    return !_entries.empty();
}

void ZyrpEnvironmentVariableModifierSet::resetIterator() {
    std::lock_guard<std::mutex> guard(_lock);
    _requireInitialized(__LINE__);
    _position = 0;
}

bool ZyrpEnvironmentVariableModifierSet::hasNext() const {
    std::lock_guard<std::mutex> guard(_lock);
    _requireInitialized(__LINE__);
    return _position < _entries.size();
}

std::vector<ZyrpEnvironmentModifier> ZyrpEnvironmentVariableModifierSet::snapshot() const {
    std::lock_guard<std::mutex> guard(_lock);
    std::vector<ZyrpEnvironmentModifier> result;
    result.reserve(_entries.size());
    for (const auto& entry : _entries) {
        result.push_back(
            {entry->getCommand(), entry->isOverwrite(), entry->getName(), entry->getValue(), entry->getErrorCode()});
    }
    return result;
}

void ZyrpEnvironmentVariableModifierSet::next(uint8_t& command, bool& overwrite, std::string& name, std::string& value,
                                              uint16_t& errorCode) {
    std::lock_guard<std::mutex> guard(_lock);
    _requireInitialized(__LINE__);
    if (_position >= _entries.size()) throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    const ZyrpEnvironmentVariableModifier& entry = *_entries[_position];
    name = entry.getName();
    value = entry.getValue();
    command = entry.getCommand();
    overwrite = entry.isOverwrite();
    errorCode = entry.getErrorCode();
    ++_position;
}

void ZyrpEnvironmentVariableModifierSet::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

void ZyrpEnvironmentVariableModifierSet::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

}  // namespace _zyr::proto
