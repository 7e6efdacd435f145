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
    explicit ZyrdrRenameLinkSourceSupplier(ZyrdrRenameLinkManager& manager);
    ~ZyrdrRenameLinkSourceSupplier() override;

protected:
    uint8_t _step() override;

private:
    ZyrdrRenameLinkManager& _manager;
    std::string _held;
};

}  // namespace _zyr::driver::renamelink::responder
