#pragma once
// What the endpoint loads: the owning half where this side accepted the
// change-attributes, else the requesting half.

#include "engine/operations/driver/VuriFileOperationLoader.h"
#include "engine/operations/chattr/VuriChangeAttributeInitiator.h"
#include "engine/operations/chattr/VuriChangeAttributeResponder.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionManager.h"

namespace _zyr::driver::chattr {

inline constexpr char CHANGE_ATTRIBUTE_LOADER_CLAZZ_[] = "_zyr::driver::chattr::VuriChangeAttributeLoader";

using VuriChangeAttributeLoader =
    VuriFileOperationLoader<VuriChangeAttributeInitiator, VuriChangeAttributeResponder,
                            session::VuriChangeAttributeSessionManager, CHANGE_ATTRIBUTE_LOADER_CLAZZ_>;

}  // namespace _zyr::driver::chattr
