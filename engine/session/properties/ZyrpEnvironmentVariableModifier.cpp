#include "engine/session/properties/ZyrpEnvironmentVariableModifier.h"

#include <new>

#include "engine/transport/ZyrtRefusedHandOver.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

namespace {
constexpr const char* kClazz = "_zyr::proto::ZyrpEnvironmentVariableModifier";
}  // namespace

ZyrpEnvironmentVariableModifier* ZyrpEnvironmentVariableModifier::createInstance(uint8_t command, bool overwrite,
                                                                                 const std::string& name,
                                                                                 const std::string& value,
                                                                                 uint16_t errorCode) {
    try {
        return new ZyrpEnvironmentVariableModifier(command, overwrite, name, value, errorCode);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

ZyrpEnvironmentVariableModifier::~ZyrpEnvironmentVariableModifier() = default;

ZyrpEnvironmentVariableModifier* ZyrpEnvironmentVariableModifier::createClone() const {
    return createInstance(_command, _overwrite, _name, _value, _errorCode);
}

void ZyrpEnvironmentVariableModifier::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

void ZyrpEnvironmentVariableModifier::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

}  // namespace _zyr::proto
