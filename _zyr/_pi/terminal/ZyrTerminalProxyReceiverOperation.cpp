// Stand-in for the operation family's handlers until they are built: every
// operation request and operation answer ends the receiver loop.
#include "_zyr/_pi/terminal/ZyrTerminalProxyReceiver.h"

namespace _zyr::_pi::terminal {

bool ZyrTerminalProxyReceiver::_processOperation(const __ZYRTPIPC_CMD_REQ&) {
    return false;
}

bool ZyrTerminalProxyReceiver::_processRespOperation(const __ZYRTPIPC_CMD_RESP&) {
    return false;
}

}  // namespace _zyr::_pi::terminal
