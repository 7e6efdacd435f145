#pragma once

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"

namespace _zyr::node {

// What a remote-initiated transfer asks for besides the connection: the
// complete option set of the transfer the peer is to run. The wrapped set
// is borrowed from whoever made this one; copies and clones share it.
class ZyrnInitiatorRemoteOperationProperties : public ZyrnInitiatorProperties {
public:
    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnInitiatorRemoteOperationProperties";

    ZyrnInitiatorRemoteOperationProperties() = default;
    ZyrnInitiatorRemoteOperationProperties(const ZyrnInitiatorRemoteOperationProperties& other) = default;
    ZyrnInitiatorRemoteOperationProperties& operator=(const ZyrnInitiatorRemoteOperationProperties& other) = default;
    // Forgets the wrapped set without deleting it.
    ~ZyrnInitiatorRemoteOperationProperties() override = default;

    // Running out of memory throws SefoStdException.
    ZyrnInitiatorRemoteOperationProperties* createClone() const override;

    void setInitiatorProperties(ZyrnInitiatorProperties* properties) { _initiatorProperties = properties; }
    ZyrnInitiatorProperties* getInitiatorPropperties() const { return _initiatorProperties; }

private:
    ZyrnInitiatorProperties* _initiatorProperties = nullptr;
};

}  // namespace _zyr::node
