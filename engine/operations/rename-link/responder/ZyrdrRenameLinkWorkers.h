#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/halves/VuriFileOperationRequestingWorkers.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"
#include "engine/operations/rename-link/responder/ZyrdrRenameLinkManager.h"
#include "engine/operations/rename-link/session/VuriRenameLinkResponderSessionAdapter.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"

namespace _zyr::driver::renamelink::responder {

// What the shared answerer and path supplier need: the modules' names and
// numbers (each module takes its operation's own name before it starts),
// and for module 3 the session operation handler, which hands out the
// sources that did not fit into the opening REQUEST.
struct ZyrdrRenameLinkWorkerParts {
    using Manager = ZyrdrRenameLinkManager;
    using File = VuriRenameLinkFile;
    using Queue = ZyrdiRenameLinkFileQueue;
    static constexpr const char* RESPONDER_ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkFileResponder";
    static constexpr const char* MONITOR_ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkFileMonitor";
    static constexpr const char* SUPPLIER_ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkSourceSupplier";
    // As each operation names its modules, rename and link.
    static constexpr const char* RENAME_RESPONDER_ = "_zyr::driver::rename::responder::ZyrdrRenameFileResponder";
    static constexpr const char* LINK_RESPONDER_ = "_zyr::driver::link::responder::ZyrdrLinkFileResponder";
    static constexpr const char* RENAME_MONITOR_ = "_zyr::driver::rename::responder::ZyrdrRenameFileMonitor";
    static constexpr const char* LINK_MONITOR_ = "_zyr::driver::link::responder::ZyrdrLinkFileMonitor";
    static constexpr uint8_t MODULE_MONITOR_ = VuriRenameLinkWire::MODULE_1_;
    static constexpr uint8_t MODULE_RESPONDER_ = VuriRenameLinkWire::MODULE_2_;
    static constexpr uint8_t MODULE_SUPPLIER_ = VuriRenameLinkWire::MODULE_3_;
    // The handler's sources under the names the supplier asks for.
    struct Sources {
        session::VuriRenameLinkSessionOperationHandler& handler;
        bool hasNextSupplyingPath() const { return handler.hasNextSupplyingSource(); }
        std::string getNextSuppliyingPath() { return handler.getNextSuppliyingSource(); }
    };
    static Sources pathSource(Manager& manager) { return {manager.handler()}; }
};

// Module 2, the file responder: answers each file to confirm by the force,
// interactive and no-overwrite rules; module 1, the file monitor:
// acknowledges each file the owning side reports performed.
using ZyrdrRenameLinkAnswerer = VuriFileOperationAnswerer<ZyrdrRenameLinkWorkerParts>;

// Module 3: sends the sources that did not fit into the opening REQUEST,
// under the tag of the operation's kind once the half knows it.
class ZyrdrRenameLinkSourceSupplier : public VuriFileOperationPathSupplier<ZyrdrRenameLinkWorkerParts> {
public:
    static constexpr const char* RENAME_ = "_zyr::driver::rename::responder::ZyrdrRenameSourceSupplier";
    static constexpr const char* LINK_ = "_zyr::driver::link::responder::ZyrdrLinkSourceSupplier";
    using VuriFileOperationPathSupplier::VuriFileOperationPathSupplier;
};

}  // namespace _zyr::driver::renamelink::responder
