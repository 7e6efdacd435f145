#include "engine/session/operations/ZyrpSessionOperationHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using zyrsesstest::dispose;
using zyrsesstest::FakeDriver;
using zyrsesstest::FakeSettings;
using zyrsesstest::TestOperation;
using zyrsesstest::ZyrpEvent;
using zyrsesstest::ZyrpRequestMessage;
using zyrsesstest::ZyrpSignalMessage;
using ZyrpException = _zyr::proto::ZyrpException;
using _zyr::proto::ZyrpSessionOperationHandler;
using _zyr::proto::msg::ZyrpReasonCodes;

namespace {

constexpr uint16_t NO_MORE = ZyrpReasonCodes::REASON_APP_NO_MORE_MSG;

struct Loaded {
    explicit Loaded(uint16_t sequence = 5) : op(sequence) {
        op.negotiated(true);
        op.loadDriver(&driver.table);
    }
    FakeDriver driver;
    TestOperation op;
};

std::unique_ptr<ZyrpRequestMessage> request(uint16_t sequence) {
    std::unique_ptr<ZyrpRequestMessage> r(ZyrpRequestMessage::createInstance(false));
    if (sequence != 0) r->setOperationSequence(sequence);
    return r;
}

TEST(ZyrpSessionOperationHandlerTest, DriverCodesReachTheCallerAndNothingIsCalledWithoutATable) {
    TestOperation none(5);
    none.negotiated(true);
    int code = -1;
    EXPECT_FALSE(none.isNotAnyMoreRequestesPerformed(code));
    EXPECT_EQ(code, 254);

    FakeDriver nullContext;
    nullContext.table.context = nullptr;
    TestOperation op(5);
    op.loadDriver(&nullContext.table);
    EXPECT_FALSE(op.isDriverLoaded());
    op.noTransportWorkAnyMore(code);
    EXPECT_EQ(code, 254);
    EXPECT_TRUE(nullContext.calls().empty());

    Loaded l;
    l.op.completeTextBlock(nullptr, code);  // an empty word
    EXPECT_EQ(code, 127);
    l.driver.noMoreRequests = true;
    EXPECT_TRUE(l.op.isNotAnyMoreRequestesPerformed(code));
    EXPECT_EQ(code, 0);
    l.driver.failIn = "waitForNextMessage";
    l.driver.failCode = 129;
    l.op.waitForNextMessage(10, code);
    EXPECT_EQ(code, 129);
}

TEST(ZyrpSessionOperationHandlerTest, ADriverFailureIsThrownWithTheDriversExceptionAsCause) {
    for (const char* entry : {"notifyRequest", "isNotAnyMoreRequestesPerformed", "nextEvent"}) {
        for (bool withException : {true, false}) {
            SCOPED_TRACE(std::string(entry) + (withException ? " with" : " without"));
            Loaded l;
            l.driver.throwIn = entry;
            l.driver.throwWithoutException = !withException;
            int code = 0;
            auto r = request(5);
            ZyrpEvent* event = nullptr;
            try {
                if (std::string(entry) == "notifyRequest") l.op.notifyRequest(r.get(), code);
                if (std::string(entry) == "nextEvent") l.op.nextEvent(&event, code);
                // A failing query is reported, never taken for an answer.
                if (std::string(entry) == "isNotAnyMoreRequestesPerformed") l.op.isNotAnyMoreRequestesPerformed(code);
                FAIL() << "nothing thrown";
            } catch (const ZyrpException& e) {
                EXPECT_EQ(e.getReason(), 0);
                EXPECT_EQ(code, 128);
                const std::string text = e.what();
                EXPECT_EQ(text.find("driver says no") != std::string::npos, withException) << text;
            }
        }
    }
}

TEST(ZyrpSessionOperationHandlerTest, NextMessageHandsTheDriverItsSlotsInTheTablesOrder) {
    Loaded l;
    ZyrpRequestMessage* request = nullptr;
    zyrsesstest::ZyrpResponseMessage* response = nullptr;
    _zyr::proto::msg::ZyrpFileRequestMessage* fileRequest = nullptr;
    _zyr::proto::msg::ZyrpDataChunkMessage* dataChunk = nullptr;
    _zyr::proto::msg::ZyrpFileResponseMessage* fileResponse = nullptr;
    _zyr::proto::msg::ZyrpFileSyncRequestMessage* syncRequest = nullptr;
    _zyr::proto::msg::ZyrpFileSyncResponseMessage* syncResponse = nullptr;
    _zyr::proto::msg::ZyrpTextBlockMessage* textBlock = nullptr;
    ZyrpSignalMessage* signal = nullptr;
    int code = -1;
    l.op.nextMessage(&request, &response, &fileRequest, &dataChunk, &fileResponse, &syncRequest, &syncResponse,
                     &textBlock, &signal, code);
    EXPECT_EQ(code, 0);
    const std::vector<void*> expected = {&request,      &response,  &fileRequest, &fileResponse, &syncRequest,
                                         &syncResponse, &dataChunk, &textBlock,   &signal};
    EXPECT_EQ(l.driver.nextMessageSlots, expected);
}

TEST(ZyrpSessionOperationHandlerTest, EventsCarryTheOperationsSequence) {
    Loaded l(9);
    l.driver.events = 1;
    ZyrpEvent* event = nullptr;
    int code = -1;
    l.op.nextEvent(&event, code);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getOperationSequence(), 9);
    delete event;
}

TEST(ZyrpSessionOperationHandlerTest, SequenceZeroStampsNothingAndArmsOnlyTheAbortSignal) {
    TestOperation op(0, ZyrpSessionOperationHandler::TYPE_LOGOUT_);
    EXPECT_FALSE(op.isLastSequence());
    auto r = request(0);
    op.applySequence(r.get());
    EXPECT_EQ(r->getOperationSequence(), 0);

    EXPECT_TRUE(op.abort(0x1111));
    ZyrpSignalMessage* signal = nullptr;
    ASSERT_TRUE(op.nextSignalMessage(&signal));
    EXPECT_EQ(signal->getResetReason(), 0x1111);
    dispose(signal);
    signal = nullptr;
    EXPECT_FALSE(op.nextSignalMessage(&signal));

    TestOperation logout(3, ZyrpSessionOperationHandler::TYPE_LOGOUT_);
    EXPECT_TRUE(logout.isLastSequence());
    logout.applySequence(r.get());
    EXPECT_EQ(r->getOperationSequence(), 3);
}

TEST(ZyrpSessionOperationHandlerTest, AbortArmsTwoSignalsOnceAndTheSecondEndsTheAbort) {
    Loaded l;
    EXPECT_TRUE(l.op.abort(0x2001));
    EXPECT_FALSE(l.op.abort(0x2002));  // still pending
    ZyrpSignalMessage* first = nullptr;
    ZyrpSignalMessage* second = nullptr;
    ASSERT_TRUE(l.op.nextSignalMessage(&first));
    EXPECT_FALSE(l.op.nextSignalMessage(&first));  // the slot is full
    ASSERT_TRUE(l.op.nextSignalMessage(&second));
    EXPECT_EQ(first->getResetReason(), 0x2001);
    EXPECT_EQ(second->getResetReason(), NO_MORE);

    int code = -1;
    l.op.completeSignal(first, code);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(l.op.isAborted());
    l.op.completeSignal(second, code);
    EXPECT_TRUE(l.op.isAborted());
    EXPECT_EQ(l.driver.count("completeSignal"), 0u);

    // A later abort arms new signals and keeps the first reason.
    EXPECT_TRUE(l.op.abort(0x2003));
    EXPECT_EQ(l.op.getAbortReason(), 0x2001);
    // An aborted operation swallows what arrives.
    auto r = request(5);
    l.op.notifyRequest(r.get(), code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(l.driver.count("notifyRequest"), 0u);
    dispose(first);
    dispose(second);
}

TEST(ZyrpSessionOperationHandlerTest, ANotifyWaitsForTheDriverOrForAFailedNegotiationOrAnEndedSession) {
    FakeDriver driver;
    TestOperation op(5);
    auto r = request(5);
    int code = -1;
    std::thread loader([&] { op.loadDriver(&driver.table); });
    op.notifyRequest(r.get(), code);
    loader.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(driver.count("notifyRequest"), 1u);

    TestOperation failing(6);
    std::thread failer([&] { failing.negotiated(false, 0x7001); });
    failing.notifyRequest(r.get(), code);
    failer.join();
    EXPECT_EQ(code, 254);
    EXPECT_EQ(failing.getNegotiationFailureReason(), 0x7001);

    // An established operation whose driver never comes stops waiting when
    // its session ends.
    struct EndingHub : zyrsesstest::StubSessionHub {
        bool isFinished(bool) override { return ended.load(); }
        std::atomic<bool> ended{false};
    } hub;
    TestOperation orphan(7);
    orphan.setSessionHandler(&hub);
    orphan.negotiated(true);
    std::thread ender([&] { hub.ended = true; });
    orphan.notifyRequest(r.get(), code);
    ender.join();
    EXPECT_EQ(code, 254);
}

TEST(ZyrpSessionOperationHandlerTest, UnloadingWaitsForEveryHolderAndRefusesNewOnes) {
    TestOperation op(5);
    EXPECT_THROW(op.release(), sefo::_rt::SefoIllegalStateException);
    ASSERT_TRUE(op.retain());
    std::thread holder([&] { op.release(); });
    op.waitForUnloading();
    holder.join();
    EXPECT_FALSE(op.retain());
}

TEST(ZyrpSessionOperationHandlerTest, UnloadingEndsTheWaitOfTheSenderThatHoldsTheOperation) {
    // The session's sender waits on the operation's driver holding the
    // operation; its unloading waited out the whole wait.
    struct WaitingDriver {
        WaitingDriver() {
            table.context = this;
            table.waitForNextMessage = [](void* c, unsigned int microseconds, ZFMP_SESS_EXCEPTION*) {
                auto* d = static_cast<WaitingDriver*>(c);
                std::unique_lock<std::mutex> lock(d->lock);
                d->waiting = true;
                d->changed.notify_all();
                d->changed.wait_for(lock, std::chrono::microseconds(microseconds), [d] { return d->woken; });
                d->woken = false;
                return 0;
            };
            table.wakeForNextMessage = [](void* c, ZFMP_SESS_EXCEPTION*) {
                auto* d = static_cast<WaitingDriver*>(c);
                {
                    std::lock_guard<std::mutex> guard(d->lock);
                    d->woken = true;
                }
                d->changed.notify_all();
                return 0;
            };
        }
        _ZFMP_SESS_DRIVER table{};
        std::mutex lock;
        std::condition_variable changed;
        bool waiting = false;
        bool woken = false;
    } driver;
    TestOperation op(5);
    op.negotiated(true);
    op.loadDriver(&driver.table);
    ASSERT_TRUE(op.retain());
    std::thread sender([&] {
        int code = -1;
        op.waitForNextMessage(60 * 1000 * 1000, code);
        op.release();
    });
    {
        std::unique_lock<std::mutex> lock(driver.lock);
        driver.changed.wait(lock, [&] { return driver.waiting; });
    }
    const auto began = std::chrono::steady_clock::now();
    op.waitForUnloading();
    const auto took = std::chrono::steady_clock::now() - began;
    sender.join();
    EXPECT_LT(took, std::chrono::seconds(30));
}

TEST(ZyrpSessionOperationHandlerTest, LoadingTakesOneTableAndRefusesNull) {
    FakeDriver a;
    FakeDriver b;
    TestOperation op(5);
    EXPECT_THROW(op.loadDriver(nullptr), sefo::_rt::SefoNullPointerException);
    op.loadDriver(&a.table);
    EXPECT_THROW(op.loadDriver(&b.table), sefo::_rt::SefoIllegalStateException);
    op.unloadDriver();
    EXPECT_FALSE(op.isDriverLoaded());
    op.loadDriver(&b.table);
    EXPECT_TRUE(op.isDriverLoaded());
}

TEST(ZyrpSessionOperationHandlerTest, FinFlagsCountOnlyTheOperationsOwnMessages) {
    TestOperation op(5);
    auto other = request(6);
    auto own = request(5);
    op.onFinSent(other.get());
    EXPECT_FALSE(op.isFinSent());
    op.onFinSent(own.get());
    op.onFinSent(nullptr);
    EXPECT_TRUE(op.isFinSent());

    std::unique_ptr<zyrsesstest::ZyrpResponseMessage> response(zyrsesstest::ZyrpResponseMessage::createInstance(true));
    op.onFinRespRequest(response.get());
    EXPECT_EQ(response->getOperationSequence(), 5);
    op.onFinRespSent(response.get());
    EXPECT_FALSE(op.isFinished());
    op.onNotifyFinRespReceived(response.get());
    EXPECT_TRUE(op.isFinished());
}

TEST(ZyrpSessionOperationHandlerTest, CallbackResourcesAreTwoFilesWithTheirLogHandlers) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("zyr-cb-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    FakeSettings settings;
    TestOperation plain(5, 0x02, &settings);
    plain.prepareCallbackResources();
    EXPECT_EQ(plain.getCallbackScriptParameterOutputLogHandler(), nullptr);

    settings.callbackDirectory = dir.string();
    TestOperation op(5, 0x02, &settings);
    op.prepareCallbackResources();
    const std::string parameters = op.getCallbackScriptParametersSavedPath();
    const std::string output = op.getCallbackScriptOutputSavedPath();
    EXPECT_EQ(parameters.rfind(dir.string() + "/zyr.cb.", 0), 0u) << parameters;
    EXPECT_EQ(parameters.substr(parameters.size() - 6), ".param");
    EXPECT_EQ(output.substr(output.size() - 4), ".out");
    EXPECT_NE(op.getCallbackScriptParameterOutputLogHandler(), nullptr);
    EXPECT_NE(op.getCallbackScriptOutputOutputLogHandler(), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
