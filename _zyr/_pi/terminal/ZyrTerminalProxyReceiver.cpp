#include "_zyr/_pi/terminal/ZyrTerminalProxyReceiver.h"

#include <new>

#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "zyrtpipc/element.h"

namespace _zyr::_pi::terminal {

ZyrTerminalProxyReceiver* ZyrTerminalProxyReceiver::createInstance(ZyrTerminalProxyContext* context,
                                                                   ZYRTPIPC_FILTER* filter) {
    return new (std::nothrow) ZyrTerminalProxyReceiver(context, filter);
}

ZyrTerminalProxyReceiver::~ZyrTerminalProxyReceiver() {
    _pending.finishAll();
}

int ZyrTerminalProxyReceiver::run() {
    return _loop();
}

int ZyrTerminalProxyReceiver::_loop() {
    for (;;) {
        ZYRTP_TRACE(RECEIVER_TAG_, "HEADER receiving ...");
        uint8_t type = 0;
        if (ZYRTPIPC_recv_header_constructed(_filter, &type) != 0) return -1;
        if (type != ZYRTPIPC_CONSTRUCTED_CMD_REQ && type != ZYRTPIPC_CONSTRUCTED_CMD_RESP) return -1;
        ZYRTP_TRACE(RECEIVER_TAG_, "HEADER received : %d.", type);
        if (type == ZYRTPIPC_CONSTRUCTED_CMD_REQ) {
            __ZYRTPIPC_CMD_REQ head{};
            if (ZYRTPIPC_recv_CmdReq(_filter, &head) != 0) return -1;
            ZYRTP_TRACE(RECEIVER_TAG_, "CMD REQ received : %08x.", head.cmd_id);
            if (_pending.failed()) return -1;
            switch (ZYRTPIPC_CMD_FAMILY(head.cmd_id)) {
                case ZYRTPIPC_FAMILY_TERM: {
                    bool done = false;
                    if (!_processTerm(head, &done)) return -1;
                    if (done) {
                        ZYRTP_TRACE(RECEIVER_TAG_, "HEADER receiving done.");
                        return 0;
                    }
                    break;
                }
                case ZYRTPIPC_FAMILY_OPERATION:
                    if (!_processOperation(head)) return -1;
                    break;
                default:
                    return -1;
            }
            ZYRTP_TRACE(RECEIVER_TAG_, "CMD REQ received done.");
        } else {
            __ZYRTPIPC_CMD_RESP head{};
            if (ZYRTPIPC_recv_CmdResp(_filter, &head) != 0) return -1;
            ZYRTP_TRACE(RECEIVER_TAG_, "CMD RESP received : %08x.", head.cmd_id);
            bool handled = false;
            switch (ZYRTPIPC_CMD_FAMILY(head.cmd_id)) {
                case ZYRTPIPC_FAMILY_TERM:
                    handled = _processRespTerm(head);
                    break;
                case ZYRTPIPC_FAMILY_OPERATION:
                    handled = _processRespOperation(head);
                    break;
                default:
                    break;
            }
            if (!handled) return -1;
            ZYRTP_TRACE(RECEIVER_TAG_, "CMD RESP received done.");
        }
    }
}

}  // namespace _zyr::_pi::terminal
