#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/operations/rename-link/responder/ZyrdrRenameLinkManager.h"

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

// Module 3: sends the sources that did not fit into the opening REQUEST.
class ZyrdrRenameLinkSourceSupplier : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkSourceSupplier";
    static constexpr const char* RENAME_ = "_zyr::driver::rename::responder::ZyrdrRenameSourceSupplier";
    static constexpr const char* LINK_ = "_zyr::driver::link::responder::ZyrdrLinkSourceSupplier";
    explicit ZyrdrRenameLinkSourceSupplier(ZyrdrRenameLinkManager& manager);
    ~ZyrdrRenameLinkSourceSupplier() override;

protected:
    uint8_t _step() override;

private:
    ZyrdrRenameLinkManager& _manager;
    std::string _held;
};

}  // namespace _zyr::driver::renamelink::responder
