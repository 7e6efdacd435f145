#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/VuriSignalledWorker.h"
#include "engine/operations/remove/responder/ZyrdrrManager.h"

namespace _zyr::driver::remove::responder {

// Module 2, the file responder: answers each entry to confirm, asking where
// the switches say so; module 1, the file monitor: acknowledges each entry
// the owning side reports acted on. Both end once the owning side's
// requester has finished and their queue is empty.
class ZyrdrrFileAnswerer : public VuriSignalledWorker {
public:
    static constexpr const char* RESPONDER_ = "_zyr::driver::remove::responder::ZyrdrrFileResponder";
    static constexpr const char* MONITOR_ = "_zyr::driver::remove::responder::ZyrdrrFileMonitor";

    ZyrdrrFileAnswerer(ZyrdrrManager& manager, bool confirming);
    ~ZyrdrrFileAnswerer() override;

protected:
    uint8_t _step() override;

private:
    void _respond(uint32_t sequence, uint16_t reason);

    ZyrdrrManager& _manager;
    const bool _confirming;
};

// Module 3: sends the target paths that did not fit into the opening
// REQUEST.
class ZyrdrRemoveTargetSupplier : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::responder::ZyrdrRemoveTargetSupplier";

    explicit ZyrdrRemoveTargetSupplier(ZyrdrrManager& manager);
    ~ZyrdrRemoveTargetSupplier() override;

protected:
    uint8_t _step() override;

private:
    ZyrdrrManager& _manager;
    std::string _held;
};

}  // namespace _zyr::driver::remove::responder
