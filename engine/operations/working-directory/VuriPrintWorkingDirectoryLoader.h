#pragma once
// What the endpoint loads: the accepting half where this side accepted the
// printing, else the requesting half.

#include "engine/operations/driver/VuriFileOperationLoader.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryInitiator.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryResponder.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionManager.h"

namespace _zyr::driver::pwd {

inline constexpr char PRINT_WORKING_DIRECTORY_LOADER_CLAZZ_[] = "_zyr::driver::pwd::VuriPrintWorkingDirectoryLoader";

using VuriPrintWorkingDirectoryLoader =
    VuriFileOperationLoader<VuriPrintWorkingDirectoryInitiator, VuriPrintWorkingDirectoryResponder,
                            session::VuriPrintWorkingDirectorySessionManager, PRINT_WORKING_DIRECTORY_LOADER_CLAZZ_>;

}  // namespace _zyr::driver::pwd
