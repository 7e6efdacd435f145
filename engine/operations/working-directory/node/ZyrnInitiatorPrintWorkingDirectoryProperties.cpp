#include "engine/operations/working-directory/node/ZyrnInitiatorPrintWorkingDirectoryProperties.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnInitiatorPrintWorkingDirectoryProperties";
}

ZyrnInitiatorPrintWorkingDirectoryProperties& ZyrnInitiatorPrintWorkingDirectoryProperties::operator=(
    const ZyrnInitiatorPrintWorkingDirectoryProperties& other) {
    if (this == &other) return *this;
    _logical = false;
    _physical = false;
    ZyrnInitiatorProperties::operator=(other);
    _logical = other._logical;
    _physical = other._physical;
    return *this;
}

ZyrnInitiatorPrintWorkingDirectoryProperties* ZyrnInitiatorPrintWorkingDirectoryProperties::createClone() const {
    try {
        return new ZyrnInitiatorPrintWorkingDirectoryProperties(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

}  // namespace _zyr::node
