// The transfer's two driver tables as the session calls them, and the
// transfer's session driver that builds the table of its side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/events/ZyrpTxUnitSizeEvent.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "engine/transfer/session/halves/ZyrpSessionDriverTransferInitiator.h"
#include "engine/transfer/session/halves/ZyrpSessionDriverTransferResponder.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "engine/transfer/session/tests/ZyrdtFakeTransferHandler.h"

using _zyr::driver::transfer::session::ZyrdtSessionDriver;
using _zyr::driver::transfer::session::ZyrpSessionDriverTransferInitiator;
using _zyr::driver::transfer::session::ZyrpSessionDriverTransferResponder;
using _zyr::driver::transfer::session::ZyrpSessionInitiator_;
using _zyr::driver::transfer::session::ZyrpSessionResponder_;

namespace zyrp_session_driver_transfer_test {

struct FreeTable {
    void operator()(_ZFMP_SESS_DRIVER* t) const { std::free(t); }
};
using Table = std::unique_ptr<_ZFMP_SESS_DRIVER, FreeTable>;

// Each word of a table called with the context given: its answer by name,
// or -1 for an empty word.
std::map<std::string, int> callEveryWord(const _ZFMP_SESS_DRIVER& t, void* context) {
    ZFMP_SESS_EXCEPTION thrown = nullptr;
    ZFMP_SESS_EXCEPTION* e = &thrown;
    bool answer = false;
    std::map<std::string, int> codes;
    auto call = [&](const char* name, auto word, auto&&... args) {
        codes[name] = word == nullptr ? -1 : word(context, args..., e);
        delete thrown;
        thrown = nullptr;
    };
    call("isNotAnyMoreRequestesPerformed", t.isNotAnyMoreRequestesPerformed, &answer);
    call("isNotAnyMoreRequestesArizes", t.isNotAnyMoreRequestesArizes, &answer);
    call("noTransportWorkAnyMore", t.noTransportWorkAnyMore);
    call("noFurtherNotification", t.noFurtherNotification);
    call("nextMessage", t.nextMessage, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    call("waitForNextMessage", t.waitForNextMessage, 0u);
    call("nextEvent", t.nextEvent, nullptr);
    call("wakeForNextMessage", t.wakeForNextMessage);
#define ZYR_KIND_(Kind)                                \
    call("complete" #Kind, t.complete##Kind, nullptr); \
    call("fail" #Kind, t.fail##Kind, nullptr);         \
    call("notify" #Kind, t.notify##Kind, nullptr);
    ZYR_KIND_(Welcome)
    ZYR_KIND_(Hello)
    ZYR_KIND_(Request)
    ZYR_KIND_(Response)
    ZYR_KIND_(FileRequest)
    ZYR_KIND_(DataChunk)
    ZYR_KIND_(FileResponse)
    ZYR_KIND_(FileSyncRequest)
    ZYR_KIND_(FileSyncResponse)
    ZYR_KIND_(TextBlock)
    ZYR_KIND_(Signal)
#undef ZYR_KIND_
    // The event words take an event; null is ignored by the adapters.
    call("completeEvent", t.completeEvent, nullptr);
    call("failEvent", t.failEvent, nullptr);
    call("notifyEvent", t.notifyEvent, nullptr);
    return codes;
}

TEST(ZyrpSessionDriverTransfer, WithoutAContextEveryWordRefusesAndOnlyTheReceivingTextBlockWordsAnswer225) {
    ZyrpSessionInitiator_ initiator(0, false, false);
    ZyrpSessionResponder_ responder(false, false);
    const Table sending(ZyrpSessionDriverTransferInitiator::createDriverHandle(&initiator));
    const Table receiving(ZyrpSessionDriverTransferResponder::createDriverHandle(&responder));
    EXPECT_EQ(sending->context, &initiator);
    EXPECT_EQ(receiving->context, &responder);

    for (const auto& [name, code] : callEveryWord(*sending, nullptr)) {
        SCOPED_TRACE(name);
        if (name.find("TextBlock") != std::string::npos)
            EXPECT_EQ(code, -1);
        else
            EXPECT_EQ(code, ZFMP_SESS_DRIVER_BAD_ARGUMENT_);
    }
    for (const auto& [name, code] : callEveryWord(*receiving, nullptr)) {
        SCOPED_TRACE(name);
        EXPECT_EQ(code, name.find("TextBlock") != std::string::npos ? 225 : ZFMP_SESS_DRIVER_BAD_ARGUMENT_);
    }
}

TEST(ZyrpSessionDriverTransfer, EachSideHandlesOnlyTheKindsItSendsOrReceives) {
    ZyrpSessionInitiator_ initiator(0, false, false);
    ZyrpSessionResponder_ responder(false, false);
    const Table sending(ZyrpSessionDriverTransferInitiator::createDriverHandle(&initiator));
    const Table receiving(ZyrpSessionDriverTransferResponder::createDriverHandle(&responder));
    // Null messages are ignored where the adapters handle the kind.
    const auto s = callEveryWord(*sending, &initiator);
    const auto r = callEveryWord(*receiving, &responder);
    for (const char* kind : {"Welcome", "Hello", "Response"}) {
        for (const std::string verb : {"complete", "fail", "notify"}) {
            EXPECT_EQ(s.at(verb + kind), ZFMP_SESS_DRIVER_NOT_HANDLED_) << verb << kind;
            EXPECT_EQ(r.at(verb + kind), ZFMP_SESS_DRIVER_NOT_HANDLED_) << verb << kind;
        }
    }
    for (const char* name : {"completeFileResponse", "failFileSyncRequest", "notifyFileRequest", "notifyDataChunk",
                             "notifyFileSyncResponse"})
        EXPECT_EQ(s.at(name), ZFMP_SESS_DRIVER_NOT_HANDLED_) << name;
    for (const char* name : {"completeFileRequest", "failDataChunk", "completeFileSyncResponse", "notifyFileResponse",
                             "notifyFileSyncRequest"})
        EXPECT_EQ(r.at(name), ZFMP_SESS_DRIVER_NOT_HANDLED_) << name;
    for (const char* name :
         {"nextMessage", "completeRequest", "notifyRequest", "notifySignal", "notifyEvent", "wakeForNextMessage"}) {
        EXPECT_EQ(s.at(name), ZFMP_SESS_DRIVER_HANDLED_) << name;
        EXPECT_EQ(r.at(name), ZFMP_SESS_DRIVER_HANDLED_) << name;
    }
    EXPECT_EQ(s.at("notifyFileResponse"), ZFMP_SESS_DRIVER_HANDLED_);
    EXPECT_EQ(r.at("notifyDataChunk"), ZFMP_SESS_DRIVER_HANDLED_);
}

TEST(ZyrpSessionDriverTransfer, AFailureOfTheAdapterComesBackAsACopy) {
    // Closed without a facade: a notification cannot wait for one.
    ZyrpSessionInitiator_ initiator(0, false, false);
    initiator.abortRequests();
    const Table sending(ZyrpSessionDriverTransferInitiator::createDriverHandle(&initiator));
    std::unique_ptr<_zyr::proto::msg::ZyrpSingleFileResponseMessage> response(
        _zyr::proto::msg::ZyrpSingleFileResponseMessage::createInstance(1));
    ZFMP_SESS_EXCEPTION thrown = nullptr;
    EXPECT_EQ(sending->notifyFileResponse(&initiator, response.get(), &thrown), ZFMP_SESS_DRIVER_THROWN_);
    ASSERT_NE(thrown, nullptr);
    auto* copy = dynamic_cast<_zyr::proto::ZyrpException*>(thrown);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getReason(), 0xBFFB);
    delete thrown;

    ZyrpSessionResponder_ responder(false, false);
    responder.noTransportWorkAnyMore();
    const Table receiving(ZyrpSessionDriverTransferResponder::createDriverHandle(&responder));
    _zyr::proto::evt::ZyrpTxUnitSizeEvent event(_zyr::proto::evt::ZyrpEvent::FROM_SESS_, 8192,
                                                _zyr::proto::evt::ZyrpTxUnitSizeEvent::TYPE_HEADER_);
    thrown = nullptr;
    EXPECT_EQ(receiving->notifyEvent(&responder, &event, &thrown), ZFMP_SESS_DRIVER_THROWN_);
    EXPECT_NE(thrown, nullptr);
    delete thrown;
}

// The adapter a driver built, taken over as its half does.
template <class Adapter>
std::unique_ptr<Adapter> takeAdapter(Adapter* adapter) {
    return std::unique_ptr<Adapter>(adapter);
}

TEST(ZyrdtSessionDriverTable, TheDriverBuildsTheTableAndAdapterOfItsSide) {
    for (const bool initiator : {true, false}) {
        SCOPED_TRACE(initiator ? "sending side" : "receiving side");
        zyrdttest::DriverParts parts;
        parts.handler.values.initiator = initiator;
        parts.handler.values.getNumberOfSources = 3;
        auto driver = ZyrdtSessionDriver::createInstance(&parts.intercepter, &parts.handler, nullptr, &parts.session,
                                                         true, false, true, nullptr);
        ASSERT_NE(driver->getSessionDriverHandle(), nullptr);
        if (initiator) {
            auto adapter = takeAdapter(driver->getInitiator());
            ASSERT_NE(adapter, nullptr);
            EXPECT_EQ(driver->getResponder(), nullptr);
            EXPECT_EQ(driver->getSessionDriverHandle()->context, adapter.get());
            EXPECT_TRUE(adapter->isLoopback());
            EXPECT_EQ(driver->getSessionDriverHandle()->completeTextBlock, nullptr);
        } else {
            auto adapter = takeAdapter(driver->getResponder());
            ASSERT_NE(adapter, nullptr);
            EXPECT_EQ(driver->getInitiator(), nullptr);
            EXPECT_EQ(driver->getSessionDriverHandle()->context, adapter.get());
            EXPECT_NE(driver->getSessionDriverHandle()->completeTextBlock, nullptr);
        }
        // A second table would leave the first adapter without an owner.
        EXPECT_THROW(driver->_setupDriverHandle(), sefo::_rt::SefoIllegalStateException);
    }
}

TEST(ZyrdtSessionDriverTable, OnlyAnOperationInsideATerminalSessionSignalsThePeerOnAbort) {
    struct Case {
        bool sequence;
        uint8_t version;
        bool signal;
    };
    // 1.2 (0x0A) is the first version that knows the signal.
    for (const Case c : {Case{false, 0x18, false}, Case{true, 0x09, false}, Case{true, 0x0A, true}}) {
        SCOPED_TRACE(std::to_string(c.sequence) + "/" + std::to_string(c.version));
        zyrdttest::DriverParts parts;
        parts.handler.values.sequence = c.sequence;
        parts.session.setNegotiatedProtocolVersion(c.version);
        auto driver = ZyrdtSessionDriver::createInstance(&parts.intercepter, &parts.handler, nullptr, &parts.session,
                                                         false, false, true, nullptr);
        auto adapter = takeAdapter(driver->getInitiator());
        EXPECT_EQ(adapter->isSignalOnAbort(), c.signal);
    }
}

}  // namespace zyrp_session_driver_transfer_test
