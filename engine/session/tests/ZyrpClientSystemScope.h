#pragma once
// A system object whose version manager is the requesting side's, for the
// length of one test.
#include "engine/protocol/security/versions/ZyrpProtocolVersionClientManager.h"
#include "engine/session/tests/ZyrpSystemScope.h"

namespace zyrsesstest {

using ClientSystemScope = SystemScope<_zyr::proto::ZyrpProtocolVersionClientManager>;

}  // namespace zyrsesstest
