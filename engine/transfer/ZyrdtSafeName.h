#pragma once
// The transfer's name for the escaping of peer and file-system names that
// every operation shares.
#include "engine/operations/VuriSafeName.h"

namespace _zyr::driver::transfer {

using ZyrdtSafeName = _zyr::driver::VuriSafeName;

}  // namespace _zyr::driver::transfer
