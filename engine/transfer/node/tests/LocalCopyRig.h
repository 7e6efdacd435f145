#pragma once
// What the local-copy tests share: the option set a local copy needs and a
// run of it to its exit code.
#include <memory>
#include <string>

#include "engine/transfer/node/ZyrnInPointTransfer.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/node/ZyrnTransferFactory.h"
#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "engine/transfer/node/ZyrnTransferListeners.h"

namespace zyrnodetest {

inline _zyr::node::ZyrnInitiatorTransferProperties localCopy(const std::string& source,
                                                             const std::string& destination) {
    _zyr::node::ZyrnInitiatorTransferProperties properties;
    properties.addSource(source);
    properties.setDestination(destination);
    properties.addCharacterTransferEncoding("UTF8");
    properties.addDigestMethod("SHA256");
    properties.addCryptMethod("PLAIN");
    properties.setTransportTimeout(30);
    // The tools API's defaults.
    properties.setBufferSize(1073741824);
    properties.setInitialHeaderBlockSize(4096);
    properties.setInitialContentBlockSize(524288);
    properties.setMaximumHeaderBlockSize(10485760);
    properties.setMaximumContentBlockSize(104857600);
    properties.setMaximumNumberOfFilesOnce(50);
    return properties;
}

inline uint16_t runCopy(const _zyr::node::ZyrnInitiatorTransferProperties& properties) {
    std::unique_ptr<_zyr::node::ZyrnTransferListeners> listeners;
    std::unique_ptr<_zyr::node::ZyrnTransferHandlers> handlers;
    std::unique_ptr<_zyr::node::ZyrnPoint> copy = _zyr::node::ZyrnTransferFactory::build(properties, listeners, handlers);
    copy->execute();
    return copy->getExitCode();
}

}  // namespace zyrnodetest
