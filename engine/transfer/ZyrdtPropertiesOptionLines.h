#pragma once

#include "engine/transfer/output/ZyrdtOutputLines.h"

namespace _zyr::driver::transfer {

class ZyrdtProperties;

// The option lines' values of a transfer's snapshot; no session I/O, which
// only the sending side writes, is left to it.
ZyrdtOptionLineValues optionLineValuesOf(const ZyrdtProperties& properties);

}  // namespace _zyr::driver::transfer
