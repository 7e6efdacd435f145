#pragma once
// What the endpoint loads: the accepting half where this side accepted the
// listing, else the requesting half.

#include "engine/operations/driver/VuriFileOperationLoader.h"
#include "engine/operations/raw-listing/VuriListRawInitiator.h"
#include "engine/operations/raw-listing/VuriListRawResponder.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionManager.h"

namespace _zyr::driver::listraw {

inline constexpr char LIST_RAW_LOADER_CLAZZ_[] = "_zyr::driver::listraw::VuriListRawLoader";

using VuriListRawLoader = VuriFileOperationLoader<VuriListRawInitiator, VuriListRawResponder,
                                                  session::VuriListRawSessionManager, LIST_RAW_LOADER_CLAZZ_>;

}  // namespace _zyr::driver::listraw
