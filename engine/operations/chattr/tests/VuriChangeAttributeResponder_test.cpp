// The requesting side's half answers each file the owning side reports,
// once: a peer that reports a file again while it waits for its answer,
// also with a reason, gets no second answer and no second result line.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/operations/chattr/VuriChangeAttributeLoader.h"
#include "engine/operations/chattr/interaction/ZyrdrChangeAttributeOutput.h"
#include "engine/operations/chattr/node/ZyrnInitiatorChangeAttributeProperties.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionNegotiationIntercepter.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionOperationHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"

namespace vuri_change_attribute_responder_test {

using namespace _zyr::driver::chattr;

struct Lines : interaction::ZyrdrChangeAttributeOutputListener {
    void onFile(uint32_t, uint32_t sequence, const std::string& status, uint16_t reason,
                const std::string& path) override {
        std::lock_guard<std::mutex> guard(lock);
        all.push_back(interaction::ZyrdrChangeAttributeOutputLog::line(status, reason, sequence, path));
    }
    std::vector<std::string> taken() {
        std::lock_guard<std::mutex> guard(lock);
        return all;
    }
    std::mutex lock;
    std::vector<std::string> all;
};

// The handshake hook of a session that is never negotiated here.
class Intercepter : public session::VuriChangeAttributeSessionNegotiationIntercepter {
public:
    using VuriChangeAttributeSessionNegotiationIntercepter::VuriChangeAttributeSessionNegotiationIntercepter;
    bool isUsingSessionSecurity() const override { return false; }
    bool isUserDirecotryFallbackAvailable() const override { return false; }
    bool isUsingPrivilegeSeparation() const override { return false; }
};

// The requesting half of one change-attributes over a session that is
// never negotiated here, loaded as its endpoint loads it.
class RequestingHalf : public ::testing::Test {
protected:
    RequestingHalf() {
        options.setModeModifiers("u+x");
        options.addPath("a");
        handler = std::make_unique<session::VuriChangeAttributeSessionOperationHandler>(1, &session, &hub, &converter,
                                                                                        options, &lines);
        intercepter = std::make_unique<Intercepter>(&session, handler.get(), options, nullptr);
        auto manager = std::make_unique<session::VuriChangeAttributeSessionManager>(intercepter.get(), handler.get(),
                                                                                    &session, false);
        half = VuriChangeAttributeLoader::load(std::move(manager), _zyr::node::ZyrnProperties(), &converter);
    }

    zyrsesstest::BothSidesSystemScope system;
    _zyr::proto::ZyrpSessionProperties session;
    zyrsesstest::OperationSessionHub hub;
    _zyr::driver::VuriStringConverter converter;
    _zyr::node::ZyrnInitiatorChangeAttributeProperties options;
    Lines lines;
    std::unique_ptr<session::VuriChangeAttributeSessionOperationHandler> handler;
    std::unique_ptr<Intercepter> intercepter;
    VuriChangeAttributeLoader::LoadedHalf half;
};

TEST_F(RequestingHalf, AFileReportedAgainIsAnsweredOnce) {
    ASSERT_NE(half.responder, nullptr);
    half.responder->setEventListener(static_cast<VuriChangeAttributeEventListener*>(nullptr));
    VuriChangeAttributeRequest report;
    report.sequence = 5;
    report.notify = true;
    report.modified = true;
    report.path = "a";
    half.responder->notifyFileRequest(report);
    half.responder->notifyFileRequest(report);
    report.reason = 0xA003;
    half.responder->notifyFileRequest(report);
    // The file responder starts only now, so that every report finds the
    // first still in flight.
    half.responder->start();
    half.responder->notifyRequest(true);
    for (int i = 0; i < 200 && lines.taken().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    half.responder->unload();
    EXPECT_EQ(lines.taken(), std::vector<std::string>{"OK 0000 CA 00000005 a"});
}

// The endpoint hands its listener over once the half is loaded; a report
// that came in before waits for it, so that its reason reaches the exit
// code instead of no listener (a failed file then ended with exit code 0).
TEST_F(RequestingHalf, AReportBeforeTheListenerReachesIt) {
    struct Heard : VuriChangeAttributeEventListener {
        void fileOnRejected(const VuriChangeAttributeFileEvent& event) override { reasons.push_back(event.reason); }
        std::vector<uint16_t> reasons;
    } heard;
    ASSERT_NE(half.responder, nullptr);
    VuriChangeAttributeRequest report;
    report.sequence = 5;
    report.notify = true;
    report.path = "a";
    report.reason = 0xB802;
    std::thread session([&] { half.responder->notifyFileRequest(report); });
    // Room for the session's thread to act on the report at once, as it
    // did; the outcome does not depend on whether it got there.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    half.responder->setEventListener(static_cast<VuriChangeAttributeEventListener*>(&heard));
    session.join();
    half.responder->unload();
    EXPECT_EQ(heard.reasons, std::vector<uint16_t>{0xB802});
}

// The requesting side hears each file and the end, never a begin: the
// operation's begin is the accepting side's to tell.
TEST_F(RequestingHalf, TheListenerHearsNoBegin) {
    struct Heard : VuriChangeAttributeEventListener {
        void onBegin() override { ++begins; }
        void fileOnCompleted(const VuriChangeAttributeFileEvent&) override { ++files; }
        std::atomic<int> begins{0};
        std::atomic<int> files{0};
    } heard;
    ASSERT_NE(half.responder, nullptr);
    half.responder->setEventListener(static_cast<VuriChangeAttributeEventListener*>(&heard));
    half.responder->start();
    VuriChangeAttributeRequest report;
    report.sequence = 1;
    report.notify = true;
    report.modified = true;
    report.path = "a";
    half.responder->notifyFileRequest(report);
    for (int i = 0; i < 400 && heard.files == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    half.responder->unload();
    EXPECT_EQ(heard.files, 1);
    EXPECT_EQ(heard.begins, 0);
}

}  // namespace vuri_change_attribute_responder_test
