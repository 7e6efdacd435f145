#include "engine/operations/working-directory/node/ZyrnInitiatorChangeWorkingDirectoryProperties.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnInitiatorChangeWorkingDirectoryProperties";
}

ZyrnInitiatorChangeWorkingDirectoryProperties& ZyrnInitiatorChangeWorkingDirectoryProperties::operator=(
    const ZyrnInitiatorChangeWorkingDirectoryProperties& other) {
    if (this == &other) return *this;
    ZyrnInitiatorProperties::operator=(other);
    _physical = other._physical;
    _newWorkingDirectory = other._newWorkingDirectory;
    return *this;
}

ZyrnInitiatorChangeWorkingDirectoryProperties* ZyrnInitiatorChangeWorkingDirectoryProperties::createClone() const {
    try {
        return new ZyrnInitiatorChangeWorkingDirectoryProperties(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

}  // namespace _zyr::node
