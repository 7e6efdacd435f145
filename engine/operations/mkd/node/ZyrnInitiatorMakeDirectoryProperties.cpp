#include "engine/operations/mkd/node/ZyrnInitiatorMakeDirectoryProperties.h"

#include <new>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnInitiatorMakeDirectoryProperties";
}

ZyrnInitiatorMakeDirectoryProperties::ZyrnInitiatorMakeDirectoryProperties(
    const ZyrnInitiatorMakeDirectoryProperties& other)
    : ZyrnInitiatorProperties(other), _parents(other._parents), _paths(other._paths) {}

ZyrnInitiatorMakeDirectoryProperties& ZyrnInitiatorMakeDirectoryProperties::operator=(
    const ZyrnInitiatorMakeDirectoryProperties& other) {
    if (this == &other) return *this;
    ZyrnInitiatorProperties::operator=(other);
    _parents = other._parents;
    _paths = other._paths;
    _cursor = SIZE_MAX;
    _current.clear();
    return *this;
}

ZyrnInitiatorMakeDirectoryProperties* ZyrnInitiatorMakeDirectoryProperties::createClone() const {
    try {
        return new ZyrnInitiatorMakeDirectoryProperties(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

const std::string& ZyrnInitiatorMakeDirectoryProperties::nextPath() {
    if (!hasNextPath()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _current = _paths[_cursor++];
    return _current;
}

}  // namespace _zyr::node
