// The requesting side's half of a remove answers each entry the owning side
// asks about once and acknowledges its removal once: a peer that reports an
// entry again while it is in flight, also with a reason, or reports it
// removed before its answer, gets no second question, no second answer and
// no second result line.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/operations/remove/VuriRemoveHalves.h"
#include "engine/operations/remove/VuriRemoveLoader.h"
#include "engine/operations/remove/interaction/ZyrdrRemoveConfirmation.h"
#include "engine/operations/remove/node/ZyrnInitiatorRemoveProperties.h"
#include "engine/operations/remove/responder/ZyrdrRemoveOutputListener.h"
#include "engine/operations/remove/responder/ZyrdrResponder.h"
#include "engine/operations/remove/session/VuriRemoveSessionManager.h"
#include "engine/operations/remove/session/VuriRemoveSessionNegotiationIntercepter.h"
#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"

namespace zyrdr_responder_test {

using namespace _zyr::driver::remove;
using namespace std::chrono_literals;

// What the half asked and wrote.
struct Seen : interaction::ZyrdrRemoveConfirmationEventHandler, responder::ZyrdrRemoveOutputListener {
    std::optional<bool> confirm(const interaction::ZyrdrRemoveConfirmationEvent&) override {
        note([this] { ++questions; });
        return true;
    }
    void onFile(uint32_t targetIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                const std::string& path, bool enter, bool exit) override {
        note([&] {
            lines.push_back(responder::ZyrdrRemoveOutputListenerImpl::line(1, targetIndex, sequence, status, reason,
                                                                           path, enter, exit));
        });
    }
    template <class Change>
    void note(Change change) {
        std::lock_guard<std::mutex> guard(lock);
        change();
    }
    std::mutex lock;
    int questions = 0;
    std::vector<std::string> lines;
};

// The handshake hook of a session that is never negotiated here.
class Intercepter : public session::VuriRemoveSessionNegotiationIntercepter {
public:
    using VuriRemoveSessionNegotiationIntercepter::VuriRemoveSessionNegotiationIntercepter;
    bool isUsingSessionSecurity() const override { return false; }
    bool isUserDirecotryFallbackAvailable() const override { return false; }
    bool isUsingPrivilegeSeparation() const override { return false; }
};

TEST(ZyrdrResponder, AnEntryReportedAgainIsAnsweredAndAcknowledgedOnce) {
    zyrsesstest::BothSidesSystemScope system;
    _zyr::proto::ZyrpSessionProperties session;
    zyrsesstest::OperationSessionHub hub;
    _zyr::driver::VuriStringConverter converter;
    _zyr::node::ZyrnInitiatorRemoveProperties options;
    options.setPromptEvery(true);
    options.addPath("a");
    Seen seen;
    auto handler = std::make_unique<session::VuriRemoveSessionOperationHandler>(1, &session, &hub, &converter, options,
                                                                                &seen, &seen);
    Intercepter intercepter(&session, handler.get(), options, nullptr);
    auto manager = std::make_unique<session::VuriRemoveSessionManager>(&intercepter, handler.get(), &session, false);
    auto half = VuriRemoveLoader::load(std::move(manager), _zyr::node::ZyrnProperties(), &converter);
    ASSERT_NE(half.responder, nullptr);
    half.responder->setEventListener(static_cast<VuriRemoveEventListener*>(nullptr));
    VuriRemoveFileRequest confirm;
    confirm.sequence = 5;
    confirm.confirm = true;
    confirm.path = "a";
    VuriRemoveFileRequest removed = confirm;
    removed.confirm = false;
    removed.notify = true;
    removed.deleted = true;
    // Asked about, reported removed before its answer, asked about again,
    // then again with a reason.
    half.responder->notifyFileRequest(confirm);
    half.responder->notifyFileRequest(removed);
    half.responder->notifyFileRequest(confirm);
    confirm.reason = 0xA003;
    half.responder->notifyFileRequest(confirm);
    half.responder->start();
    // Reported removed until its line is written: before the answer the
    // reports are out of turn, once taken they are repetitions.
    const auto removeUntilWritten = [&](const VuriRemoveFileRequest& report, size_t lines) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            half.responder->notifyFileRequest(report);
            {
                std::lock_guard<std::mutex> guard(seen.lock);
                if (seen.lines.size() >= lines) return true;
            }
            std::this_thread::yield();
        }
        return false;
    };
    ASSERT_TRUE(removeUntilWritten(removed, 1));
    // A second entry behind it in both queues: once its line is written,
    // anything the repetitions had queued for the first would be too.
    confirm.sequence = removed.sequence = 6;
    confirm.reason = 0;
    confirm.path = removed.path = "b";
    half.responder->notifyFileRequest(confirm);
    ASSERT_TRUE(removeUntilWritten(removed, 2));
    half.responder->unload();
    std::lock_guard<std::mutex> guard(seen.lock);
    EXPECT_EQ(seen.questions, 2);
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"OK 0000 FR 00000005 a", "OK 0000 FR 00000006 b"}));
}

}  // namespace zyrdr_responder_test
