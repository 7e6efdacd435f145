#pragma once
// What the local-copy tests share: the option set a local copy needs, a run
// of it to its exit code and the digest of every file of a tree.
#include <memory>
#include <string>

#include "engine/transfer/node/ZyrnInPointTransfer.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/node/ZyrnTransferFactory.h"
#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "engine/transfer/node/ZyrnTransferListeners.h"
#include "testsupport/RunCommand.h"

namespace zyrnodetest {

// The digest method names the one the two sides negotiate.
inline _zyr::node::ZyrnInitiatorTransferProperties localCopy(const std::string& source, const std::string& destination,
                                                             const std::string& digest = "SHA256") {
    _zyr::node::ZyrnInitiatorTransferProperties properties;
    properties.addSource(source);
    properties.setDestination(destination);
    properties.addCharacterTransferEncoding("UTF8");
    properties.addDigestMethod(digest);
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
    std::unique_ptr<_zyr::node::ZyrnPoint> copy =
        _zyr::node::ZyrnTransferFactory::build(properties, listeners, handlers);
    copy->execute();
    return copy->getExitCode();
}

// One "sha256sum" line per file below root, in the order of the paths.
inline std::string contents(const std::string& root) {
    return zyrtest::runCommand(
               {"sh", "-c", "cd \"$1\" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum", "sh", root})
        .out;
}

}  // namespace zyrnodetest
