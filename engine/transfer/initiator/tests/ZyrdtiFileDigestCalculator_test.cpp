#include "engine/transfer/initiator/requests/ZyrdtiFileDigestCalculator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/transfer/initiator/requests/ZyrdtiFileDigestRequests.h"
#include "engine/transfer/initiator/tests/ManagerRig.h"
#include "engine/transfer/initiator/tests/ToolDigest.h"
#include "testsupport/RunCommand.h"

using _zyr::driver::transfer::initiator::ZyrdtiFileDigestCalculator;
using _zyr::driver::transfer::initiator::ZyrdtiFileDigestCalculatorStatistics;

namespace zyrdti_file_digest_calculator_test {

// The requester's side: the files queued for a digest, and those handed
// back digested. With none left the calculator is told to end.
class QueuedRequests : public _zyr::driver::transfer::initiator::ZyrdtiFileDigestRequests {
public:
    using ZyrdtiFileRef = _zyr::driver::transfer::initiator::ZyrdtiFileRef;

    std::deque<ZyrdtiFileRef> waiting;
    std::vector<ZyrdtiFileRef> digested;

    ZyrdtiFileRef getNextFileCalculatingDigest() override {
        if (waiting.empty()) return nullptr;
        _last = waiting.front();
        waiting.pop_front();
        return _last;
    }
    void notifyFileDigestCalculationFinished() override { digested.push_back(_last); }

private:
    ZyrdtiFileRef _last;
};

std::string pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
    return bytes;
}

class DigestCalculator : public transfertest::ManagerRig {
protected:
    DigestCalculator() {
        v.bufferSize = 1 << 20;
        parts.session.setMessageDigset(7, 256);
    }

    ZyrdtiFileRef fileWith(uint32_t sequence, const std::string& bytes) {
        const std::string name = "f" + std::to_string(sequence);
        const _zyr::_rt::ZyrFile source(tmp.write(name, bytes));
        return ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&source), sequence, "./" + name, "", true, true, false,
                                          false, false, false, 0, false, false, false);
    }
    void run() {
        setUpManager();
        manager.setFileDigestCalculatorState(&calculator.getState());
        calculator.setManager(&manager);
        calculator.setFileRequester(&requests);
        calculator.setup();
        manager.notifyLoading();
        manager.notifyLoaded();
        calculator.start();
        calculator.join();
    }

    QueuedRequests requests;
    ZyrdtiFileDigestCalculator calculator;
};

// A file without a resume position is digested whole, a resumed one only as
// far as the peer holds it, and a file that shrank below its resume
// position whole; each digest agrees with sha256sum and the file goes back
// to the requester.
TEST_F(DigestCalculator, DigestsWholeFilesOrTheLeadingBytesTheyResumeFrom) {
    if (!zyrtest::haveProgram("sha256sum")) GTEST_SKIP() << "sha256sum is missing";
    struct Row {
        size_t size;
        uint64_t resume;
        size_t shrinkTo;
        size_t digested;
    };
    const std::vector<Row> rows = {
        {0, 0, 0, 0},
        {200003, 0, 200003, 200003},
        {200003, 70001, 200003, 70001},
        {5000, 4000, 3000, 3000},
    };
    std::vector<ZyrdtiFileRef> files;
    for (size_t i = 0; i < rows.size(); ++i) {
        ZyrdtiFileRef f = fileWith(static_cast<uint32_t>(i + 1), pattern(rows[i].size));
        f->setResume(rows[i].resume, false);
        if (rows[i].shrinkTo != rows[i].size) {
            ASSERT_EQ(::truncate(tmp.file("f" + std::to_string(i + 1)).c_str(), rows[i].shrinkTo), 0);
        }
        files.push_back(f);
        requests.waiting.push_back(f);
    }
    run();
    ASSERT_EQ(requests.digested, files);
    uint64_t bytes = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const ZyrdtiFile& f = *files[i];
        EXPECT_EQ(f.getDigestAlgorithm(), 7);
        const std::string ours(reinterpret_cast<const char*>(f.getDigestPtr()), f.getDigestLength());
        EXPECT_EQ(zyrtest::toHex(ours),
                  transfertest::toolDigestOf({"sha256sum"}, pattern(rows[i].size).substr(0, rows[i].digested)));
        bytes += rows[i].digested;
    }
    EXPECT_TRUE(calculator.getState().isFinished());
    ZyrdtiFileDigestCalculatorStatistics statistics;
    calculator.query(statistics);
    EXPECT_EQ(statistics.getNumberOfCalculation(), rows.size());
    EXPECT_EQ(statistics.getCalculationSize(), bytes);
}

// A file gone since it was listed has nothing to read: it goes back to the
// requester with the digest of nothing, its reading ended, and the next
// file is digested as ever; the transfer goes on.
TEST_F(DigestCalculator, AFileGoneSinceItWasListedGoesBackWithTheDigestOfNothing) {
    if (!zyrtest::haveProgram("sha256sum")) GTEST_SKIP() << "sha256sum is missing";
    ZyrdtiFileRef gone = fileWith(1, "gone");
    ZyrdtiFileRef kept = fileWith(2, "kept");
    ::unlink(tmp.file("f1").c_str());
    requests.waiting = {gone, kept};
    run();
    EXPECT_TRUE(calculator.isFinished());
    ASSERT_EQ(requests.digested, (std::vector<ZyrdtiFileRef>{gone, kept}));
    for (const auto& [file, bytes] : {std::pair{gone, std::string()}, std::pair{kept, std::string("kept")}}) {
        const std::string ours(reinterpret_cast<const char*>(file->getDigestPtr()), file->getDigestLength());
        EXPECT_EQ(zyrtest::toHex(ours), transfertest::toolDigestOf({"sha256sum"}, bytes));
    }
    gone->waitForNoReadingReference();
}

}  // namespace zyrdti_file_digest_calculator_test
