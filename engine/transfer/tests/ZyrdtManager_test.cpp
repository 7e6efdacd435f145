/*
 * Tests the transfer manager's shared decisions without a session: which digests it creates, how
 * it rounds sizes for aligned file I/O, and how it puts overwrite and file-filter questions to the
 * handlers. A small subclass opens the protected setup calls and answers the session's questions
 * from plain fields, so a test can change a condition between two calls on the same manager.
 * Digests need the hash setup to run first, and filter questions need a handler installed first.
 * The handlers here count what they are asked, which is how the tests tell a remembered answer
 * from a fresh one.
 */
#include "engine/transfer/ZyrdtManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/driver/VuriModuleState.h"
#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/ZyrdtProperties.h"
#include "engine/transfer/interaction/VuriTransferFileFilterEventHandler.h"
#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventHandler.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace zyrdt_manager_test {

using _zyr::driver::transfer::ZyrdtManager;
using _zyr::util::ZyruHashWrapper;
namespace ia = _zyr::driver::transfer::interaction;

// A snapshot that says whether the transfer is a local copy.
class TestTransferProperties : public _zyr::driver::transfer::ZyrdtProperties {
public:
    // Read from a plain field, so a test can turn a local copy on and off after the hash setup has
    // run and see the next digest request follow it.
    bool isLoopback() const override { return loopback; }
    bool loopback = false;
};

// A concrete manager with fixed or settable answers. Payload verification starts on and session
// security and loopback start off, so a test that changes nothing gets chunk digests as well as
// file digests.
class TestTransferManager : public ZyrdtManager {
public:
    // The digest is chosen from this argument. The parameter hides the field of the same name, so
    // the field behind getDigestMethod() stays empty here.
    void setupHashes(const std::string& method) { _setupHashManager(method); }
    void setupFileIO(bool direct) { _setupFileIOExtension(direct); }
    bool filterEnabled() const { return _isConfirmFFEnabled(); }

    bool isVerifyPayload() const override { return verifyPayload; }
    const std::string& getDigestMethod() const override { return method; }
    bool useFileLock() const override { return false; }
    uint32_t getFileLockRetries() const override { return 0; }
    uint32_t getFileLockRetryInterval() const override { return 0; }
    // The overwrite question is put with true as its first argument; the overwrite test expects
    // the event to report isInitiator() as true.
    bool requestConfirmUI(const std::string& path, const QuestionFile& source,
                          const QuestionFile& destination) override {
        return _requestConfirmUI(true, path, source, destination);
    }
    bool requestConfirmFF(const FilterFile& source, uint32_t sourceIndex, const FilterFile& destination) override {
        return _requestConfirmFF(true, source, sourceIndex, destination);
    }

    // Session notifications are swallowed, as no test here runs a transfer from beginning to end.
    void notifyBegin() override {}
    void notifyCompleted() override {}
    void notifyFailure(uint16_t) override {}
    void onModuleFinished(uint8_t, uint8_t, _zyr::driver::VuriModuleState&) override {}
    uint32_t getInitialHeaderBlockSize() const override { return 4096; }
    uint32_t getMaximumHeaderBlockSize() const override { return 65536; }
    bool isAvailableForInteraction() const override { return true; }
    bool isUsingSessionSecurity() const override { return sessionSecurity; }
    bool isUsingPrivilegeSeparation() const override { return false; }

    bool verifyPayload = true;
    bool sessionSecurity = false;
    std::string method;
    TestTransferProperties properties;

protected:
    const _zyr::driver::transfer::ZyrdtProperties& _transferProperties() const override { return properties; }
    // Abort requests are accepted without a session behind them, and the two hooks below do
    // nothing.
    bool _abortRequestReset(uint16_t) override { return true; }
    void _onAbortCompleted() override {}
    void _onAbortSet() override {}
};

TEST(TransferManagerDigests, EachMethodGivesItsAlgorithmAndWireId) {
    struct Case {
        const char* method;
        const char* algorithm;
        uint8_t id;
    } cases[] = {
        {"MD5", "MD5", 4},        {"SHA160", "SHA-1", 5},    {"SHA224", "SHA-224", 6}, {"SHA256", "SHA-256", 7},
        {"SHA384", "SHA-384", 8}, {"SHA512", "SHA-512", 9},  {"MM32", "MM-32", 16},    {"MM128", "MM-128", 17},
        {"XXH3", "XXH-3", 18},    {"XXH128", "XXH-128", 19}, {"XXH64", "XXH-64", 20},  {"XXH32", "XXH-32", 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The option holds the name the negotiation gives the digest id.
        EXPECT_EQ(
            _zyr::driver::_session::VuriSessionNegotiationIntercepter::toMessageDigestAlgorithmOnPresentation(c.id),
            c.method);
        // A new manager for each row keeps the hash setup of one method from carrying over into
        // the next.
        TestTransferManager manager;
        manager.setupHashes(c.method);
        // Zero is not an id in the table, so a match below proves that the call wrote the id. It
        // is set back to zero before the file digest for the same reason.
        uint8_t id = 0;
        std::unique_ptr<ZyruHashWrapper> strict(manager.createDiffStrictDigest(&id));
        ASSERT_NE(strict, nullptr);
        EXPECT_EQ(strict->getAlgorithm(), c.algorithm);
        EXPECT_EQ(id, c.id);
        id = 0;
        std::unique_ptr<ZyruHashWrapper> file(manager.createFileIntegrity(&id));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->getAlgorithm(), c.algorithm);
        EXPECT_EQ(id, c.id);
        // The id pointer is optional: with null the digest is still created and the id is just not
        // reported.
        std::unique_ptr<ZyruHashWrapper> chunk(manager.createDataChunkIntegrity(nullptr));
        ASSERT_NE(chunk, nullptr);
        EXPECT_EQ(chunk->getAlgorithm(), c.algorithm);
    }
}

// Chunk digests need payload verification on, session security off and a copy that is not local;
// file digests need payload verification alone. Each condition is switched separately on one
// manager, whose hashes are set up once.
TEST(TransferManagerDigests, PayloadVerificationAndSessionSecurityDecide) {
    TestTransferManager manager;
    manager.setupHashes("XXH64");
    manager.sessionSecurity = true;
    // A marker that is no digest id in the table above. It must survive the refused calls, since a
    // null result leaves the caller's id untouched.
    uint8_t id = 0xEE;
    EXPECT_EQ(manager.createDataChunkIntegrity(&id), nullptr);
    EXPECT_EQ(id, 0xEE);
    std::unique_ptr<ZyruHashWrapper> file(manager.createFileIntegrity(nullptr));
    EXPECT_NE(file, nullptr);

    // Nor does a local copy, whose chunks never leave the process; its
    // files are still digested.
    manager.sessionSecurity = false;
    manager.properties.loopback = true;
    EXPECT_EQ(manager.createDataChunkIntegrity(&id), nullptr);
    EXPECT_EQ(id, 0xEE);
    std::unique_ptr<ZyruHashWrapper> copied(manager.createFileIntegrity(nullptr));
    EXPECT_NE(copied, nullptr);
    manager.properties.loopback = false;
    // With session security and loopback both off again the chunk digest comes back, so neither
    // earlier refusal was remembered.
    std::unique_ptr<ZyruHashWrapper> carried(manager.createDataChunkIntegrity(nullptr));
    EXPECT_NE(carried, nullptr);

    manager.verifyPayload = false;
    EXPECT_EQ(manager.createDataChunkIntegrity(nullptr), nullptr);
    EXPECT_EQ(manager.createFileIntegrity(nullptr), nullptr);
    // The strict comparison does not depend on payload verification.
    std::unique_ptr<ZyruHashWrapper> strict(manager.createDiffStrictDigest(nullptr));
    EXPECT_NE(strict, nullptr);
}

TEST(TransferManagerDigests, NoKnownMethodLeavesNoDigests) {
    // Names match exactly. "sha256" fails on its case, and "SHA-256" is the algorithm's name where
    // the option's name is "SHA256".
    for (const char* method : {"NONE", "", "sha256", "CRC32", "SHA-256"}) {
        SCOPED_TRACE(method);
        TestTransferManager manager;
        manager.setupHashes(method);
        // Payload verification is on here, so the file digest throws as well. With verification
        // off it would return null, as the test above shows.
        EXPECT_THROW(manager.createDiffStrictDigest(nullptr), sefo::_rt::SefoIllegalStateException);
        EXPECT_THROW(manager.createFileIntegrity(nullptr), sefo::_rt::SefoIllegalStateException);
    }
}

TEST(TransferManagerAlignment, NoUnitRefusesAndTheRuleRoundsUp) {
    TestTransferManager manager;
    // Direct I/O is asked for, but no alignment unit is known after this call, so the manager
    // reports size 0 and refuses to calculate rather than hand back an unrounded size.
    manager.setupFileIO(true);
    EXPECT_FALSE(manager.canPerformAlignmentFileIO());
    EXPECT_EQ(manager.getFileIOAlignmentSize(), 0);
    EXPECT_THROW(manager.calculateAlignedSize(5000), sefo::_rt::SefoIllegalStateException);

    // size, last result, expected
    const uint64_t cases[][3] = {
        {5000, 0, 8192}, {7000, 8192, 8192}, {4096, 8192, 4096},  {8192, 8192, 8192},
        {1, 0, 4096},    {0, 0, 0},          {9000, 8192, 12288}, {4097, 8192, 8192},
    };
    // Sizes go up to the next multiple of 4096: 9000 needs three units and gives 12288, while 4096
    // is already whole and stays. The last result changes none of these outcomes: 4096 after 8192
    // still gives 4096, and zero stays zero.
    for (const auto& c : cases) {
        EXPECT_EQ(ZyrdtManager::alignedSize(c[0], 4096, c[1]), c[2]) << c[0] << " after " << c[1];
    }
}

// Answers the overwrite question as told and counts the questions.
class CountingOverwriteHandler : public ia::ZyrdtOverwriteConfirmationEventHandler {
public:
    CountingOverwriteHandler(bool answer, bool toAll, bool none = false) : answer(answer), toAll(toAll), none(none) {}
    std::atomic<int> asked{0};
    std::atomic<bool> sawInitiator{false};
    std::string lastPath;
    bool answer, toAll, none;

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const ia::ZyrdtOverwriteConfirmationEvent& event) override {
        // Counted before the answer is chosen, so a question left without an answer counts too;
        // the last row of the table relies on this to reach 3.
        ++asked;
        sawInitiator = event.isInitiator();
        if (none) return nullptr;
        return ia::ZyrdtOverwriteConfirmationEventResponse::createInstance(answer, toAll);
    }
};

// Asks about one file with fixed sizes, 10 at the source and 20 at the destination, so that
// answers differ by handler and not by file.
bool ask(ZyrdtManager& manager, const std::string& path = "a") {
    return manager.requestConfirmUI(path, {"src/" + path, 10, nullptr}, {"dst/" + path, 20, nullptr});
}

TEST(TransferManagerOverwrite, ToAllAnswersHoldAndSingleAnswersDoNot) {
    struct Case {
        bool answer, toAll, none;
        bool first, later;
        int askedAfterThree;
    } cases[] = {
        {true, false, false, true, true, 3},  // yes for this file only: every file is asked
        {false, false, false, false, false, 3}, {true, true, false, true, true, 1},  // yes to all: asked once
        {false, true, false, false, false, 1},                                       // no to all: asked once
        {true, true, true, false, false, 3},  // no answer counts as no, and holds for nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << c.toAll << c.none);
        TestTransferManager manager;
        CountingOverwriteHandler handler(c.answer, c.toAll, c.none);
        manager.setOverwriteConfirmationEventHandler(&handler);
        // The first answer is checked apart from the later two because a held answer can show only
        // from the second question on. For "yes to all", "one" reaches the handler and "two" and
        // "three" are answered from what was kept, leaving the count at 1.
        EXPECT_EQ(ask(manager, "one"), c.first);
        EXPECT_EQ(ask(manager, "two"), c.later);
        EXPECT_EQ(ask(manager, "three"), c.later);
        EXPECT_EQ(handler.asked, c.askedAfterThree);
        EXPECT_TRUE(handler.sawInitiator);
    }
}

TEST(TransferManagerOverwrite, ManyModulesAskAtOnceAndOneToAllAnswerHolds) {
    // Every answer holds for all files; the answers alternate, so two module
    // threads that ask at once get opposite answers. Whichever holds, it
    // holds whole: every later question is answered alike without asking.
    class Alternating : public ia::ZyrdtOverwriteConfirmationEventHandler {
    public:
        std::atomic<int> asked{0};

    protected:
        sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
            const ia::ZyrdtOverwriteConfirmationEvent&) override {
            // The atomic increment gives each question its own number, even for yes and odd for
            // no. Two threads that draw 0 and 1 therefore get opposite answers for all files.
            const int n = asked++;
            return ia::ZyrdtOverwriteConfirmationEventResponse::createInstance(n % 2 == 0, true);
        }
    };
    // The clash depends on timing, so it is tried repeatedly, with a fresh manager that holds no
    // answer yet.
    for (int round = 0; round < 20; ++round) {
        TestTransferManager manager;
        Alternating handler;
        manager.setOverwriteConfirmationEventHandler(&handler);
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            // Threads spin until the flag is set, so that they ask as close together as possible
            // instead of one by one as they are started.
            threads.emplace_back([&] {
                while (!go) std::this_thread::yield();
                for (int i = 0; i < 50; ++i) ask(manager);
            });
        }
        go = true;
        for (std::thread& t : threads) t.join();
        // Read after the joins, when no thread can still be asking, so any later rise comes from
        // the questions below.
        const int asked = handler.asked;
        // Which answer won is unknown beforehand, so the test takes the first reply as the
        // reference and requires the next ten to agree with it.
        const bool held = ask(manager);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(ask(manager), held);
        EXPECT_EQ(handler.asked, asked) << "a question was asked after an answer for all files";
    }
}

// Answers the file-filter question and keeps the event's fields.
class RecordingFilterHandler : public ia::VuriTransferFileFilterEventHandler {
public:
    // 1 lets the file pass and 0 refuses it.
    explicit RecordingFilterHandler(int answer) : answer(answer) {}  // -1: no answer
    int answer;
    int asked = 0;
    uint32_t sourceInfo = 0, destinationInfo = 0, sourceIndex = 0;
    int64_t sourceSize = 0, destinationSize = 0;
    struct tm destinationTime {};
    std::string sourcePath, destinationPath;

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const ia::VuriTransferFileFilterEvent& event) override {
        ++asked;
        sourceInfo = event.getSourceInfo();
        destinationInfo = event.getDestinationInfo();
        sourceIndex = event.getSourceIndex();
        sourceSize = event.getSourceSize();
        destinationSize = event.getDestinationSize();
        event.queryDestinationDataAndTimeModified(&destinationTime);
        sourcePath = event.getSourcePath();
        destinationPath = event.getDestinationPath();
        if (answer < 0) return nullptr;
        return ia::VuriTransferFileFilterEventResponse::createInstance(answer == 1);
    }
};

TEST(TransferManagerFileFilter, EventCarriesBothFilesAndEveryFileIsAsked) {
    TestTransferManager manager;
    EXPECT_FALSE(manager.filterEnabled());
    // Without a handler the question is an error, not a silent pass, so callers have to check
    // filterEnabled() first.
    EXPECT_THROW(manager.requestConfirmFF({}, 0, {}), sefo::_rt::SefoIllegalStateException);

    struct tm when {};
    // tm_year counts from 1900 and the month stays 0, so this is 3 January 2020.
    when.tm_year = 120;
    when.tm_mday = 3;
    // As the checks below show, the first three flags say that the file exists, is a regular file
    // and is a directory.
    ZyrdtManager::FilterFile source{true, true, false, false, "src/a", 123, &when};
    ZyrdtManager::FilterFile existing{true, false, true, false, "dst/a", 456, &when};
    // Carries a size and a time although it does not exist, so the test can tell that these are
    // held back and were not simply empty.
    ZyrdtManager::FilterFile missing{false, false, false, false, "dst/b", 789, &when};

    RecordingFilterHandler passes(1);
    manager.setFileFilterEventHandler(&passes);
    EXPECT_TRUE(manager.filterEnabled());
    EXPECT_TRUE(manager.requestConfirmFF(source, 2, existing));
    EXPECT_EQ(passes.sourceInfo,
              ia::VuriTransferFileFilterEvent::INFO_REGULAR_FILE_ | ia::VuriTransferFileFilterEvent::INFO_EXISTS_);
    EXPECT_EQ(passes.destinationInfo,
              ia::VuriTransferFileFilterEvent::INFO_DIRECTORY_ | ia::VuriTransferFileFilterEvent::INFO_EXISTS_);
    EXPECT_EQ(passes.sourceIndex, 2u);
    EXPECT_EQ(passes.sourceSize, 123);
    EXPECT_EQ(passes.destinationSize, 456);
    EXPECT_EQ(passes.destinationTime.tm_year, 120);
    EXPECT_EQ(passes.sourcePath, "src/a");
    EXPECT_EQ(passes.destinationPath, "dst/a");

    // A destination that does not exist sends no kind, size or time.
    EXPECT_TRUE(manager.requestConfirmFF(source, 0, missing));
    EXPECT_EQ(passes.destinationInfo, 0u);
    EXPECT_EQ(passes.destinationSize, 0);
    // The handler still held 120 from the first question, so zero shows that the event overwrote
    // the old time with an empty one.
    EXPECT_EQ(passes.destinationTime.tm_year, 0);
    EXPECT_EQ(passes.destinationPath, "dst/b");
    EXPECT_EQ(passes.asked, 2);

    // A refusal and a missing answer both keep the file out.
    for (int answer : {0, -1}) {
        RecordingFilterHandler refuses(answer);
        // This handler lives for one pass of the loop, so it is replaced or cleared before another
        // question is put.
        manager.setFileFilterEventHandler(&refuses);
        EXPECT_FALSE(manager.requestConfirmFF(source, 0, existing));
        EXPECT_FALSE(manager.requestConfirmFF(source, 0, existing));
        // Both questions reached the handler: a refusal is not remembered for the next file, even
        // when the file is the same.
        EXPECT_EQ(refuses.asked, 2);
    }
    // Setting null switches the filter off again.
    manager.setFileFilterEventHandler(nullptr);
    EXPECT_FALSE(manager.filterEnabled());
}

}  // namespace zyrdt_manager_test
