#pragma once

#include "engine/tools-api/evt/ZyrEvent.h"

namespace zyr::evt::cwd {

// A change of the working directory reports nothing; its outcome is the
// operation's exit code and reason.
class ZyrChangeWorkingDirectoryEventListener : public ZyrEventListener {};

}  // namespace zyr::evt::cwd
