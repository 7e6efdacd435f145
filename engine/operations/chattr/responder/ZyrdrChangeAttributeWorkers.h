#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/VuriFileOperationRequestingWorkers.h"
#include "engine/operations/VuriSignalledWorker.h"
#include "engine/operations/chattr/VuriChangeAttributeWire.h"
#include "engine/operations/chattr/responder/ZyrdrChangeAttributeManager.h"

namespace _zyr::driver::chattr::responder {

// Module 1: answers each file the owning side reports and writes its
// result (a file it did not change is an error, 0x2C01); ends once the
// owning side's requester has finished and nothing is left to answer.
class ZyrdrChangeAttributeResponder : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::chattr::responder::ZyrdrChangeAttributeResponder";
    explicit ZyrdrChangeAttributeResponder(ZyrdrChangeAttributeManager& manager);
    ~ZyrdrChangeAttributeResponder() override;

protected:
    uint8_t _step() override;

private:
    ZyrdrChangeAttributeManager& _manager;
};

struct ZyrdrChangeAttributeSupplierParts {
    using Manager = ZyrdrChangeAttributeManager;
    static constexpr const char* SUPPLIER_ = "_zyr::driver::chattr::responder::ZyrdrChangeAttributeTargetSupplier";
    static constexpr uint8_t MODULE_SUPPLIER_ = VuriChangeAttributeWire::MODULE_SUPPLIER_;
    static bool nextPath(Manager& manager, std::string& path) {
        session::VuriChangeAttributeSessionOperationHandler& handler = manager.handler();
        if (!handler.hasNextSupplyingPath()) return false;
        path = handler.getNextSuppliyingPath();
        return true;
    }
};

// Module 2: sends the target paths that did not fit into the opening
// REQUEST.
using ZyrdrChangeAttributeTargetSupplier = VuriFileOperationPathSupplier<ZyrdrChangeAttributeSupplierParts>;

}  // namespace _zyr::driver::chattr::responder
