#include "engine/operations/working-directory/node/ZyrnInitiatorPrintWorkingDirectoryProperties.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

using Self = ZyrnInitiatorPrintWorkingDirectoryProperties;

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnInitiatorPrintWorkingDirectoryProperties";
}

Self& Self::operator=(const Self& other) {
    if (this == &other) return *this;
    _logical = false;
    _physical = false;
    ZyrnInitiatorProperties::operator=(other);
    _logical = other._logical;
    _physical = other._physical;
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
