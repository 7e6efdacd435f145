#pragma once

#include "engine/operations/driver/VuriModuleState.h"

namespace _zyr::driver::transfer {

// The run state of one worker module of either side of a transfer. The
// module owns it; its manager and the module of the next stage keep a
// pointer to it and watch it.
class ZyrdtModuleState : public VuriModuleState {};

}  // namespace _zyr::driver::transfer
