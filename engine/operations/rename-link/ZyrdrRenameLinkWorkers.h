#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/VuriFileOperationRequestingWorkers.h"
#include "engine/operations/rename-link/ZyrdrRenameLinkManager.h"

namespace _zyr::driver::renamelink::responder {

struct ZyrdrRenameLinkWorkerParts {
    using Manager = ZyrdrRenameLinkManager;
    using File = VuriRenameLinkFile;
    using Queue = ZyrdiRenameLinkFileQueue;
    static constexpr const char* RESPONDER_ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkFileResponder";
    static constexpr const char* MONITOR_ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkFileMonitor";
    static constexpr const char* SUPPLIER_ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkSourceSupplier";
    static constexpr uint8_t MODULE_RESPONDER_ = VuriRenameLinkWire::MODULE_2_;
    static constexpr uint8_t MODULE_MONITOR_ = VuriRenameLinkWire::MODULE_1_;
    static constexpr uint8_t MODULE_SUPPLIER_ = VuriRenameLinkWire::MODULE_3_;
    static bool nextPath(session::VuriRenameLinkSessionOperationHandler& handler, std::string& path);
};

// Module 2: answers each file to confirm; module 1: acknowledges each file
// the owning side reports performed.
using ZyrdrRenameLinkAnswerer = VuriFileOperationAnswerer<ZyrdrRenameLinkWorkerParts>;
// Module 3: sends the sources that did not fit into the opening REQUEST.
using ZyrdrRenameLinkSourceSupplier = VuriFileOperationPathSupplier<ZyrdrRenameLinkWorkerParts>;

}  // namespace _zyr::driver::renamelink::responder
