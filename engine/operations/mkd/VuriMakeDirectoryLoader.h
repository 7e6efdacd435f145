#pragma once
// What the endpoint loads: the owning half where this side accepted the
// make-directory, else the requesting half.

#include "engine/operations/driver/VuriFileOperationLoader.h"
#include "engine/operations/mkd/VuriMakeDirectoryInitiator.h"
#include "engine/operations/mkd/VuriMakeDirectoryResponder.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionManager.h"

namespace _zyr::driver::mkd {

inline constexpr char MAKE_DIRECTORY_LOADER_CLAZZ_[] = "_zyr::driver::mkd::VuriMakeDirectoryLoader";

using VuriMakeDirectoryLoader =
    VuriFileOperationLoader<VuriMakeDirectoryInitiator, VuriMakeDirectoryResponder,
                            session::VuriMakeDirectorySessionManager, MAKE_DIRECTORY_LOADER_CLAZZ_>;

}  // namespace _zyr::driver::mkd
