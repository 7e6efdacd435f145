#include "engine/operations/endpoint/properties/ZyrnEnvironmentVariableModifier.h"

#include <new>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

namespace {
constexpr const char* kClazz = "_zyr::node::ZyrnEnvironmentVariableModifier";
}

ZyrnEnvironmentVariableModifier* ZyrnEnvironmentVariableModifier::createInstance(uint8_t command, bool overwrite,
                                                                                 const std::string& name,
                                                                                 const std::string& value) {
    if (name.empty()) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__,
                                                      "The name of an environment variable modifier is empty.");
    }
    try {
        return new ZyrnEnvironmentVariableModifier(command, overwrite, name, value);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

ZyrnEnvironmentVariableModifier::ZyrnEnvironmentVariableModifier(uint8_t command, bool overwrite,
                                                                 const std::string& name, const std::string& value)
    : _command(command), _overwrite(overwrite), _name(name), _value(value) {}

ZyrnEnvironmentVariableModifier::~ZyrnEnvironmentVariableModifier() = default;

ZyrnEnvironmentVariableModifier* ZyrnEnvironmentVariableModifier::createClone() const {
    try {
        return new ZyrnEnvironmentVariableModifier(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

}  // namespace _zyr::node
