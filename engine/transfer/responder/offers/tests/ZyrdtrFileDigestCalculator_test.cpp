#include "engine/transfer/responder/offers/ZyrdtrFileDigestCalculator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/transfer/initiator/tests/ToolDigest.h"
#include "engine/transfer/responder/offers/ZyrdtrFileResponder.h"
#include "engine/transfer/responder/tests/FileValidationFakes.h"
#include "engine/transfer/responder/tests/ResponderManagerRig.h"
#include "testsupport/RunCommand.h"

using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::driver::transfer::ZyrdtFile;
using _zyr::driver::transfer::ZyrdtFileRef;
using _zyr::driver::transfer::responder::ZyrdtrFile;
using _zyr::driver::transfer::responder::ZyrdtrFileDigestCalculator;
using _zyr::driver::transfer::responder::ZyrdtrFileDigestCalculatorStatistics;
using _zyr::driver::transfer::responder::ZyrdtrFileRef;
using _zyr::driver::transfer::responder::ZyrdtrFileResponder;
using _zyr::driver::transfer::responder::ZyrdtrManager;

namespace zyrdtr_file_digest_calculator_test {

// The file responder's side: the files queued for a destination digest, and
// those handed back to the rendezvous. With none left the calculator is
// told that the work is over.
class QueuedResponder : public _zyr::driver::transfer::responder::ZyrdtrFileDigestRequests {
public:
    std::deque<ZyrdtrFileRef> waiting;
    std::vector<ZyrdtrFileRef> digested;

    ZyrdtFileRef getNextFileCalculatingDigest() override {
        if (waiting.empty()) return nullptr;
        _last = waiting.front();
        waiting.pop_front();
        return _last;
    }
    void notifyFileDigestCalculationFinished() override { digested.push_back(_last); }

private:
    ZyrdtrFileRef _last;
};

std::string bytesOfHex(const std::string& hex) {
    std::string raw;
    for (size_t k = 0; k + 1 < hex.size(); k += 2)
        raw.push_back(static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16)));
    return raw;
}

// The peer's digest of the bytes, as the confirm request brings it.
void setPeerDigest(ZyrdtrFile& f, const std::vector<std::string>& tool, uint8_t id, const std::string& bytes) {
    const std::string raw = bytesOfHex(transfertest::toolDigestOf(tool, bytes));
    f.setDigest(reinterpret_cast<const uint8_t*>(raw.data()), static_cast<uint16_t>(raw.size()), id);
}

std::string pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
    return bytes;
}

class DestinationDigests : public transfertest::ResponderManagerRig {
protected:
    DestinationDigests() { parts.session.setMessageDigset(7, 256); }

    // An offer of size bytes whose destination holds the given bytes.
    ZyrdtrFileRef offer(uint32_t sequence, uint64_t size, const std::string& destination, uint64_t resume) {
        const std::string name = "d" + std::to_string(sequence);
        tmp.write(name, destination);
        return offerAt(sequence, tmp.file(name), size, resume);
    }
    ZyrdtrFileRef offerAt(uint32_t sequence, const std::string& path, uint64_t size, uint64_t resume) {
        ZyrdtrFileRef f = ZyrdtrFile::createInstance(path.substr(path.rfind('/') + 1), size, sequence, {}, nullptr, 0,
                                                     false, false, 0);
        f->setPath(path, "", true, 0, true, 0, false, false, false, false, "", manager.getDestination());
        if (resume != 0) f->setResume(resume, true);
        return f;
    }
    void wire() {
        setUpManager();
        setStates(false, false, false);
        manager.setFileDigestCalculatorState(&calculator.getState());
        calculator.setManager(&manager);
        calculator.setFileResponder(&responder);
    }
    void run() {
        calculator.setup();
        manager.notifyLoading();
        manager.notifyLoaded();
        calculator.start();
        calculator.join();
    }

    QueuedResponder responder;
    ZyrdtrFileDigestCalculator calculator;
};

struct Algorithm {
    const char* name;
    uint8_t id;
    uint16_t bits;
    std::vector<std::string> tool;
};

class EveryAlgorithm : public DestinationDigests, public ::testing::WithParamInterface<Algorithm> {};

// Each destination is digested whole without a resume position (an empty
// one, one of an odd size over several buffers, one longer than the offer)
// and only up to a resume position otherwise, even when it is longer; every
// digest agrees with the outside tool over the same bytes, carries the
// algorithm's id and goes back to the responder in order.
TEST_P(EveryAlgorithm, DigestsAgreeWithTheOutsideTool) {
    const Algorithm& a = GetParam();
    if (!zyrtest::haveProgram(a.tool[0])) GTEST_SKIP() << a.tool[0] << " is missing";
    parts.session.setMessageDigset(a.id, a.bits);
    wire();
    struct Row {
        uint64_t offered;
        size_t destination;
        uint64_t resume;
        size_t digested;
    };
    const std::vector<Row> rows = {
        {0, 0, 0, 0},
        {2 * 65536 + 3, 2 * 65536 + 3, 0, 2 * 65536 + 3},
        {5000, 9001, 0, 9001},
        {300007, 200003, 70001, 70001},
        {65537, 65537, 65536, 65536},
    };
    std::vector<ZyrdtrFileRef> files;
    for (size_t i = 0; i < rows.size(); ++i) {
        files.push_back(
            offer(static_cast<uint32_t>(i + 1), rows[i].offered, pattern(rows[i].destination), rows[i].resume));
        responder.waiting.push_back(files.back());
    }
    run();
    ASSERT_EQ(responder.digested, files);
    uint64_t bytes = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        ZyrdtrFile& f = *files[i];
        ASSERT_TRUE(f.hasDigestCalculated());
        // The file's comparison sees our digest equal to a peer digest of
        // the same bytes.
        const std::string expected =
            transfertest::toolDigestOf(a.tool, pattern(rows[i].destination).substr(0, rows[i].digested));
        std::string raw;
        for (size_t k = 0; k + 1 < expected.size(); k += 2)
            raw.push_back(static_cast<char>(std::stoi(expected.substr(k, 2), nullptr, 16)));
        f.setDigest(reinterpret_cast<const uint8_t*>(raw.data()), static_cast<uint16_t>(raw.size()), a.id);
        EXPECT_TRUE(f.isEqualDigests()) << expected;
        bytes += rows[i].digested;
    }
    EXPECT_TRUE(calculator.getState().isFinished());
    ZyrdtrFileDigestCalculatorStatistics statistics;
    calculator.query(statistics);
    EXPECT_EQ(statistics.getNumberOfCalculation(), rows.size());
    EXPECT_EQ(statistics.getCalculationSize(), bytes);
}

INSTANTIATE_TEST_SUITE_P(ToolDigests, EveryAlgorithm,
                         ::testing::Values(Algorithm{"MD5", 4, 128, {"md5sum"}}, Algorithm{"SHA1", 5, 160, {"sha1sum"}},
                                           Algorithm{"SHA256", 7, 256, {"sha256sum"}},
                                           Algorithm{"SHA512", 9, 512, {"sha512sum"}},
                                           Algorithm{"XXH64", 20, 64, {"xxhsum", "-H1"}},
                                           Algorithm{"XXH3", 18, 64, {"xxhsum", "-H3"}}),
                         [](const ::testing::TestParamInfo<Algorithm>& info) { return std::string(info.param.name); });

// A destination the peer made a link to something outside is not read
// through the link: its digest is that of nothing, so it never matches the
// outside file's, and the next file is digested as ever.
TEST_F(DestinationDigests, ALinkAtTheDestinationIsNotReadThrough) {
    if (!zyrtest::haveProgram("sha256sum")) GTEST_SKIP() << "sha256sum is missing";
    wire();
    zyrtest::TempDir outside;
    ASSERT_EQ(::symlink(outside.write("secret", "secret").c_str(), tmp.file("link").c_str()), 0);
    const ZyrdtrFileRef linked = offerAt(1, tmp.file("link"), 6, 0);
    const ZyrdtrFileRef kept = offer(2, 4, "kept", 0);
    responder.waiting = {linked, kept};
    run();
    EXPECT_EQ(manager.getReason(), 0);
    EXPECT_TRUE(calculator.isFinished());
    ASSERT_EQ(responder.digested, (std::vector<ZyrdtrFileRef>{linked, kept}));
    const std::vector<std::string> sha256 = {"sha256sum"};
    setPeerDigest(*linked, sha256, 7, "secret");
    EXPECT_FALSE(linked->isEqualDigests());
    setPeerDigest(*linked, sha256, 7, "");
    EXPECT_TRUE(linked->isEqualDigests());
    setPeerDigest(*kept, sha256, 7, "kept");
    EXPECT_TRUE(kept->isEqualDigests());
}

// Without a file ever queued the module ends as soon as the responder's
// work is over; an rsync-compatible run that deletes before it transfers
// holds it paused from the set-up.
TEST_F(DestinationDigests, EndsWithoutFilesAndPausesForDeletionsFirst) {
    wire();
    run();
    EXPECT_TRUE(calculator.getState().isFinished());
    EXPECT_EQ(manager.getReason(), 0);

    ZyrdtrFileDigestCalculator paused;
    v.isSyncEx = v.isSyncExRsyncCompatible = v.isSyncExDeleteExtraneousFromDestination = v.isSyncExDeleteBefore = true;
    ZyrdtrManager deleting;
    transfertest::ResponderModules modules;
    setUp(deleting);
    setStates(deleting, modules, false, true, false);
    deleting.setFileDigestCalculatorState(&paused.getState());
    paused.setManager(&deleting);
    paused.setup();
    EXPECT_TRUE(paused.getState().isPaused());
}

// The file responder's view of receiving records: each offer reads the
// digests and their comparison from the record it stands for.
struct RecordOffer : validationtest::FakeOffer {
    const ZyrdtrFile* record = nullptr;
    bool hasDigest() const override { return record->hasDigest(); }
    bool hasDigestCalculated() const override { return record->hasDigestCalculated(); }
    bool isDifferentStrictly() const override { return isDifferent() || !record->isEqualDigests(); }
};
class RecordFiles : public _zyr::driver::transfer::responder::ZyrdtrFileResponderFiles {
public:
    validationtest::FakeSite site;
    std::map<const ZyrdtFile*, RecordOffer> offers;

    _zyr::driver::transfer::responder::ZyrdtrFileOffer& offerOf(ZyrdtFile& file) override { return offers[&file]; }
    _zyr::driver::transfer::responder::ZyrdtrFileValidationSite& validationSite() override { return site; }
    bool hasDigest(ZyrdtFile& file) override { return offers[&file].hasDigest(); }
    uint16_t takeDeletingResultReason(ZyrdtFile&) override { return 0; }
    std::unique_ptr<sefo::io::SefoFileAttributes> destinationAttributes(ZyrdtFile&) override { return nullptr; }
    void notifyFilePreConfirming(ZyrdtFile&) override {}
    void notifyFilePreConfirmed(ZyrdtFile&) override {}
    void notifyFileConfirming(ZyrdtFile&) override {}
    void notifyFileAccepted(ZyrdtFile&) override {}
    void admitData(ZyrdtFile&) override {}
    void notifyFileCompleted(ZyrdtFile&, uint16_t) override {}
    void notifyFileRejected(ZyrdtFile&, uint16_t) override {}
    void removeFileAmount(uint64_t) override {}
};

// With the real file responder in lock mode and the calculator on its own
// thread: a confirmation comparing contents waits for the destination's
// digest, an equal destination is skipped and a different one accepted, and
// the calculator ends once the responder has answered everything after the
// end of the requests.
TEST_F(DestinationDigests, TheFileResponderJudgesWithTheDestinationsDigest) {
    if (!zyrtest::haveProgram("sha256sum")) GTEST_SKIP() << "sha256sum is missing";
    v.getCopyModeEnum = ZyrdtCopyMode::DIFF_STRICT;
    setUpManager();
    ZyrdtrFileResponder fileResponder;
    RecordFiles files;
    manager.setDataChunkReceiverState(&m.receiver);
    manager.setDataChunkWriterState(&m.writer);
    manager.setFileResponderState(&fileResponder.getState());
    manager.setFileDigestCalculatorState(&calculator.getState());
    fileResponder.setManager(&manager);
    fileResponder.setSessionResponder(&session);
    fileResponder.setFiles(&files);
    fileResponder.setup();
    ASSERT_TRUE(fileResponder.isLockMode());
    calculator.setManager(&manager);
    calculator.setFileResponder(&fileResponder);
    calculator.setup();
    manager.notifyLoading();
    manager.notifyLoaded();
    calculator.start();

    const std::string same = pattern(70001), other = pattern(70001).replace(0, 1, "~");
    std::vector<ZyrdtrFileRef> records;
    for (uint32_t sequence : {1u, 2u}) {
        ZyrdtrFileRef f = offer(sequence, same.size(), same, 0);
        RecordOffer& o = files.offers[f.get()];
        o.record = f.get();
        o.sequence = sequence;
        o.path = f->getPath();
        files.site.disk[o.path] = validationtest::regularFile(same.size());
        fileResponder.notifyPreConfirming(f.get(), 0);
        fileResponder.perform();
        records.push_back(f);
    }
    setPeerDigest(*records[0], {"sha256sum"}, 7, same);
    setPeerDigest(*records[1], {"sha256sum"}, 7, other);
    for (const ZyrdtrFileRef& f : records) fileResponder.notifyConfirming(f.get());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (session.answers.size() < 4 && std::chrono::steady_clock::now() < deadline) fileResponder.perform();
    fileResponder.notifyFin();
    calculator.join();
    std::vector<std::string> answers;
    for (const auto& a : session.answers)
        answers.push_back(std::string(1, a.phase) + " " + std::to_string(a.sequence) + " " + std::to_string(a.reason));
    EXPECT_EQ(answers, (std::vector<std::string>{"p 1 8193", "p 2 8193", "c 1 11266", "c 2 0"}));
    EXPECT_TRUE(calculator.getState().isFinished());
    EXPECT_EQ(manager.getReason(), 0);
}

}  // namespace zyrdtr_file_digest_calculator_test
