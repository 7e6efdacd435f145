#pragma once
// The requesting side's two modules of a change-attributes, on the
// framework's acknowledger and path supplier: the file responder (module 1)
// and the target supplier (module 2).

#include <cstdint>
#include <string>

#include "engine/operations/halves/VuriFileOperationRequestingWorkers.h"
#include "engine/operations/chattr/VuriChangeAttributeWire.h"
#include "engine/operations/chattr/responder/ZyrdrChangeAttributeManager.h"

namespace _zyr::driver::chattr::responder {

struct ZyrdrChangeAttributeResponderParts {
    using Manager = ZyrdrChangeAttributeManager;
    static constexpr const char* RESPONDER_ = "_zyr::driver::chattr::responder::ZyrdrChangeAttributeResponder";
    static constexpr uint8_t MODULE_RESPONDER_ = VuriChangeAttributeWire::MODULE_RESPONDER_;
    // A file the owning side did not change is an error (0x2C01).
    static void finish(Manager& manager, VuriChangeAttributeFile* file) {
        if (file->isModified())
            manager.finishFile(file, VuriFileOperationManager::STATE_COMPLETED_, 0);
        else
            manager.finishFile(file, VuriFileOperationManager::STATE_ERROR_,
                               VuriChangeAttributeReasons::REASON_NOT_MODIFIED);
    }
};

// Module 1: answers each file the owning side reports and writes its
// result.
using ZyrdrChangeAttributeResponder = VuriReportAcknowledger<ZyrdrChangeAttributeResponderParts>;

struct ZyrdrChangeAttributeSupplierParts {
    using Manager = ZyrdrChangeAttributeManager;
    static constexpr const char* SUPPLIER_ = "_zyr::driver::chattr::responder::ZyrdrChangeAttributeTargetSupplier";
    static constexpr uint8_t MODULE_SUPPLIER_ = VuriChangeAttributeWire::MODULE_SUPPLIER_;
    static session::VuriChangeAttributeSessionOperationHandler& pathSource(Manager& manager) {
        return manager.handler();
    }
};

// Module 2: sends the target paths that did not fit into the opening
// REQUEST.
using ZyrdrChangeAttributeTargetSupplier = VuriFileOperationPathSupplier<ZyrdrChangeAttributeSupplierParts>;

}  // namespace _zyr::driver::chattr::responder
