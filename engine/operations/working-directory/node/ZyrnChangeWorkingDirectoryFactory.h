#pragma once

#include <memory>

#include "engine/operations/working-directory/node/ZyrnEndPointChangeWorkingDirectory.h"

namespace _zyr::node {

// A change of the working directory exists only inside a terminal
// session (ZyrnTerminalEndPoint::createOperationEndPoint): there is no
// standalone form, and build gives none.
class ZyrnChangeWorkingDirectoryFactory {
public:
    ZyrnChangeWorkingDirectoryFactory() = delete;

    static std::unique_ptr<ZyrnEndPointChangeWorkingDirectory> build(
        const ZyrnInitiatorChangeWorkingDirectoryProperties&, ZyrnChangeWorkingDirectoryListeners*,
        ZyrnChangeWorkingDirectoryHandlers*) {
        return nullptr;
    }
};

}  // namespace _zyr::node
