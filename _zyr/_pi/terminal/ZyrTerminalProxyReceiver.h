#pragma once
// The receiver loop: reads one request or confirmation answer at a time
// from the client, dispatches it by its command id to its handler, which
// reads the rest of the element, acts and queues its response on the
// sender. The loop ends normally after terminal-close; anything it cannot
// place (a data element, an unknown command, the process family, a channel
// that broke) ends it with an error. Terminal handlers are in
// ZyrTerminalProxyReceiverTerm.cpp, operation handlers in
// ZyrTerminalProxyReceiverOperation.cpp.
//
// An operation's start, shutdown and get-result run on threads of their
// own (ZyrTerminalProxyPendingCommands): they may wait for the peer, whose
// messages of the session wait while a transfer of the session asks the
// client a question, and only this loop can read the answer. A later
// request of the same operation waits for them, as do the terminal's
// requests but its is-working (the client's keep-alive): requests of other
// operations and every answer go on meanwhile.
#include <cstdint>

#include "_zyr/_pi/terminal/ZyrTerminalProxyPendingCommands.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"
#include "zyrtpipc/element.h"
#include "zyrtpipc/filter.h"
#include "zyrtpipc/head.h"

namespace _zyr::_pi::terminal {

// The tag of the receiver's log lines, in each of its files.
inline constexpr char RECEIVER_TAG_[] = "_zyr/_pi/terminal/ZyrTerminalProxyReceiver";

class ZyrTerminalProxyContext;
class ZyrTerminalProxySender;

// A command structure on the handler's own storage, destructed on every
// path once it was constructed.
template <class Command>
class ZyrTerminalProxyIpcCommand {
public:
    ZyrTerminalProxyIpcCommand(int (*construct)(Command*), void (*destruct)(Command*))
        : _destruct(destruct), _constructed(construct(&value) == 0) {}
    ~ZyrTerminalProxyIpcCommand() {
        if (_constructed) _destruct(&value);
    }
    ZyrTerminalProxyIpcCommand(const ZyrTerminalProxyIpcCommand&) = delete;
    ZyrTerminalProxyIpcCommand& operator=(const ZyrTerminalProxyIpcCommand&) = delete;

    // The rest of the element after the head the loop has read, and its
    // constructed footer.
    template <class Given>
    bool receive(ZYRTPIPC_FILTER* filter, int (*recv)(ZYRTPIPC_FILTER*, Command*, const Given*), const Given& head) {
        return _constructed && recv(filter, &value, &head) == 0 && ZYRTPIPC_recv_footer_constructed(filter) == 0;
    }

    Command value{};

private:
    void (*_destruct)(Command*);
    bool _constructed;
};

// A command's functions by its stem: those for the handler's own storage,
// and those for the heap (a response handed to the sender).
#define ZYRTP_IPC_COMMAND(Stem) ZYRTPIPC_##Stem##Construct, ZYRTPIPC_##Stem##Destruct
#define ZYRTP_IPC_CREATED(Stem) ZYRTPIPC_Create##Stem, ZYRTPIPC_Release##Stem

class ZyrTerminalProxyReceiver {
public:
    static ZyrTerminalProxyReceiver* createInstance(ZyrTerminalProxyContext* context, ZYRTPIPC_FILTER* filter);
    virtual ~ZyrTerminalProxyReceiver();
    ZyrTerminalProxyReceiver(const ZyrTerminalProxyReceiver&) = delete;
    ZyrTerminalProxyReceiver& operator=(const ZyrTerminalProxyReceiver&) = delete;

    void setup(ZyrTerminalProxySender* sender) { _sender = sender; }
    // 0 after terminal-close, -1 on any failure. The operations' commands
    // still on their threads are left to finishPending.
    int run();
    // Waits for the operations' commands still on their threads; false when
    // one of them failed.
    bool finishPending() { return _pending.finishAll(); }

private:
    ZyrTerminalProxyReceiver(ZyrTerminalProxyContext* context, ZYRTPIPC_FILTER* filter)
        : _context(context), _filter(filter) {}

    int _loop();

    // Creates the response of the request's command, fills its head and
    // queues it; false (the response released) when it is not the
    // request's command or the sender refuses it. fill stores the data.
    template <class Response, class Fill>
    bool _respond(Response* (*create)(void), void (*release)(Response*), const __ZYRTPIPC_CMD_REQ& request,
                  uint16_t result, Fill fill);

    // Terminal family.
    bool _processTerm(const __ZYRTPIPC_CMD_REQ& head, bool* done);
    bool _processTermCreate(const __ZYRTPIPC_CMD_REQ& head);
    bool _processTermConnectStart(const __ZYRTPIPC_CMD_REQ& head);
    bool _processTermConnectIsWorking(const __ZYRTPIPC_CMD_REQ& head);
    bool _processTermConnectGetResult(const __ZYRTPIPC_CMD_REQ& head);
    bool _processTermModifyBwlimit(const __ZYRTPIPC_CMD_REQ& head);
    bool _processTermIsWorking(const __ZYRTPIPC_CMD_REQ& head);
    bool _processTermClose(const __ZYRTPIPC_CMD_REQ& head);
    template <class Request, class Response>
    bool _processTermAbortOf(const __ZYRTPIPC_CMD_REQ& head, const char* word, int (*construct)(Request*),
                             void (*destruct)(Request*),
                             int (*recv)(ZYRTPIPC_FILTER*, Request*, const __ZYRTPIPC_CMD_REQ*),
                             Response* (*create)(void), void (*release)(Response*), bool onAbort);
    bool _processTermRelease(const __ZYRTPIPC_CMD_REQ& head);
    bool _processRespTerm(const __ZYRTPIPC_CMD_RESP& head);
    bool _processRespTermConfirmKnownHost(const __ZYRTPIPC_CMD_RESP& head);
    bool _processRespTermConfirmUser(const __ZYRTPIPC_CMD_RESP& head);
    bool _processRespTermConfirmPassphrase(const __ZYRTPIPC_CMD_RESP& head);

    // Operation family: requests by group, confirmation answers by code
    // (ZyrTerminalProxyReceiverOperation.cpp).
    bool _processOperation(const __ZYRTPIPC_CMD_REQ& head);
    bool _processRespOperation(const __ZYRTPIPC_CMD_RESP& head);
    bool _processOperationCreate(const __ZYRTPIPC_CMD_REQ& head);
    template <class Command, class Create>
    bool _processOperationCreateOf(const __ZYRTPIPC_CMD_REQ& head, const Command& command, Create create);
    // How a request of an operation is ordered with the operation's pending
    // one: after it; after it on a thread of its own (then act and fill
    // must own what they use); or, while the operation's start waits for
    // the peer, beside it (an is-working, which the start then answers,
    // and a cancel, which ends that wait), else after it.
    enum class Order { FOLLOWS, PENDING, BESIDE_START };
    // A request of one operation: act on its context (2 when there is none)
    // and respond, in the order given.
    template <class Command, class Act, class Fill>
    bool _processOperationControlOf(const __ZYRTPIPC_CMD_REQ& head, const Command& command, Act act, Fill fill,
                                    Order order = Order::FOLLOWS);
    template <class Command, class Deliver>
    bool _processRespOperationConfirmOf(const __ZYRTPIPC_CMD_RESP& head, const Command& command, Deliver deliver);

    ZyrTerminalProxyContext* _context;
    ZYRTPIPC_FILTER* _filter;
    ZyrTerminalProxySender* _sender = nullptr;
    ZyrTerminalProxyPendingCommands _pending;
};

template <class Response, class Fill>
bool ZyrTerminalProxyReceiver::_respond(Response* (*create)(void), void (*release)(Response*),
                                        const __ZYRTPIPC_CMD_REQ& request, uint16_t result, Fill fill) {
    Response* response = create();
    if (response == nullptr) return false;
    if (response->head.resp.cmd_id != request.cmd_id) {
        release(response);
        return false;
    }
    response->head.resp.seq = request.seq;
    response->head.resp.result = result;
    fill(*response);
    if (_sender == nullptr || !_sender->pushCommandResponse(&response->head.resp)) {
        release(response);
        return false;
    }
    return true;
}

}  // namespace _zyr::_pi::terminal
