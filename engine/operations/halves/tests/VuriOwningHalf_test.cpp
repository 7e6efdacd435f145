// The owning half of a remove, a make-directory and a change-attributes
// ends its modules once the peer's FIN has come, also when the peer never
// said that its path list was complete. Answered by a requesting side that
// had no room for a file (0x9FFF) or did not permit it (0x2C03), the file
// ends rejected with that reason and leaves the half's map (its event
// comes only then), it is never asked about again, and the operation ends
// without failing instead of waiting for it for ever. Our own requesting
// side never answers 0x9FFF; the test plays the peer at the session
// adapter. A half that waits for its peer costs next to nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/operations/chattr/VuriChangeAttributeLoader.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionNegotiationIntercepter.h"
#include "engine/operations/mkd/VuriMakeDirectoryLoader.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionNegotiationIntercepter.h"
#include "engine/operations/remove/VuriRemoveLoader.h"
#include "engine/operations/remove/initiator/ZyrdrInitiator.h"
#include "engine/operations/remove/session/VuriRemoveSessionNegotiationIntercepter.h"
#include "engine/operations/halves/tests/VuriOwningHalfPeer.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "testsupport/ProcessCpu.h"

namespace vuri_owning_half_test {

// The reasons of the files that ended, rejected or completed.
struct Ends {
    void note(std::vector<uint16_t>& list, uint16_t reason) {
        std::lock_guard<std::mutex> guard(lock);
        list.push_back(reason);
    }
    std::mutex lock;
    std::vector<uint16_t> rejected;
    std::vector<uint16_t> completed;
};

// A listener of an operation whose events are each file's.
template <class Base, class Event>
struct FileEnds : Base, Ends {
    void fileOnRejected(const Event& e) override { note(rejected, e.reason); }
    void fileOnCompleted(const Event& e) override { note(completed, e.reason); }
};

// An operation: its parts, its listener and the seed (CORPUS_/SEED_) of
// its opening REQUEST.
template <class HandlerT, class IntercepterT, class SessionManagerT, class AdapterT, class LoaderT>
struct OperationParts {
    using Handler = HandlerT;
    using Intercepter = IntercepterT;
    using SessionManager = SessionManagerT;
    using Adapter = AdapterT;
    using Loader = LoaderT;
};

namespace rm = _zyr::driver::remove;
namespace mkd = _zyr::driver::mkd;
namespace chattr = _zyr::driver::chattr;

struct RemoveOp
    : OperationParts<rm::session::VuriRemoveSessionOperationHandler,
                     rm::session::VuriRemoveSessionNegotiationIntercepter, rm::session::VuriRemoveSessionManager,
                     rm::session::VuriRemoveInitiatorSessionAdapter, rm::VuriRemoveLoader> {
    using Listener = FileEnds<rm::VuriRemoveEventListener, rm::VuriRemoveFileEvent>;
    // The file x, not recursive.
    static constexpr const char* CORPUS_ = "remove_request";
    static constexpr const char* SEED_ = "list_to_be_continued";
};

struct MakeDirectoryOp
    : OperationParts<mkd::session::VuriMakeDirectorySessionOperationHandler,
                     mkd::session::VuriMakeDirectorySessionNegotiationIntercepter,
                     mkd::session::VuriMakeDirectorySessionManager,
                     mkd::session::VuriMakeDirectoryInitiatorSessionAdapter, mkd::VuriMakeDirectoryLoader> {
    struct Listener : mkd::VuriMakeDirectoryEventListener, Ends {
        void directoryOnRejected(const mkd::VuriMakeDirectoryDirectoryEvent& e) override { note(rejected, e.reason); }
        void directoryOnCompleted(const mkd::VuriMakeDirectoryDirectoryEvent& e) override { note(completed, e.reason); }
    };
    // The directory d, without parents.
    static constexpr const char* CORPUS_ = "mkd_request";
    static constexpr const char* SEED_ = "list_to_be_continued";
};

struct ChangeAttributeOp
    : OperationParts<chattr::session::VuriChangeAttributeSessionOperationHandler,
                     chattr::session::VuriChangeAttributeSessionNegotiationIntercepter,
                     chattr::session::VuriChangeAttributeSessionManager,
                     chattr::session::VuriChangeAttributeInitiatorSessionAdapter, chattr::VuriChangeAttributeLoader> {
    using Listener = FileEnds<chattr::VuriChangeAttributeEventListener, chattr::VuriChangeAttributeFileEvent>;
    // The file x to owner 1000:1000 (by numbers, as root only).
    static constexpr const char* CORPUS_ = "chattr_request";
    static constexpr const char* SEED_ = "chown_numbers_trailing";
};

template <class Op>
class VuriOwningHalf : public ::testing::Test {
protected:
    // Runs the operation on x (in every seed the path list is left open),
    // answering the first file request of each
    // file with first and a later one (a remove's report after its
    // confirmation) with later; how many requests each file had.
    std::map<uint32_t, int> run(uint16_t first, uint16_t later) {
        peer = std::make_unique<zyroperationtest::OwningHalfPeer<Op>>(Op::CORPUS_, Op::SEED_,
                                                                      std::vector<std::string>{"x"}, &listener);
        std::map<uint32_t, int> asked;
        if (peer->half.initiator == nullptr) {
            ADD_FAILURE() << "the owning half did not load";
            return asked;
        }
        closed = peer->runUntilClosed([&](uint32_t sequence) {
            const uint16_t reason = asked[sequence]++ == 0 ? first : later;
            peer->half.initiator->notifyFileResponse(sequence, reason == 0, reason != 0, reason);
        });
        errorCode = peer->half.initiator->getErrorCode();
        return asked;
    }

    zyrsesstest::BothSidesSystemScope system;
    typename Op::Listener listener;
    std::unique_ptr<zyroperationtest::OwningHalfPeer<Op>> peer;
    bool closed = false;
    uint16_t errorCode = 0xFFFF;
};

using Operations = ::testing::Types<RemoveOp, MakeDirectoryOp, ChangeAttributeOp>;
TYPED_TEST_SUITE(VuriOwningHalf, Operations);

TYPED_TEST(VuriOwningHalf, ThePeersFinEndsAPathListNeverSaidComplete) {
    if (std::is_same_v<TypeParam, ChangeAttributeOp> && ::geteuid() != 0) GTEST_SKIP() << "chown needs root";
    this->run(0, 0);
    EXPECT_FALSE(this->peer->handler().isPathSupplyFinished());
    EXPECT_TRUE(this->closed) << "the modules never ended";
    EXPECT_EQ(this->listener.completed.size(), 1u);
    EXPECT_EQ(this->errorCode, 0);
}

TYPED_TEST(VuriOwningHalf, ARefusedFileEndsRejectedAndTheOperationEnds) {
    if (std::is_same_v<TypeParam, ChangeAttributeOp> && ::geteuid() != 0) GTEST_SKIP() << "chown needs root";
    for (const uint16_t reason : {uint16_t{0x9FFF}, uint16_t{0x2C03}}) {
        SCOPED_TRACE(reason);
        this->listener.rejected.clear();
        this->listener.completed.clear();
        const std::map<uint32_t, int> asked = this->run(reason, reason);
        EXPECT_TRUE(this->closed) << "the operation waits for the refused file";
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.begin()->second, 1) << "the refused file was asked about again";
        EXPECT_EQ(this->listener.rejected, std::vector<uint16_t>{reason});
        EXPECT_TRUE(this->listener.completed.empty());
        EXPECT_EQ(this->errorCode, 0) << "one refused file failed the whole operation";
        if constexpr (std::is_same_v<TypeParam, RemoveOp>) {
            EXPECT_TRUE(std::filesystem::exists(this->peer->work.file("x"))) << "a file refused its removal went";
        }
        this->peer.reset();
    }
}

// A remove's second round: the file went, and the report of it the peer
// refuses ends it as well.
TYPED_TEST(VuriOwningHalf, ARemovedFileWhoseReportIsRefusedEnds) {
    if constexpr (!std::is_same_v<TypeParam, RemoveOp>) GTEST_SKIP() << "one round only";
    for (const uint16_t reason : {uint16_t{0x9FFF}, uint16_t{0x2C03}}) {
        SCOPED_TRACE(reason);
        this->listener.rejected.clear();
        const std::map<uint32_t, int> asked = this->run(0, reason);
        EXPECT_TRUE(this->closed) << "the operation waits for the refused report";
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.begin()->second, 2);
        EXPECT_EQ(this->listener.rejected, std::vector<uint16_t>{reason});
        EXPECT_FALSE(std::filesystem::exists(this->peer->work.file("x")));
        this->peer.reset();
    }
}

// A directory that cannot be made (a file holds its name) is reported and
// never answered, so the requester ends right after its report. A session
// slow to take them finds both waiting: the module-finished REQUEST goes in
// a later pass than the report, never with it, for the stages in front of
// the sender would write it first and the peer would end the operation
// before the report's failure counted.
TEST(VuriOwningHalfOrder, TheModuleFinishedRequestFollowsTheReportBeforeIt) {
    zyrsesstest::BothSidesSystemScope system;
    MakeDirectoryOp::Listener listener;
    zyroperationtest::OwningHalfPeer<MakeDirectoryOp> peer(MakeDirectoryOp::CORPUS_, MakeDirectoryOp::SEED_,
                                                           std::vector<std::string>{"d"}, &listener);
    ASSERT_NE(peer.half.initiator, nullptr);
    int reports = 0;
    int together = 0;
    int requestsBeforeTheReport = 0;
    const bool closed = peer.runUntilClosed([](uint32_t) {},
                                            [&](bool file, bool request) {
                                                if (file && request) ++together;
                                                if (request && reports == 0 && !file) ++requestsBeforeTheReport;
                                                if (file) ++reports;
                                            },
                                            std::chrono::milliseconds(300));
    EXPECT_TRUE(closed);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(together, 0);
    EXPECT_EQ(requestsBeforeTheReport, 0);
    EXPECT_EQ(listener.rejected.size(), 1u);
}

// Waiting for more targets (no FIN yet) and for the answer to its report
// (which never comes), the half's modules sleep: measured from the
// process's scheduler statistics while the test thread sleeps.
TYPED_TEST(VuriOwningHalf, ASecondBindingIsRefusedWithItsReason) {
    zyroperationtest::OwningHalfPeer<TypeParam> peer(TypeParam::CORPUS_, TypeParam::SEED_, {"x"}, &this->listener,
                                                     false);
    ASSERT_NE(peer.half.initiator, nullptr);
    try {
        peer.sessionManager->bindTransactionHandler(peer.half.initiator.get());
        ADD_FAILURE() << "bound twice";
    } catch (const sefo::_rt::SefoIllegalStateException& e) {
        EXPECT_EQ(e.getMessage(), "Transaction handler is already set.");
    }
}

TEST(VuriMakeDirectoryLoader, ANullSessionManagerIsRefusedInTheLoadersName) {
    try {
        _zyr::driver::mkd::VuriMakeDirectoryLoader::load(nullptr, _zyr::node::ZyrnProperties(), nullptr);
        ADD_FAILURE() << "loaded without a session manager";
    } catch (const sefo::_rt::SefoNullPointerException& e) {
        EXPECT_EQ(e.getClazzName(), "_zyr::driver::mkd::VuriMakeDirectoryLoader");
    }
}

TYPED_TEST(VuriOwningHalf, AnIdleHalfDoesNotSpin) {
    for (const bool fin : {false, true}) {
        SCOPED_TRACE(fin ? "waiting for an answer" : "waiting for targets");
        this->peer = std::make_unique<zyroperationtest::OwningHalfPeer<TypeParam>>(
            TypeParam::CORPUS_, TypeParam::SEED_, std::vector<std::string>{"x"}, &this->listener, fin);
        ASSERT_NE(this->peer->half.initiator, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double share = zyrtest::cpuShareWhileSleeping(std::chrono::milliseconds(1500));
        std::printf("idle owning half (%s): %.3f%% of a core\n", fin ? "answer" : "targets", share * 100);
        EXPECT_LT(share, zyrtest::idleShareBound());
        this->peer.reset();
    }
}

}  // namespace vuri_owning_half_test
