#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"

#include <new>

#include "engine/transport/ZyrtRefusedHandOver.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

namespace {
constexpr const char* kClazz = "_zyr::node::ZyrnResponderProperties";
}  // namespace

ZyrnResponderProperties::ZyrnResponderProperties(const ZyrnResponderProperties& other)
    : ZyrnProperties(other), _s(other._s) {}

ZyrnResponderProperties& ZyrnResponderProperties::operator=(const ZyrnResponderProperties& other) {
    if (this != &other) {
        ZyrnProperties::operator=(other);
        _s = other._s;
    }
    return *this;
}

ZyrnResponderProperties::~ZyrnResponderProperties() = default;

ZyrnResponderProperties* ZyrnResponderProperties::createClone() const {
    try {
        return new ZyrnResponderProperties(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

void ZyrnResponderProperties::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

void ZyrnResponderProperties::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

void ZyrnResponderProperties::exportViaIPCIOFilterEx(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

void ZyrnResponderProperties::setCallbackScript(bool using_, const std::string& path, const std::string& dataStorePath,
                                                bool homeIsolation, bool homeIsolationLogical, bool noSymbolicLink) {
    _s.usingCallbackScript = using_;
    _s.callbackScriptPath = path;
    _s.callbackScriptDataStorePath = dataStorePath;
    _s.callbackScriptHomeIsolation = homeIsolation;
    _s.callbackScriptHomeIsolationLogical = homeIsolationLogical;
    _s.callbackScriptNoSymbolicLink = noSymbolicLink;
}

}  // namespace _zyr::node
