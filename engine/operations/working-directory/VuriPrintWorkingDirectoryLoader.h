#pragma once

#include "engine/operations/driver/VuriFileOperationLoader.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryInitiator.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryResponder.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionManager.h"

namespace _zyr::driver::pwd {

// The accepting half where this side accepted the printing, else the
// requesting half.
using VuriPrintWorkingDirectoryLoader =
    VuriFileOperationLoader<VuriPrintWorkingDirectoryInitiator, VuriPrintWorkingDirectoryResponder,
                            session::VuriPrintWorkingDirectorySessionManager>;

}  // namespace _zyr::driver::pwd
