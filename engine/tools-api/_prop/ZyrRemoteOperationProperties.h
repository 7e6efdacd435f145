#pragma once

#include "engine/tools-api/_prop/ZyrOperationProperties.h"

namespace zyr::_prop {

// The store of one remote-initiated transfer: the shared operation
// settings only; the transfer to run at the peer is a set of its own,
// which the public forms hold.
class ZyrRemoteOperationProperties : public ZyrOperationProperties {
public:
    static constexpr const char* CLAZZ_ = "zyr::_prop::ZyrRemoteOperationProperties";
};

}  // namespace zyr::_prop
