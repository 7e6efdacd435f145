#include "engine/operations/working-directory/node/ZyrnInitiatorChangeWorkingDirectoryProperties.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

using Self = ZyrnInitiatorChangeWorkingDirectoryProperties;

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnInitiatorChangeWorkingDirectoryProperties";
}

Self& Self::operator=(const Self& other) {
    if (this == &other) return *this;
    ZyrnInitiatorProperties::operator=(other);
    _physical = other._physical;
    _newWorkingDirectory = other._newWorkingDirectory;
    return *this;
}

Self* Self::createClone() const {
    try {
        return new Self(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

}  // namespace _zyr::node
