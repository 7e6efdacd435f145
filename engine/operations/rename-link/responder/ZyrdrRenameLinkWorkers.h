#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/halves/VuriFileOperationRequestingWorkers.h"
#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"
#include "engine/operations/rename-link/responder/ZyrdrRenameLinkManager.h"
#include "engine/operations/rename-link/session/VuriRenameLinkResponderSessionAdapter.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"

namespace _zyr::driver::renamelink::responder {

// Module 2: answers each file to confirm; module 1: acknowledges each file
// the owning side reports performed. Both end once the owning side's
// requester has finished and their queue is empty.
class ZyrdrRenameLinkAnswerer : public VuriSignalledWorker {
public:
    static constexpr const char* RESPONDER_ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkFileResponder";
    static constexpr const char* MONITOR_ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkFileMonitor";
    // As each operation names its modules, rename and link.
    static constexpr const char* RENAME_RESPONDER_ = "_zyr::driver::rename::responder::ZyrdrRenameFileResponder";
    static constexpr const char* LINK_RESPONDER_ = "_zyr::driver::link::responder::ZyrdrLinkFileResponder";
    static constexpr const char* RENAME_MONITOR_ = "_zyr::driver::rename::responder::ZyrdrRenameFileMonitor";
    static constexpr const char* LINK_MONITOR_ = "_zyr::driver::link::responder::ZyrdrLinkFileMonitor";
    ZyrdrRenameLinkAnswerer(ZyrdrRenameLinkManager& manager, bool confirming);
    ~ZyrdrRenameLinkAnswerer() override;

protected:
    uint8_t _step() override;

private:
    void _respond(uint32_t sequence, uint16_t reason);

    ZyrdrRenameLinkManager& _manager;
    const bool _confirming;
};

// What the shared path supplier needs for module 3: the session operation
// handler hands out the sources that did not fit into the opening REQUEST.
struct ZyrdrRenameLinkSupplierParts {
    using Manager = ZyrdrRenameLinkManager;
    static constexpr const char* SUPPLIER_ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkSourceSupplier";
    static constexpr uint8_t MODULE_SUPPLIER_ = VuriRenameLinkWire::MODULE_3_;
    // The handler's sources under the names the supplier asks for.
    struct Sources {
        session::VuriRenameLinkSessionOperationHandler& handler;
        bool hasNextSupplyingPath() const { return handler.hasNextSupplyingSource(); }
        std::string getNextSuppliyingPath() { return handler.getNextSuppliyingSource(); }
    };
    static Sources pathSource(Manager& manager) { return {manager.handler()}; }
};

// Module 3: sends the sources that did not fit into the opening REQUEST,
// under the tag of the operation's kind once the half knows it.
class ZyrdrRenameLinkSourceSupplier : public VuriFileOperationPathSupplier<ZyrdrRenameLinkSupplierParts> {
public:
    static constexpr const char* RENAME_ = "_zyr::driver::rename::responder::ZyrdrRenameSourceSupplier";
    static constexpr const char* LINK_ = "_zyr::driver::link::responder::ZyrdrLinkSourceSupplier";
    using VuriFileOperationPathSupplier::VuriFileOperationPathSupplier;
};

}  // namespace _zyr::driver::renamelink::responder
