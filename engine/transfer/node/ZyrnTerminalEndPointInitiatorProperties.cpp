#include "engine/transfer/node/ZyrnTerminalEndPointInitiatorProperties.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

ZyrnTerminalEndPointInitiatorProperties* ZyrnTerminalEndPointInitiatorProperties::createClone() const {
    try {
        return new ZyrnTerminalEndPointInitiatorProperties(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("_zyr::node::ZyrnTerminalEndPointInitiatorProperties", __LINE__, e);
    }
}

}  // namespace _zyr::node
