#include "engine/operations/logout/ZyrnInitiatorLogoutProperties.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

ZyrnInitiatorLogoutProperties* ZyrnInitiatorLogoutProperties::createClone() const {
    try {
        return new ZyrnInitiatorLogoutProperties(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("_zyr::node::ZyrnInitiatorLogoutProperties", __LINE__, e);
    }
}

}  // namespace _zyr::node
