#pragma once

// The engine's layers name the reason codes through this header; the table
// itself lives in the foundation, which the desktop client includes too.
#include "sefo/_std/ZyrpReasonCodes.h"
