#pragma once
// The requesting side's two modules of a make-directory, on the
// framework's acknowledger and path supplier: the directory responder
// (module 1) and the target supplier (module 2).

#include <cstdint>
#include <string>

#include "engine/operations/halves/VuriFileOperationRequestingWorkers.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/responder/ZyrdrMakeDirectoryManager.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"

namespace _zyr::driver::mkd::responder {

struct ZyrdrMakeDirectoryWorkerParts {
    using Manager = ZyrdrMakeDirectoryManager;
    static constexpr const char* RESPONDER_ = "_zyr::driver::mkd::responder::ZyrdrMakeDirectoryResponder";
    static constexpr const char* SUPPLIER_ = "_zyr::driver::mkd::responder::ZyrdrMakeDirectoryTargetSupplier";
    static constexpr uint8_t MODULE_RESPONDER_ = VuriMakeDirectoryWire::MODULE_RESPONDER_;
    static constexpr uint8_t MODULE_SUPPLIER_ = VuriMakeDirectoryWire::MODULE_SUPPLIER_;
    static constexpr const char* RESPONDER_SECURITY_ =
        "You have a security error during responding about creation of directories";
    // A directory that was there already completes with 0xA002; one
    // neither made nor there is an error (0x2C05).
    static void finish(Manager& manager, VuriMakeDirectoryDirectory* directory) {
        using R = _zyr::proto::msg::ZyrpReasonCodes;
        using S = VuriMakeDirectoryStates;
        if (directory->created || directory->alreadyExists)
            manager.finishDirectory(directory, S::COMPLETED_, directory->created ? 0 : R::REASON_FILE_ALREADY_EXISTS);
        else
            manager.finishDirectory(directory, S::ERROR_, R::REASON_NOT_CREATED);
    }
    static session::VuriMakeDirectorySessionOperationHandler& pathSource(Manager& manager) { return manager.handler(); }
};

// Module 1: answers each directory the owning side reports and writes its
// result; ends once the owning side's requester has finished and nothing
// is left to answer.
using ZyrdrMakeDirectoryResponder = VuriReportAcknowledger<ZyrdrMakeDirectoryWorkerParts>;

// Module 2: sends the paths that did not fit into the opening REQUEST.
using ZyrdrMakeDirectoryTargetSupplier = VuriFileOperationPathSupplier<ZyrdrMakeDirectoryWorkerParts>;

}  // namespace _zyr::driver::mkd::responder
