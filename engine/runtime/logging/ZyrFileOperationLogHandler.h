#pragma once

#include "sefo/_std/log.h"

namespace _zyr::_rt {

// The handle of the server's file-operation log: an output-log handle that
// the drivers write their timestamped file-operation lines to. Only a server
// process has one.
class ZyrFileOperationLogHandler : public SEFOLogHandler {};

}  // namespace _zyr::_rt
