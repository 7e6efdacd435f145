#pragma once
// What the local-copy tests share: the option set a local copy needs, a run
// of it to its exit code and the digest of every file of a tree.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/runtime/ZyruUserFolder.h"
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

// While it lives, the engine's own user folder (ZYR_USER_FOLDER) is a
// fresh folder, unless one is named already: what a copy keeps there for
// its user (a delayed-deletion list, removed at its end) goes into no real
// home's ".zyr". The folder goes with it when empty, by no more calls than
// that, which tests that trace a copy count; copies run in children that
// end at once leave nothing behind either.
class PrivateUserFolder {
public:
    PrivateUserFolder() {
        if (std::getenv(_zyr::util::ZyruUserFolder::VARIABLE_) != nullptr) return;
        const char* base = std::getenv("TMPDIR");
        std::string name = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zyrtest-user.XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) return;
        _path = name;
        ::setenv(_zyr::util::ZyruUserFolder::VARIABLE_, (_path + "/.zyr").c_str(), 1);
    }
    ~PrivateUserFolder() {
        if (_path.empty()) return;
        ::unsetenv(_zyr::util::ZyruUserFolder::VARIABLE_);
        ::rmdir((_path + "/.zyr").c_str());
        ::rmdir(_path.c_str());
    }
    PrivateUserFolder(const PrivateUserFolder&) = delete;
    PrivateUserFolder& operator=(const PrivateUserFolder&) = delete;

private:
    std::string _path;
};

inline uint16_t runCopy(const _zyr::node::ZyrnInitiatorTransferProperties& properties) {
    const PrivateUserFolder folder;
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
