#include <gtest/gtest.h>

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ostream>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/operations/VuriException.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/ZyrdtTransferModes.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileDigestCalculator.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileRequester.h"
#include "engine/transfer/initiator/tests/ManagerRig.h"
#include "engine/transfer/interaction/VuriTransferFileFilterEventHandler.h"
#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventHandler.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/ThreadFutexCalls.h"

using _zyr::driver::VuriException;
using _zyr::driver::VuriModuleState;
using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::driver::transfer::ZyrdtModuleState;
using _zyr::driver::transfer::initiator::ZyrdtiFileDigestCalculator;
using _zyr::driver::transfer::initiator::ZyrdtiFileRequester;
using Response = ZyrdtiFileRequester::FileResponse;

namespace zyrdti_file_requester_test {

constexpr uint8_t PROGRESS = 0;
constexpr uint8_t IDLE = 17;
constexpr uint8_t FINISHED = 127;

class Requester : public transfertest::ManagerRig {
protected:
    void SetUp() override {
        ManagerRig::SetUp();
        v.bufferSize = 1 << 20;
    }

    // Sets the manager up over the options in v and wires the requester as
    // the facade does.
    void start(bool interaction = true, _zyr::driver::VuriDocumentRoots* roots = nullptr) {
        setUpManager(newest(), interaction, roots);
        manager.setFileFinderState(&finder);
        manager.setFileRequesterState(&requester.getState());
        manager.setDataChunkGeneratorState(&generator);
        manager.setDataChunkSupplierState(&supplier);
        requester.setSessionInitiator(&initiator);
        requester.setManager(&manager);
        requester.setFinderState(&finder);
        requester.setup();
        manager.notifyLoading();
        manager.notifyLoaded();
        finder.notifyState(VuriModuleState::MODULE_STATE_PERFORMING_);
    }
    // A file as the finder lists it.
    ZyrdtiFileRef list(uint32_t sequence, size_t size = 10, bool enter = false, bool exit = false,
                       bool directory = false) {
        ZyrdtiFileRef f = file(sequence, size, enter, exit, directory);
        EXPECT_TRUE(manager.putFile(f.get()));
        manager.notifyFileWaiting(f.get());
        EXPECT_TRUE(requester.getFileQueueOnWaiting().offer(f.get()));
        return f;
    }
    // A directory's enter or exit marker, both with the directory's specifier.
    ZyrdtiFileRef marker(uint32_t sequence, const std::string& name, bool enter) {
        ::mkdir(tmp.file(name).c_str(), 0700);
        const _zyr::_rt::ZyrFile directory(tmp.file(name));
        ZyrdtiFileRef f = ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&directory), sequence, "./" + name, "", true,
                                                     true, true, false, false, false, 0, enter, !enter, false);
        EXPECT_TRUE(manager.putFile(f.get()));
        manager.notifyFileWaiting(f.get());
        EXPECT_TRUE(requester.getFileQueueOnWaiting().offer(f.get()));
        return f;
    }
    void finderDone() { finder.notifyState(VuriModuleState::MODULE_STATE_FINISHED_); }
    void answer(uint32_t sequence, uint16_t reason, uint64_t position = 0) {
        Response r;
        r.sequence = sequence;
        r.reason = reason;
        r.resumePosition = position;
        requester.notifyFileResponse(r);
    }
    void acknowledge(uint32_t sequence, uint64_t acknowledged, bool writeFinished = false) {
        Response r;
        r.sequence = sequence;
        r.acknowledgeSequence = acknowledged;
        r.writeFinished = writeFinished;
        requester.notifyFileResponse(r);
    }
    // Steps until the module ends or the limit is reached; the last result.
    uint8_t runToEnd(int limit = 20) {
        uint8_t result = PROGRESS;
        for (int i = 0; i < limit && result < FINISHED; ++i) result = requester.perform();
        return result;
    }
    std::vector<std::string> outcomes() const {
        std::vector<std::string> seen;
        for (const auto& r : output.reports)
            seen.push_back(r.call + " " + std::to_string(r.sequence) + " " + r.status + " " + std::to_string(r.reason));
        return seen;
    }
    bool has(const std::vector<std::string>& lines, const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::vector<std::string>& requests() { return initiator.requests; }
    std::vector<std::string> aborts() const {
        std::vector<std::string> seen;
        for (const auto& [sequence, reason] : initiator.fileAborts)
            seen.push_back("abort " + std::to_string(sequence) + " " + std::to_string(reason));
        return seen;
    }

    ZyrdtModuleState finder;
    ZyrdtModuleState generator;
    ZyrdtModuleState supplier;
    ZyrdtiFileRequester requester;
};

// The main road: a file is offered, confirmed once the peer wants it, and
// handed to the generator once accepted; the module then ends, closing the
// session's file requests and reporting the listing's end.
TEST_F(Requester, OffersConfirmsAndHandsOnAnAcceptedFile) {
    start();
    list(1);
    EXPECT_EQ(requester.perform(), PROGRESS);
    EXPECT_EQ(requests(), std::vector<std::string>{"pre 1 0"});
    answer(1, 0);
    EXPECT_EQ(requester.perform(), PROGRESS);
    EXPECT_EQ(requests().back(), "conf 1");
    answer(1, 0);
    ZyrdtiFileRef handedOn = boost::static_pointer_cast<ZyrdtiFile>(requester.getFileQueueOnAccepted().poll());
    ASSERT_TRUE(handedOn);
    EXPECT_EQ(handedOn->getSequence(), 1u);
    EXPECT_EQ(handedOn->getState(), ZyrdtiFile::STATE_ACCEPTED_);

    EXPECT_EQ(requester.perform(), IDLE) << "the finder has not finished";
    finderDone();
    EXPECT_EQ(requester.perform(), FINISHED);
    EXPECT_TRUE(requester.getState().isFinished());
    EXPECT_TRUE(has(output.calls, "listed"));
}

// Every pre-confirm answer is acted on.
struct PreConfirmCase {
    const char* name;
    uint16_t reason;
    uint64_t position;
    bool halt;
    // "confirm" when the file goes on to be confirmed, else its outcome
    const char* expected;
    uint16_t aborted;
    const char* abortRequest;
};

void PrintTo(const PreConfirmCase& c, std::ostream* os) {
    *os << c.name;
}

class PreConfirmAnswers : public Requester, public ::testing::WithParamInterface<PreConfirmCase> {};

TEST_P(PreConfirmAnswers, AreActedOn) {
    const PreConfirmCase& c = GetParam();
    v.getFaultActionModeEnum =
        c.halt ? _zyr::driver::transfer::ZyrdtFailActionMode::HALT : _zyr::driver::transfer::ZyrdtFailActionMode::SKIP;
    v.getFixCurrentAmountOnResume = true;
    start(false);
    ZyrdtiFileRef f = list(1);
    ASSERT_EQ(requester.perform(), PROGRESS);
    answer(1, c.reason, c.position);
    if (std::string(c.expected) == "confirm") {
        EXPECT_EQ(f->getState(), ZyrdtiFile::STATE_PRE_CONFIRMED_);
        EXPECT_EQ(f->getResumePosition(), c.position);
        EXPECT_EQ(f->isNeededToDiffStrict(), c.reason == 0x2001);
        ASSERT_EQ(requester.perform(), PROGRESS);
        EXPECT_EQ(requests().back(), "conf 1");
        EXPECT_EQ(f->getState(), ZyrdtiFile::STATE_CONFIRMING_);
        return;
    }
    EXPECT_EQ(outcomes(), std::vector<std::string>{c.expected});
    EXPECT_EQ(manager.getReason(), c.aborted);
    EXPECT_EQ(aborts(), c.abortRequest ? std::vector<std::string>{c.abortRequest} : std::vector<std::string>{});
    finderDone();
    EXPECT_EQ(runToEnd(), c.aborted ? 254 : FINISHED);
}

INSTANTIATE_TEST_SUITE_P(
    Requester, PreConfirmAnswers,
    ::testing::Values(PreConfirmCase{"NewFile", 0, 0, true, "confirm", 0, nullptr},
                      PreConfirmCase{"AlreadyDone", 0x0001, 0, true, "completed 1 OK 1", 0, nullptr},
                      PreConfirmCase{"DigestWanted", 0x2001, 0, true, "confirm", 0, nullptr},
                      PreConfirmCase{"Resume", 0x2003, 4, true, "confirm", 0, nullptr},
                      PreConfirmCase{"OverwriteWithoutInteraction", 0x2002, 0, true, "rejected 1 OK 11268", 0,
                                     "abort 1 11268"},
                      PreConfirmCase{"SizeOverLimitNeverHalts", 0xAFFF, 0, true, "rejected 1 NG 45055", 0, nullptr},
                      PreConfirmCase{"ErrorHalts", 0xA003, 0, true, "rejected 1 NG 40963", 0xA003, nullptr},
                      PreConfirmCase{"ErrorWithoutHalting", 0xA003, 0, false, "rejected 1 NG 40963", 0, nullptr},
                      PreConfirmCase{"Skipped", 0x2FFF, 0, true, "completed 1 OK 12287", 0, nullptr}),
    [](const ::testing::TestParamInfo<PreConfirmCase>& info) { return std::string(info.param.name); });

// A resumed file's position stands with the amount to send reduced; the
// confirm answer 0 makes it a whole file again, 0x2401 resumes it there.
TEST_F(Requester, TheConfirmAnswerSettlesTheResumePosition) {
    v.getFixCurrentAmountOnResume = true;
    start();
    ZyrdtiFileRef whole = list(1, 10000);
    ZyrdtiFileRef resumed = list(2, 10000);
    requester.perform();
    requester.perform();
    answer(1, 0x2003, 4096);
    answer(2, 0x2003, 4096);
    EXPECT_EQ(whole->getResumePosition(), 4096u);
    EXPECT_EQ(whole->getActualAmountToSend(), 5904u);
    requester.perform();
    requester.perform();
    answer(1, 0);
    answer(2, 0x2401, 6000);
    EXPECT_EQ(whole->getResumePosition(), 0u);
    EXPECT_EQ(whole->getActualAmountToSend(), 10000u);
    EXPECT_EQ(resumed->getResumePosition(), 6000u);
    EXPECT_EQ(resumed->getActualAmountToSend(), 4000u);
    EXPECT_EQ(requester.getFileQueueOnAccepted().size(), 2u);
}

// Files the peer's full request queue refused are offered again, one per
// step after a pause, and never reported as rejected.
TEST_F(Requester, FilesRefusedForAFullQueueAreOfferedAgain) {
    start();
    for (uint32_t s = 1; s <= 3; ++s) list(s);
    for (int i = 0; i < 3; ++i) requester.perform();
    for (uint32_t s = 1; s <= 3; ++s) answer(s, 0x9FFF);
    requests().clear();
    for (uint32_t s = 1; s <= 3; ++s) {
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(requester.perform(), PROGRESS);
        EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(90));
        EXPECT_EQ(requests().back(), "pre " + std::to_string(s) + " 0");
    }
    EXPECT_TRUE(outcomes().empty());
}

// The pause before a refused file is made only while the peer's latest
// answer is a refusal: once it takes a file again, the other refused files
// are offered at once, until it refuses again.
TEST_F(Requester, RefusedFilesWaitOnlyWhileThePeerRefuses) {
    start();
    int pauses = 0;
    requester.setRetryPause([&pauses] { ++pauses; });
    for (uint32_t s = 1; s <= 4; ++s) list(s);
    for (int i = 0; i < 4; ++i) requester.perform();
    for (uint32_t s = 1; s <= 4; ++s) answer(s, 0x9FFF);
    // The one offer of a step (its confirmations aside).
    const auto offer = [this] {
        requests().clear();
        EXPECT_EQ(requester.perform(), PROGRESS);
        for (const std::string& r : requests()) {
            if (r.rfind("pre ", 0) == 0) return r;
        }
        return std::string();
    };
    EXPECT_EQ(offer(), "pre 1 0");
    EXPECT_EQ(pauses, 1);
    answer(1, 0);
    EXPECT_EQ(offer(), "pre 2 0");
    EXPECT_EQ(offer(), "pre 3 0");
    EXPECT_EQ(pauses, 1) << "the peer had room again";
    answer(2, 0x9FFF);
    EXPECT_EQ(offer(), "pre 4 0");
    EXPECT_EQ(pauses, 2);
    answer(3, 0);
    answer(4, 0);
    EXPECT_EQ(offer(), "pre 2 0");
    EXPECT_EQ(pauses, 2);
    EXPECT_TRUE(outcomes().empty());
}

// The pause of a refused file is a wait for the peer's next acceptance,
// bounded: it ends as soon as the peer takes a file again, not at its bound.
TEST_F(Requester, ARefusedFilesPauseEndsWhenThePeerTakesAFileAgain) {
    start();
    requester.setRetryPauseBound(std::chrono::hours(1));
    for (uint32_t s = 1; s <= 2; ++s) list(s);
    for (int i = 0; i < 2; ++i) requester.perform();
    answer(1, 0x9FFF);
    std::future<int> step = std::async(std::launch::async, [this] { return int(requester.perform()); });
    // Past the documented pause of 100 ms, with no acceptance, it still waits.
    EXPECT_EQ(step.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "not waiting for the peer";
    answer(2, 0);
    ASSERT_EQ(step.wait_for(std::chrono::minutes(1)), std::future_status::ready) << "the acceptance did not end it";
    EXPECT_EQ(step.get(), int(PROGRESS));
}

// A peer that answers every offer with a full queue while nothing moves
// ends the transfer with that reason once the stall outlasts the limit;
// payload sent in between starts the wait afresh.
TEST_F(Requester, AFullQueueThatNeverDrainsEndsTheTransfer) {
    start();
    requester.setStalledRetryLimit(std::chrono::milliseconds(350));
    list(1);
    requester.perform();
    const auto refuseAfter = [this](std::chrono::milliseconds pause, bool moved) {
        std::this_thread::sleep_for(pause);
        if (moved) manager.updateNumberOfPayloadBytes(1);
        answer(1, 0x9FFF);
    };
    refuseAfter(std::chrono::milliseconds(0), false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requester.perform(), PROGRESS);
        refuseAfter(std::chrono::milliseconds(100), true);
    }
    EXPECT_EQ(manager.getReason(), 0);
    EXPECT_TRUE(outcomes().empty());
    EXPECT_EQ(requester.perform(), PROGRESS);
    refuseAfter(std::chrono::milliseconds(100), false);
    EXPECT_EQ(manager.getReason(), 0);
    EXPECT_EQ(requester.perform(), PROGRESS);
    refuseAfter(std::chrono::milliseconds(100), false);
    EXPECT_EQ(manager.getReason(), 0x9FFF);
    EXPECT_EQ(outcomes(), std::vector<std::string>{"rejected 1 NG 40959"});
}

// A refusal that moves the last file into the retry queue while a step is
// under way does not let that step end the module: the file is offered
// again.
TEST_F(Requester, AFileMovedToTheRetryQueueMeanwhileKeepsTheModuleAlive) {
    start();
    list(1);
    finderDone();
    initiator.onFlushPreConfirm = [this] {
        initiator.onFlushPreConfirm = nullptr;
        answer(1, 0x9FFF);
    };
    requester.perform();  // offers the file
    EXPECT_NE(requester.perform(), FINISHED) << "the refused file was lost";
    EXPECT_EQ(requester.perform(), PROGRESS);
    EXPECT_EQ(requests().back(), "pre 1 0");
}

// A confirm request that cannot be made ends its file in error; the file
// does not stay behind in the confirming table and the module can end.
TEST_F(Requester, AFailedConfirmRequestEndsTheFileAndNotTheModule) {
    v.getFaultActionModeEnum = _zyr::driver::transfer::ZyrdtFailActionMode::SKIP;
    start();
    list(1);
    requester.perform();
    answer(1, 0);
    initiator.failConfirms = true;
    EXPECT_EQ(requester.perform(), PROGRESS);
    EXPECT_EQ(outcomes(), std::vector<std::string>{"rejected 1 NG 36870"});
    finderDone();
    EXPECT_EQ(runToEnd(), FINISHED);
}

// A hostile peer's answers each end in an exception or a reason for the
// file, and the module still ends.
struct HostileCase {
    const char* name;
    // answered after the file was offered and, with confirm, confirmed
    bool confirm;
    std::vector<std::pair<uint16_t, uint64_t>> answers;
    // what the last answer throws: nullptr, "argument" or "driver"
    const char* throws;
    const char* outcome;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileAnswers : public Requester, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileAnswers, NeverHangTheModule) {
    const HostileCase& c = GetParam();
    v.getFaultActionModeEnum = _zyr::driver::transfer::ZyrdtFailActionMode::SKIP;
    start();
    list(1);
    requester.perform();
    if (c.confirm) {
        answer(1, 0);
        requester.perform();
    }
    if (c.answers.empty()) {
        EXPECT_NO_THROW(answer(99, 0));
    }
    for (size_t i = 0; i < c.answers.size(); ++i) {
        auto give = [&] { answer(1, c.answers[i].first, c.answers[i].second); };
        if (i + 1 < c.answers.size() || c.throws == nullptr) {
            EXPECT_NO_THROW(give());
        } else if (std::string(c.throws) == "argument") {
            EXPECT_THROW(give(), sefo::_rt::SefoIllegalArgumentException);
        } else {
            EXPECT_THROW(give(), VuriException);
        }
    }
    if (c.outcome) {
        EXPECT_EQ(outcomes(), (std::vector<std::string>{c.outcome}));
    }
    // Whatever is left goes on as usual.
    for (int i = 0; i < 3; ++i) {
        requester.perform();
        if (manager.queryFile(1, true) && requester.getFileQueueOnAccepted().size() == 0) answer(1, 0);
    }
    finderDone();
    EXPECT_EQ(runToEnd(), FINISHED);
}

INSTANTIATE_TEST_SUITE_P(
    Requester, HostileAnswers,
    ::testing::Values(
        HostileCase{"ResumePastTheEnd", false, {{0x2003, 11}}, "argument", "rejected 1 NG 65535"},
        HostileCase{"ConfirmResumePastTheEnd", true, {{0x2401, 11}}, "argument", "rejected 1 NG 65535"},
        HostileCase{"PreConfirmAnsweredTwice", false, {{0, 0}, {0, 0}}, "driver", nullptr},
        HostileCase{"ConfirmAnswerInTheFirstRound", false, {{0x2401, 0}}, nullptr, "rejected 1 OK 9217"},
        HostileCase{"UnknownSequence", false, {}, nullptr, nullptr},
        HostileCase{"OverwriteWithoutTheDestinationsStat", false, {{0x2002, 0}}, "argument", "rejected 1 NG 65535"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// The peer's answer that a file would overwrite its copy comes on the
// session's thread, which carries the session's other operations too: it
// hands the question to the worker and returns unasked, and the worker asks
// and goes on as the user answered (yes: confirm; no: abort and reject with
// 0x2C04).
TEST_F(Requester, TheOverwriteQuestionIsAskedByTheWorkerNotWhereThePeersAnswerCame) {
    namespace ti = _zyr::driver::transfer::interaction;
    class Answering : public ti::ZyrdtOverwriteConfirmationEventHandler {
    public:
        std::vector<std::string> asked;
        bool yes = true;

    protected:
        sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
            const ti::ZyrdtOverwriteConfirmationEvent& event) override {
            asked.push_back(event.getSourcePath());
            return ti::ZyrdtOverwriteConfirmationEventResponse::createInstance(yes, false);
        }
    } handler;
    start();
    manager.setOverwriteConfirmationEventHandler(&handler);
    const std::unique_ptr<sefo::io::SefoFileAttributes> theirs(
        sefo::io::SefoFileAttributes::createByLoadStat(tmp.path(), 0));
    const auto wouldOverwrite = [&](uint32_t sequence) {
        Response r;
        r.sequence = sequence;
        r.reason = 0x2002;
        r.attributesType = theirs->getType();
        r.attributesLength = static_cast<uint16_t>(theirs->getLength());
        r.attributes = theirs->getBufferPtr();
        requester.notifyFileResponse(r);
    };
    list(1);
    list(2);
    // One step offers every file listed so far.
    ASSERT_EQ(requester.perform(), PROGRESS);
    ASSERT_EQ(requests(), (std::vector<std::string>{"pre 1 0", "pre 2 0"}));
    wouldOverwrite(1);
    wouldOverwrite(2);
    EXPECT_TRUE(handler.asked.empty()) << "asked where the peer's answer came";

    ASSERT_EQ(requester.perform(), PROGRESS);
    ASSERT_EQ(handler.asked.size(), 1u);
    EXPECT_EQ(requests().back(), "conf 1");
    handler.yes = false;
    ASSERT_EQ(requester.perform(), PROGRESS);
    ASSERT_EQ(handler.asked.size(), 2u);
    EXPECT_EQ(aborts(), std::vector<std::string>{"abort 2 11268"});
    EXPECT_TRUE(has(outcomes(), "rejected 2 OK 11268"));

    answer(1, 0);
    finderDone();
    EXPECT_EQ(runToEnd(), FINISHED);
    EXPECT_EQ(handler.asked.size(), 2u);
}

// A transfer aborted while its overwrite question waits (the session lost
// under it) gets "no" from the ended question: the file is neither refused
// to the peer nor recorded as declined, so a resumed run asks about it again.
TEST_F(Requester, ANoThatEndsAQuestionOfAnAbortedTransferLeavesTheFileUndeclined) {
    namespace ti = _zyr::driver::transfer::interaction;
    class LostWhileAsking : public ti::ZyrdtOverwriteConfirmationEventHandler {
    public:
        explicit LostWhileAsking(ZyrdtiManager& transfer) : _transfer(transfer) {}
        int asked = 0;

    protected:
        sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
            const ti::ZyrdtOverwriteConfirmationEvent&) override {
            ++asked;
            _transfer.setAbort(0x9005);
            return ti::ZyrdtOverwriteConfirmationEventResponse::createInstance(false, false);
        }

    private:
        ZyrdtiManager& _transfer;
    } handler(manager);
    start();
    manager.setOverwriteConfirmationEventHandler(&handler);
    const std::unique_ptr<sefo::io::SefoFileAttributes> theirs(
        sefo::io::SefoFileAttributes::createByLoadStat(tmp.path(), 0));
    list(1);
    ASSERT_EQ(requester.perform(), PROGRESS);
    Response r;
    r.sequence = 1;
    r.reason = 0x2002;
    r.attributesType = theirs->getType();
    r.attributesLength = static_cast<uint16_t>(theirs->getLength());
    r.attributes = theirs->getBufferPtr();
    requester.notifyFileResponse(r);
    runToEnd();
    EXPECT_EQ(handler.asked, 1);
    EXPECT_TRUE(aborts().empty());
    for (const std::string& line : outcomes()) EXPECT_EQ(line.find("rejected 1"), std::string::npos) << line;
}

// While a file is written the peer's acknowledgements become the bytes
// written: one that goes back counts nothing and the next is not counted
// twice; a write-finished one without attributes still finishes the write.
TEST_F(Requester, AcknowledgementsCountEachWrittenByteOnce) {
    v.isNotifyAckSeq = true;
    start();
    ZyrdtiFileRef f = list(1, 100);
    requester.perform();
    answer(1, 0);
    requester.perform();
    answer(1, 0);
    acknowledge(1, 60);
    acknowledge(1, 20);
    acknowledge(1, 80);
    acknowledge(1, 100, true);
    std::vector<std::string> written;
    for (const std::string& line : output.calls)
        if (line.rfind("written", 0) == 0) written.push_back(line);
    EXPECT_EQ(written,
              (std::vector<std::string>{"written 1 60 60", "written 1 0 60", "written 1 20 80", "written 1 20 100"}));
    const std::vector<std::string> seen = events.calls();
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const std::string& l) { return l.rfind("wstart", 0) == 0; }),
              1);
    EXPECT_TRUE(has(seen, "wfin 1 0 100") || std::any_of(seen.begin(), seen.end(), [](const std::string& l) {
                    return l.rfind("wfin 1 0", 0) == 0;
                }));
    EXPECT_EQ(f->getAcknowledgeSequence(), 100u);
}

// The peer's next answer may come while the file still sits in the table
// of the step answered before, that answer acted on but not yet through (a
// local copy's receiving half answers on its own threads, at once): here
// the write's answer comes as the confirmation's answer accepts the file.
// It is taken as the write's: the file is handed on to be read once, where
// taken for a second confirmation it was sent twice.
TEST_F(Requester, AWriteAnswerThatOvertakesTheConfirmationsHandsTheFileOnOnce) {
    class AnsweringAtAcceptance : public transfertest::RecordingEvents {
    public:
        std::function<void()> atAcceptance;
        void fileOnAccepted(const FileEvent& e) override {
            RecordingEvents::fileOnAccepted(e);
            if (atAcceptance) std::exchange(atAcceptance, nullptr)();
        }
    } answering;
    start();
    manager.setEventListener(&answering);
    list(1);
    requester.perform();
    answer(1, 0);
    requester.perform();
    answering.atAcceptance = [&] { acknowledge(1, 10, true); };
    answer(1, 0);
    EXPECT_TRUE(requester.getFileQueueOnAccepted().poll());
    EXPECT_FALSE(requester.getFileQueueOnAccepted().poll()) << "handed on twice";
    const std::vector<std::string> seen = answering.calls();
    const auto starting = [&](const std::string& head) {
        return std::count_if(seen.begin(), seen.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
    };
    EXPECT_EQ(starting("accepted 1 "), 1);
    EXPECT_EQ(starting("wfin 1 "), 1);
}

// A read that fails under a file being sent ends it while the peer's
// acknowledgements of what it wrote are still on their way: those that come
// after the end are passed over, and the transfer goes on with its other
// files instead of ending the session.
TEST_F(Requester, AnAcknowledgementAfterTheFileFailedUnderItsReadIsPassedOver) {
    start();
    ZyrdtiFileRef f = list(1, 100);
    requester.perform();
    answer(1, 0);
    requester.perform();
    answer(1, 0);
    acknowledge(1, 40);
    manager.notifyFileError(f.get(), 0xA008, false, true);
    EXPECT_NO_THROW(acknowledge(1, 60));
    EXPECT_NO_THROW(acknowledge(1, 100, true));
    EXPECT_EQ(f->getAcknowledgeSequence(), 40u);
}

// With the file filter question on, a no for a directory skips its whole
// tree, nested directories included, each entry with an abort request and
// without asking again; the entry after the tree is asked.
TEST_F(Requester, ANoForADirectorySkipsItsWholeTree) {
    class Refusing : public _zyr::driver::transfer::interaction::VuriTransferFileFilterEventHandler {
    public:
        int asked = 0;

    protected:
        sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
            const _zyr::driver::transfer::interaction::VuriTransferFileFilterEvent&) override {
            ++asked;
            return _zyr::driver::transfer::interaction::VuriTransferFileFilterEventResponse::createInstance(false);
        }
    } handler;
    v.isUseFileFilterHandler = true;
    start();
    manager.setFileFilterEventHandler(&handler);
    // d { e { f } g } then h
    marker(1, "d", true);
    marker(2, "d/e", true);
    list(3);
    marker(4, "d/e", false);
    list(5);
    marker(6, "d", false);
    list(7);
    for (int i = 0; i < 7; ++i) requester.perform();
    for (uint32_t s = 1; s <= 6; ++s) answer(s, 0);
    EXPECT_EQ(handler.asked, 1);
    for (uint32_t s = 1; s <= 6; ++s) {
        EXPECT_TRUE(has(aborts(), "abort " + std::to_string(s) + " 12287")) << s;
        EXPECT_TRUE(has(outcomes(), "completed " + std::to_string(s) + " OK 12287")) << s;
    }
    answer(7, 0);
    EXPECT_EQ(handler.asked, 2) << "the entry after the tree is asked";
}

// Before a file is offered its read access and size are checked: a file
// outside the document roots is offered with 0xAFFE, which it does not keep,
// one outside the size limits with 0xAFFF, which it keeps as its reason.
TEST_F(Requester, AFileIsOfferedWithTheReasonItsChecksFound) {
    v.isSyncEx = true;
    v.getSyncExMinimumFileSize = 5;
    v.getSyncExMaximumFileSize = 20;
    ::mkdir(tmp.file("root").c_str(), 0700);
    _zyr::driver::VuriDocumentRoots roots;
    _zyr::driver::VuriDocumentRoot root("root", tmp.file("root"), false);
    root.setAccessPermission(true, false, false, false);
    roots.addDocumentRoot(root);
    start(true, &roots);
    auto inRoot = [&](uint32_t sequence, size_t size) {
        const std::string name = "root/f" + std::to_string(sequence);
        const _zyr::_rt::ZyrFile source(tmp.write(name, std::string(size, 'x')));
        ZyrdtiFileRef f =
            ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&source), sequence, "./f" + std::to_string(sequence), "",
                                       true, true, false, false, false, false, 0, false, false, false);
        EXPECT_TRUE(manager.putFile(f.get()));
        EXPECT_TRUE(requester.getFileQueueOnWaiting().offer(f.get()));
        return f;
    };
    ZyrdtiFileRef small = inRoot(1, 3);
    ZyrdtiFileRef fits = inRoot(2, 10);
    ZyrdtiFileRef large = inRoot(3, 30);
    ZyrdtiFileRef outside = list(4, 10);
    for (int i = 0; i < 4; ++i) requester.perform();
    EXPECT_EQ(requests(), (std::vector<std::string>{"pre 1 45055", "pre 2 0", "pre 3 45055", "pre 4 45054"}));
    EXPECT_EQ(small->getAbortReason(), 0xAFFF);
    EXPECT_EQ(fits->getAbortReason(), 0);
    EXPECT_EQ(large->getAbortReason(), 0xAFFF);
    EXPECT_EQ(outside->getAbortReason(), 0);
}

// Without session I/O the requester answers its own requests: every file is
// accepted at once and nothing is queued for the peer.
TEST_F(Requester, WithoutSessionIOEveryFileIsAcceptedAtOnce) {
    v.isNoSessionIO = true;
    start();
    list(1);
    list(2);
    finderDone();
    EXPECT_EQ(runToEnd(), FINISHED);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(requester.getFileQueueOnAccepted().size(), 2u);
}

// Without any file the first step after the finder's end ends the module.
TEST_F(Requester, WithoutFilesTheModuleEndsAtOnce) {
    start();
    finderDone();
    EXPECT_EQ(requester.perform(), FINISHED);
    EXPECT_TRUE(has(output.calls, "listed"));
}

// With a strict comparison a regular file the peer wants digested goes
// through the digest calculator before it is confirmed; the calculator gets
// no file once the module has ended.
TEST_F(Requester, AFileToDigestIsConfirmedOnlyOnceDigested) {
    v.getCopyModeEnum = ZyrdtCopyMode::DIFF_STRICT;
    start();
    list(1);
    requester.perform();
    answer(1, 0x2001);
    requester.perform();
    EXPECT_EQ(requests(), std::vector<std::string>{"pre 1 0"});
    ZyrdtiFileRef digesting = requester.getNextFileCalculatingDigest();
    ASSERT_TRUE(digesting);
    EXPECT_FALSE(requester.getNextFileCalculatingDigest()) << "one file at a time";
    finderDone();
    EXPECT_EQ(requester.perform(), IDLE) << "a file under digest keeps the module";
    requester.notifyFileDigestCalculationFinished();
    requester.perform();
    EXPECT_EQ(requests().back(), "conf 1");
    answer(1, 0);
    EXPECT_EQ(runToEnd(), FINISHED);
    EXPECT_FALSE(requester.getNextFileCalculatingDigest());
}

// The requester's worker, the digest calculator's thread and the session's
// thread (here the test, playing the peer) meet over many files: every file
// is digested before it is confirmed, and both modules end. A comparison of
// contents digests whole files; checking resumed files digests the leading
// bytes the peer holds, and the requester's lock covers that case too.
class DigestingTransfers : public Requester, public ::testing::WithParamInterface<bool> {};

TEST_P(DigestingTransfers, DigestEveryFileBeforeItIsConfirmed) {
    constexpr uint32_t FILES = 20;
    const bool resuming = GetParam();
    if (resuming) {
        v.isResuming = true;
        v.getIntegrityCheckOnResume = true;
    } else {
        v.getCopyModeEnum = ZyrdtCopyMode::DIFF_STRICT;
    }
    parts.session.setMessageDigset(7, 256);
    start();
    manager.setOutputListener(nullptr);
    ZyrdtiFileDigestCalculator calculator;
    manager.setFileDigestCalculatorState(&calculator.getState());
    calculator.setManager(&manager);
    calculator.setFileRequester(&requester);
    calculator.setup();
    std::vector<ZyrdtiFileRef> files;
    for (uint32_t s = 1; s <= FILES; ++s) files.push_back(list(s, 1000 + s));
    finderDone();
    requester.start();
    calculator.start();
    size_t answered = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!requester.isFinished() && std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> made = initiator.requestsSoFar();
        for (; answered < made.size(); ++answered) {
            const std::string& line = made[answered];
            const auto sequence = static_cast<uint32_t>(std::stoul(line.substr(line.find(' ') + 1)));
            if (line.rfind("pre", 0) != 0)
                answer(sequence, 0);
            else if (resuming)
                answer(sequence, 0x2004, 100);
            else
                answer(sequence, 0x2001);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    calculator.join();
    ASSERT_TRUE(requester.isFinished());
    EXPECT_TRUE(calculator.isFinished());
    EXPECT_EQ(requester.getFileQueueOnAccepted().size(), FILES);
    for (const ZyrdtiFileRef& f : files) EXPECT_TRUE(f->hasDigest()) << f->getSequence();
}

INSTANTIATE_TEST_SUITE_P(Requester, DigestingTransfers, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "CheckingResumedFiles" : "ComparingContents");
                         });

// An idle worker sleeps: waiting for a finder that lists nothing costs
// almost no processor time.
TEST_F(Requester, AnIdleWorkerDoesNotSpin) {
    start();
    requester.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Only the worker could keep the process busy here.
    struct timespec before {
    }, after{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    const double used = (after.tv_sec - before.tv_sec) + (after.tv_nsec - before.tv_nsec) / 1e9;
    EXPECT_LT(used, 0.05) << "seconds of processor time in 0.5 s of waiting";
    finderDone();
    for (int i = 0; i < 200 && !requester.isFinished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(requester.isFinished());
}

// As in a local copy, the finder lists the next file and the peer answers
// while the worker hands its offers on (the flush): the idle step that made
// the flush finds the file already waiting and the worker goes on at once,
// where it slept the loop's pause for every file.
TEST_F(Requester, AFileListedWhileTheOffersAreHandedOnIsTakenWithoutSleeping) {
    constexpr uint32_t FILES = 20;
    start();
    std::vector<ZyrdtiFileRef> files;
    size_t answered = 0;
    initiator.onFlushPreConfirm = [&] {
        const std::vector<std::string> made = initiator.requestsSoFar();
        for (; answered < made.size(); ++answered)
            answer(static_cast<uint32_t>(std::stoul(made[answered].substr(made[answered].find(' ') + 1))), 0);
        if (files.size() < FILES)
            files.push_back(list(static_cast<uint32_t>(files.size() + 1)));
        else if (!finder.isFinished())
            finderDone();
    };
    files.push_back(list(1));
    zyrtest::SleepCalls sleeps;
    if (!sleeps.available()) GTEST_SKIP() << sleeps.reason();
    requester.start();
    std::mutex lock;
    std::condition_variable never;
    std::unique_lock<std::mutex> held(lock);
    for (int i = 0; i < 2000 && !requester.isFinished(); ++i) never.wait_for(held, std::chrono::milliseconds(5));
    ASSERT_TRUE(requester.isFinished());
    requester.stop();
    requester.join();
    EXPECT_EQ(requester.getFileQueueOnAccepted().size(), FILES);
    EXPECT_EQ(sleeps.calls(), 0);
}

TEST_F(Requester, SetUpNeedsItsManagerAndSession) {
    ZyrdtiFileRequester bare;
    EXPECT_THROW(bare.setup(), sefo::_rt::SefoIllegalStateException);
    bare.setManager(&manager);
    EXPECT_THROW(bare.setup(), sefo::_rt::SefoIllegalStateException);
}

}  // namespace zyrdti_file_requester_test
