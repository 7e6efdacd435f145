#pragma once
// The requesting side's three remove modules, on the framework's answerer
// and path supplier: the file monitor (module 1), the file responder
// (module 2) and the target supplier (module 3).

#include <cstdint>
#include <string>

#include "engine/operations/halves/VuriFileOperationRequestingWorkers.h"
#include "engine/operations/remove/responder/ZyrdrrManager.h"
#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"

namespace _zyr::driver::remove::responder {

struct ZyrdrrWorkerParts {
    using Manager = ZyrdrrManager;
    using File = VuriRemoveFile;
    using Queue = ZyrdrrFileQueue;
    static constexpr const char* RESPONDER_ = "_zyr::driver::remove::responder::ZyrdrrFileResponder";
    static constexpr const char* MONITOR_ = "_zyr::driver::remove::responder::ZyrdrrFileMonitor";
    static constexpr const char* SUPPLIER_ = "_zyr::driver::remove::responder::ZyrdrRemoveTargetSupplier";
    static constexpr uint8_t MODULE_RESPONDER_ = VuriRemoveWire::MODULE_2_;
    static constexpr const char* RESPONDER_SECURITY_ =
        "You have a security error during responding to requests of deletion of files or directories";
    static constexpr const char* MONITOR_SECURITY_ =
        "You have a security error during monitoring results for files to be removed";
    static constexpr uint8_t MODULE_MONITOR_ = VuriRemoveWire::MODULE_1_;
    static constexpr uint8_t MODULE_SUPPLIER_ = VuriRemoveWire::MODULE_3_;
    static session::VuriRemoveSessionOperationHandler& pathSource(Manager& manager) { return manager.handler(); }
};

// Module 2, the file responder: answers each entry to confirm, asking where
// the switches say so; module 1, the file monitor: acknowledges each entry
// the owning side reports removed.
using ZyrdrrFileAnswerer = VuriFileOperationAnswerer<ZyrdrrWorkerParts>;
// Module 3: sends the target paths that did not fit into the opening
// REQUEST.
using ZyrdrRemoveTargetSupplier = VuriFileOperationPathSupplier<ZyrdrrWorkerParts>;

}  // namespace _zyr::driver::remove::responder
