#include "engine/operations/remote-transfer/node/ZyrnInitiatorRemoteOperationProperties.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

ZyrnInitiatorRemoteOperationProperties* ZyrnInitiatorRemoteOperationProperties::createClone() const {
    try {
        return new ZyrnInitiatorRemoteOperationProperties(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__, e);
    }
}

}  // namespace _zyr::node
