// Feeds outside bytes as the messages a peer sends on an established session
// into the receiving side of its operation table, the way the session
// handler does: REQUEST and RESPONSE reach their operation with their FIN
// bookkeeping, SIGNALs are routed by operation sequence, pause and
// end-of-pause NOPs go to the pause handler. After each message the sending
// side takes one turn, so FIN answers are made, reported sent and finished
// operations unloaded. Three operations run, each with a fake driver. A
// crash, a hang, a leak, an underflowing pause count or a reference that is
// never released (unloading would wait for ever) is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/session/operations/ZyrpRetainedHandler.h"
#include "engine/session/operations/ZyrpSessionOperationManager.h"
#include "engine/session/events/ZyrpSessionPauseHandler.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "fuzz/ReceivedMessage.h"
#include "sefo/rt/SefoException.h"

using namespace _zyr::proto::msg;
using _zyr::proto::ZyrpRetainedHandler;
using _zyr::proto::ZyrpSessionOperationHandler;
using _zyr::proto::ZyrpSessionOperationManager;
using _zyr::proto::ZyrpSessionPauseHandler;

namespace {

class Session {
public:
    Session() {
        manager.init(&settings, &hub, &pauses, nullptr, nullptr, false);
        for (uint16_t sequence = 1; sequence <= 3; ++sequence) {
            ops.push_back(std::make_unique<zyrsesstest::TestOperation>(sequence));
            drivers.push_back(std::make_unique<zyrsesstest::FakeDriver>());
            manager.loadOperationHandlerNegotiating(ops.back().get());
            ops.back()->negotiated(true);
            manager.validateOperationHandlerEstablished(ops.back().get());
            ops.back()->loadDriver(&drivers.back()->table);
        }
        drivers[0]->noMoreRequests = true;  // closes at once
        drivers[1]->requests = 4;
        drivers[2]->signals = 1;
    }
    ~Session() {
        for (auto& op : ops)
            if (op) manager.unloadOperationHandler(op.get());
    }

    void deliver(ZyrpMessageHeader* header, zyrfuzz::ZyrpMessageIOFilter* io) {
        int code = 0;
        if (header->isRequest()) {
            std::unique_ptr<ZyrpRequestMessage> m(ZyrpRequestMessage::createInstance(header));
            m->s_recv(io);
            withOperation(m->getOperationSequence(), [&](ZyrpSessionOperationHandler* h) {
                if (m->hasFlags(ZyrpRequestMessage::FLAGS_FIN_)) h->onNotifyFinReceived(m.get());
                h->notifyRequest(m.get(), code);
            });
        } else if (header->isResponse()) {
            std::unique_ptr<ZyrpResponseMessage> m(ZyrpResponseMessage::createInstance(header));
            m->s_recv(io);
            withOperation(m->getOperationSequence(), [&](ZyrpSessionOperationHandler* h) {
                if (m->hasFlags(ZyrpResponseMessage::FLAGS_ACK_)) h->onNotifyFinRespReceived(m.get());
                h->notifyResponse(m.get(), code);
            });
        } else if (header->isNop()) {
            std::unique_ptr<ZyrpNopMessage> m(ZyrpNopMessage::createInstance(header));
            m->s_recv(io);
            if (m->hasFlags(ZyrpNopMessage::FLAGS_PAUSE_)) pauses.pause(false);
            if (m->hasFlags(ZyrpNopMessage::FLAGS_RESUME_)) pauses.unpause(false);
        } else {
            std::unique_ptr<ZyrpSignalMessage> m(ZyrpSignalMessage::createInstance(header));
            m->s_recv(io);
            manager.notifySignal(m.get(), code);
        }
    }

    // One turn of the sending side; what it hands out is reported sent.
    void send() {
        ZyrpRequestMessage* request = nullptr;
        ZyrpResponseMessage* response = nullptr;
        ZyrpSignalMessage* signal = nullptr;
        ZyrpNopMessage* nop = nullptr;
        bool finished = false;
        int code = 0;
        manager.nextMessage(&request, &response, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &signal, &nop,
                            false, &finished, code);
        if (request != nullptr) {
            withOperation(request->getOperationSequence(), [&](ZyrpSessionOperationHandler* h) {
                if (request->hasFlags(ZyrpRequestMessage::FLAGS_FIN_)) h->onFinSent(request);
                h->completeRequest(request, code);
            });
        }
        if (response != nullptr) {
            withOperation(response->getOperationSequence(), [&](ZyrpSessionOperationHandler* h) {
                if (h->isFinReceived() && response->hasFlags(ZyrpResponseMessage::FLAGS_ACK_)) {
                    h->onFinRespSent(response);
                    manager.operationHandlerOnGracefulFinished(h);
                }
            });
        }
        if (signal != nullptr) manager.completeSignal(signal, code);
        for (ZyrpMessage* m : {static_cast<ZyrpMessage*>(request), static_cast<ZyrpMessage*>(response),
                               static_cast<ZyrpMessage*>(signal), static_cast<ZyrpMessage*>(nop)})
            zyrsesstest::dispose(m);
        for (auto& op : ops) {
            if (op && op->isFinished()) {
                manager.unloadOperationHandler(op.get());
                op.reset();
            }
        }
    }

private:
    template <class Use>
    void withOperation(uint16_t sequence, Use use) {
        const ZyrpRetainedHandler h(manager.retainOperationHandler(sequence, false, true));
        if (!h) return;
        use(h.get());
    }

    zyrsesstest::FakeSettings settings;
    zyrsesstest::FakeHub hub;
    ZyrpSessionPauseHandler pauses;
    ZyrpSessionOperationManager manager;
    std::vector<std::unique_ptr<zyrsesstest::FakeDriver>> drivers;
    std::vector<std::unique_ptr<zyrsesstest::TestOperation>> ops;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > zyrfuzz::MOST_INPUT) return 0;
    try {
        Session session;
        zyrptest::Reading r(zyrptest::Bytes(data, data + size));
        r.io()->setMessageLengthLimit(zyrfuzz::MESSAGE_LENGTH_LIMIT);
        for (int n = 0; n < 512; ++n) {
            std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
            bool end = false;
            header->s_recv(r.io(), &end);
            if (end) break;
            if (!header->isRequest() && !header->isResponse() && !header->isNop() && !header->hasReset()) break;
            session.deliver(header.release(), r.io());
            session.send();
        }
    } catch (const sefo::_rt::SefoException&) {
    } catch (const std::runtime_error&) {
        // No socket pair to be had: nothing was read.
    }
    return 0;
}
