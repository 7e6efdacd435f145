/*
 * Runs the reader that feeds a transfer's file bytes against real files, devices and locks in a
 * temporary directory. Small helpers fill in the reader's long argument list, and readAll pulls
 * blocks until a read answers 0, so that bytes, digests and elapsed time can be compared with what
 * is expected. Limited readers draw on a shared budget object that grants bytes per period of 250
 * ms. Lock waits are tested twice, once through the constructor with flock and real time, and once
 * through waitForFileLock with callbacks that only record the pauses. The last test drives the
 * budget without a reader.
 */
#include "engine/transfer/reading/ZyrdtFileReader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsHashManager.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/VuriTransferIOManagedContext.h"
#include "sefo/io/SefoFile.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::driver::VuriException;
using _zyr::driver::transfer::VuriTransferIOManagedContext;
using _zyr::driver::transfer::waitForFileLock;
using _zyr::driver::transfer::ZyrdtFileLockOutcome;
using _zyr::driver::transfer::ZyrdtFileLockWait;
using _zyr::driver::transfer::ZyrdtFileReader;
using _zyr::driver::transfer::ZyrdtStopWait;
using _zyr::security::ZyrsHashManager;
using _zyr::util::ZyruHashWrapper;
using sefo::io::SefoFile;

namespace zyrdt_file_reader_test {

using Clock = std::chrono::steady_clock;
using Budget = std::shared_ptr<VuriTransferIOManagedContext>;

// The limit is given in bits per second but granted in bytes per period of 250 ms, so the bytes of
// one period are bitsPerSecond / 32: 8,000 gives 250, 80,000 gives 2,500.
Budget budgetOf(int64_t bitsPerSecond) {
    auto budget = std::make_shared<VuriTransferIOManagedContext>();
    budget->setBandwidthManagement(bitsPerSecond);
    return budget;
}

// The digest is passed as a bare pointer and stays the caller's: it has to outlive the reader, and
// one digest can serve several readers in turn. The budget is shared, so readers given the same
// one are limited together.
std::unique_ptr<ZyrdtFileReader> fileReader(const std::string& path, const ZyruHashWrapper* digest = nullptr,
                                            Budget budget = nullptr, std::function<bool()> aborting = nullptr) {
    return std::make_unique<ZyrdtFileReader>(SefoFile(path), digest, false, 0, 0, false, false, 0, std::move(budget),
                                             false, false, false, false, false, 0, nullptr, 0, 0, std::move(aborting));
}

// A size greater than 0 is the number of bytes the reader hands out, whatever the device itself
// holds; with announce set and size 0 there is no such end.
std::unique_ptr<ZyrdtFileReader> deviceReader(const std::string& path, bool everyTime, bool viaMapping, int64_t size,
                                              size_t cacheLength, bool announce = false) {
    return std::make_unique<ZyrdtFileReader>(SefoFile(path), nullptr, false, 0, 0, false, false, 0, nullptr, true,
                                             announce, true, everyTime, viaMapping, size, nullptr, cacheLength, 0);
}

// Reads the whole file in blocks of the given size; answers the bytes.
std::string readAll(ZyrdtFileReader& reader, size_t block) {
    std::string out;
    std::vector<char> buffer(block);
    // A read may return fewer bytes than asked, under a limit for instance, so only n bytes are
    // appended and only a 0 ends the loop. A reader with no end would keep this looping, which is
    // why the unbounded device below is read by hand.
    for (size_t n; (n = reader._read(buffer.data(), block)) > 0;) out.append(buffer.data(), n);
    return out;
}

std::string hexOf(const uint8_t* bytes, size_t length) {
    return zyrtest::toHex(std::string(reinterpret_cast<const char*>(bytes), length));
}

// The digest an outside tool prints for the file: the token after "= " in
// the tagged form, else the first.
std::string toolDigest(const std::vector<std::string>& command, const std::string& path) {
    // The command is copied because the path goes last, after the tool's own options.
    std::vector<std::string> argv = command;
    argv.push_back(path);
    const zyrtest::CommandResult r = zyrtest::runCommand(argv);
    EXPECT_EQ(r.status, 0) << argv[0] << ": " << r.err;
    const std::string line = r.out.substr(0, r.out.find('\n'));
    // Searching from the right keeps an "= " inside the path from being taken for the separator.
    // "SHA2-256(/tmp/f)= ab12" gives "ab12", and so does "ab12  /tmp/f", through its first blank.
    const size_t tagged = line.rfind("= ");
    return tagged != std::string::npos ? line.substr(tagged + 2) : line.substr(0, line.find(' '));
}

TEST(ZyrdtFileReader, WholeFileDigestsAgreeWithOutsideTools) {
    // One missing tool skips the whole test, since GTEST_SKIP returns from the test body; no
    // algorithm is then checked with the tools that are there.
    for (const char* tool : {"md5sum", "sha1sum", "sha256sum", "sha512sum", "openssl", "xxhsum"}) {
        if (!zyrtest::haveProgram(tool)) GTEST_SKIP() << tool << " is missing";
    }
    struct Algorithm {
        const char* name;
        std::vector<std::vector<std::string>> tools;
    };
    // The names on the left are what createInstance is asked for, the commands on the right what
    // an outside program calls the same algorithm. Where two programs are listed, both must agree
    // with the reader's digest.
    const std::vector<Algorithm> algorithms = {
        {"MD5", {{"md5sum"}, {"openssl", "dgst", "-md5"}}},
        {"SHA-1", {{"sha1sum"}, {"openssl", "dgst", "-sha1"}}},
        {"SHA-224", {{"openssl", "dgst", "-sha224"}}},
        {"SHA-256", {{"sha256sum"}, {"openssl", "dgst", "-sha256"}}},
        {"SHA-384", {{"openssl", "dgst", "-sha384"}}},
        {"SHA-512", {{"sha512sum"}, {"openssl", "dgst", "-sha512"}}},
        {"XXH-32", {{"xxhsum", "-H0"}}},
        {"XXH-64", {{"xxhsum", "-H1"}}},
        {"XXH-128", {{"xxhsum", "-H2"}}},
        {"XXH-3", {{"xxhsum", "-H3"}}},
    };
    zyrtest::TempDir dir;
    std::string large(3 * 1024 * 1024 + 7, '\0');
    // The i * 131 part alone repeats every 256 bytes; the slowly growing i / 977 shifts it, so
    // blocks that are swapped, dropped or read twice change the digest.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
    // An empty file checks the digest of no bytes at all. The other two lengths are no multiples
    // of the 65,539-byte block: 100,003 bytes are one full block and 34,464 more.
    const std::vector<std::string> files = {dir.write("empty", ""), dir.write("odd", large.substr(0, 100003)),
                                            dir.write("large", large)};

    for (const Algorithm& a : algorithms) {
        std::unique_ptr<ZyrsHashManager> hashes(ZyrsHashManager::createInstance("", a.name));
        // One digest object serves the three files in turn, so a reader that did not start it
        // afresh would mix the previous file's bytes into the next result.
        std::unique_ptr<ZyruHashWrapper> digest(hashes->createHash(ZyrsHashManager::PURPOSE_FILE_DIGEST));
        ASSERT_NE(digest, nullptr) << a.name;
        for (const std::string& path : files) {
            auto reader = fileReader(path, digest.get());
            // Until hash() has finished the digest there is no value to point to.
            EXPECT_EQ(reader->getHashPtr(), nullptr);
            readAll(*reader, 64 * 1024 + 3);
            reader->hash();
            reader->_close();
            // The value is fetched after _close(), so closing must not discard it.
            const std::string ours = hexOf(reader->getHashPtr(), reader->getHashSize());
            for (const auto& tool : a.tools) EXPECT_EQ(ours, toolDigest(tool, path)) << a.name << " " << path;
        }
    }
}

// A sending side's reader hands out what the file was listed with: no byte
// the file gained since, from a resume position too, and digesting or not;
// a file that lost bytes fails with a read error (0xA008).
TEST(ZyrdtFileReader, ASendersReadsEndAtTheListedSize) {
    struct Row {
        const char* name;
        size_t length;  // of the file when it is read
        int64_t listed;
        int64_t from;  // the resume position
        bool digesting;
    };
    // 200,003 is three blocks of 65,539 and 3,386 bytes more, so in the grown files the end falls
    // inside a block and the last read has to be cut short there.
    const Row rows[] = {
        {"as listed", 300000, 300000, 0, false},
        {"grown", 300000, 200003, 0, false},
        {"grown, digesting", 300000, 200003, 0, true},
        {"grown, resumed", 300000, 200003, 100000, false},
        {"shrunk", 100000, 200003, 0, false},
        {"shrunk, digesting", 100000, 200003, 0, true},
        {"shrunk below the resume position", 100, 200003, 1000, false},
    };
    zyrtest::TempDir dir;
    std::string content(300000, '\0');
    // The content repeats every 256 bytes, and the resume position 100,000 is no multiple of 256,
    // so a reader that started at 0 instead would hand out visibly different bytes.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    std::unique_ptr<ZyrsHashManager> hashes(ZyrsHashManager::createInstance("", "SHA-256"));
    std::unique_ptr<ZyruHashWrapper> digest(hashes->createHash(ZyrsHashManager::PURPOSE_FILE_DIGEST));
    for (const Row& row : rows) {
        const std::string path = dir.write("f", content.substr(0, row.length));
        ZyrdtFileReader::Options options;
        // This option makes the listed size given to create() the end of the reading, instead of
        // the end the file has now.
        options.endsAtSize = true;
        auto reader = ZyrdtFileReader::create("test", SefoFile(path), options, row.digesting ? digest.get() : nullptr,
                                              row.listed);
        // The seek stands outside the try below: resuming at 1,000 in a file of 100 bytes must
        // pass here, and the error must come from the read.
        reader->seek(row.from);
        if (static_cast<int64_t>(row.length) < row.listed) {
            try {
                readAll(*reader, 64 * 1024 + 3);
                ADD_FAILURE() << row.name << ": read to the end";
            } catch (const VuriException& e) {
                EXPECT_EQ(e.getReason(), 0xA008) << row.name;
            }
            continue;
        }
        // The listed size is a position in the file and not a count from the resume position:
        // listed 200,003 and resumed at 100,000 leaves 100,003 bytes.
        const size_t sent = static_cast<size_t>(row.listed - row.from);
        EXPECT_EQ(readAll(*reader, 64 * 1024 + 3), content.substr(static_cast<size_t>(row.from), sent)) << row.name;
        reader->_close();
    }
}

TEST(ZyrdtFileReader, LimitedReadsNeverReturnMoreThanTheGrant) {
    zyrtest::TempDir dir;
    const std::string path = dir.write("f", std::string(1000, 'a'));
    // 8,000 bits per second: 250 bytes per period of 250 ms.
    auto reader = fileReader(path, nullptr, budgetOf(8000));
    char buffer[1000];
    const auto start = Clock::now();
    std::vector<size_t> reads;
    for (size_t n; (n = reader->_read(buffer, sizeof buffer)) > 0;) reads.push_back(n);
    // The buffer has room for the whole file, yet a read returns as soon as it has one period's
    // grant instead of waiting to fill the buffer.
    EXPECT_EQ(reads, (std::vector<size_t>{250, 250, 250, 250}));
    // Between four grants lie three periods, 750 ms; the bound leaves 50 ms for timer tolerance.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(700));

    // No limit, or a limit of 0, never waits.
    for (int64_t none : {int64_t{-1}, int64_t{0}}) {
        auto unlimited = fileReader(path, nullptr, budgetOf(none));
        EXPECT_EQ(unlimited->_read(buffer, sizeof buffer), 1000u) << none;
    }
}

// Every file of the transfer draws on the one budget; a file that ends
// before its grant does leaves the rest to the next one.
TEST(ZyrdtFileReader, OneBudgetLimitsEveryFileTogether) {
    zyrtest::TempDir dir;
    const std::string path = dir.write("small", std::string(1000, 'b'));
    // 80,000 bits per second are 10,000 bytes per second, a quarter of which falls to one period.
    Budget budget = budgetOf(80000);  // 2,500 bytes per period
    const auto start = Clock::now();
    for (int i = 0; i < 20; ++i) {
        auto reader = fileReader(path, nullptr, budget);
        // The read asks for 65,536 bytes and may be granted 2,500, but the file has 1,000: the
        // unused 1,500 must go back to the budget for the next reader.
        ASSERT_EQ(readAll(*reader, 64 * 1024).size(), 1000u);
        reader->_close();
    }
    // 20,000 bytes take eight periods at least, where a fresh budget per
    // file would take none; and the limit is charged with the bytes read,
    // where leftovers lost would charge it a period's 2,500 for each file.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1500));
    // An exact count, not a bound: grants that were given back must have been subtracted again.
    EXPECT_EQ(budget->getGrantedBytes(), 20000u);
}

TEST(ZyrdtFileReader, LimitBelow32BitsPerSecondEndsAndHearsAnAbort) {
    zyrtest::TempDir dir;
    const std::string path = dir.write("f", "xyz");
    char buffer[3];
    // 8 bits per second: one byte a second.
    auto slow = fileReader(path, nullptr, budgetOf(8));
    const auto start = Clock::now();
    // Three bytes are asked for, but the read returns with the first one it is granted.
    EXPECT_EQ(slow->_read(buffer, sizeof buffer), 1u);
    // The byte comes in the fourth period (0.75 s); a limit whose part of a
    // byte is not carried would never grant one.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));

    // Written by the aborter thread and polled by the reading one through the callback, hence
    // atomic.
    std::atomic<bool> aborting{false};
    // At 1 bit per second a period is worth 1/32 of a byte, so the first byte would take about 8
    // seconds. The abort after 50 ms therefore finds the read still waiting.
    auto waiting = fileReader(path, nullptr, budgetOf(1), [&aborting] { return aborting.load(); });
    std::thread aborter([&aborting] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        aborting = true;
    });
    try {
        waiting->_read(buffer, sizeof buffer);
        ADD_FAILURE() << "the read did not hear the abort";
    } catch (const VuriException& e) {
        // An abort is told from a failure of the read itself by this mark on the exception.
        EXPECT_TRUE(e.isThrownByAnotherReason());
    }
    // The thread must be joined before it and the flag it refers to go out of scope; destroying a
    // joinable std::thread ends the program.
    aborter.join();
}

TEST(ZyrdtFileReader, NoApplicationIOHandsOutTheSameBlockUpToTheSize) {
    std::vector<uint8_t> block(1 << 20);
    // The bytes at 0 and 16 differ (1 and 113), so the check on buffer[0] below shows whether the
    // offset of 16 was applied.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7 + 1);
    const int64_t size = 10LL << 20;
    // The path is not opened: the bytes come from the given block, starting at offset 16, for the
    // length passed before that offset.
    ZyrdtFileReader reader(SefoFile("/nowhere"), nullptr, false, 0, 0, false, false, 0, nullptr, true, true, false,
                           false, false, size, block.data(), block.size() - 16, 16);
    std::vector<uint8_t> buffer(4 << 20);
    int64_t total = 0;
    for (size_t n; (n = reader._read(buffer.data(), buffer.size())) > 0; total += static_cast<int64_t>(n)) {
        // A read hands out at most one block length, 1,048,560 bytes, even into a 4 MiB buffer.
        // Ten of them make 10,485,600, and the eleventh returns the remaining 160 of the
        // 10,485,760.
        ASSERT_EQ(n, std::min<size_t>(block.size() - 16, static_cast<size_t>(size - total)));
        ASSERT_EQ(buffer[0], block[16]);
    }
    EXPECT_EQ(total, size);
    reader.seek(size - 5);  // the limit counts from the position
    EXPECT_EQ(reader._read(buffer.data(), buffer.size()), 5u);
    EXPECT_EQ(reader.offset(), size);

    std::unique_ptr<ZyrsHashManager> hashes(ZyrsHashManager::createInstance("", "SHA-256"));
    std::unique_ptr<ZyruHashWrapper> digest(hashes->createHash(ZyrsHashManager::PURPOSE_FILE_DIGEST));
    // With a digest the constructor itself refuses, as an illegal argument, before anything is
    // read.
    EXPECT_THROW(ZyrdtFileReader(SefoFile("/nowhere"), digest.get(), false, 0, 0, false, false, 0, nullptr, true, false,
                                 false, false, false, size, nullptr, 0, 0),
                 sefo::_rt::SefoIllegalArgumentException);
}

TEST(ZyrdtFileReader, DeviceCacheEndsAtTheEndOfTheDevice) {
    zyrtest::TempDir dir;
    const std::string shortDevice = dir.write("short", "abc");
    struct Case {
        std::string device;
        bool everyTime;
        bool viaMapping;
        std::string firstBytes;
    };
    // The size of 10,000 is more than two caches of 4,096, so the reader has to go on past the end
    // of its cache. The short device shows that the part of the cache the device did not fill
    // reads as zero.
    const std::vector<Case> cases = {
        {"/dev/zero", false, false, std::string(4, '\0')},
        {"/dev/zero", false, true, std::string(4, '\0')},
        {"/dev/zero", true, false, std::string(4, '\0')},
        {"/dev/null", false, false, std::string(4, '\0')},  // ends at once: the cache stays zero
        {shortDevice, false, false, std::string("abc\0", 4)},
    };
    for (const Case& c : cases) {
        auto reader = deviceReader(c.device, c.everyTime, c.viaMapping, 10000, 4096);
        const std::string bytes = readAll(*reader, 3000);
        // The size asked for is delivered in full even where the device ended after 0 or 3 bytes.
        EXPECT_EQ(bytes.size(), 10000u) << c.device;
        EXPECT_EQ(bytes.substr(0, 4), c.firstBytes) << c.device;
        reader->_close();
    }
    // A device that cannot be opened is reported by the constructor, not by the first read.
    EXPECT_THROW(deviceReader(dir.file("missing"), true, false, 1, 0), VuriException);

    // Announced with no size, the device is read until the reader is let go.
    auto unbounded = deviceReader("/dev/zero", true, false, 0, 0, true);
    std::vector<char> buffer(1 << 16);
    // Four full reads can only sample a reading without end; with a cache length of 0 each still
    // fills the buffer.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(unbounded->_read(buffer.data(), buffer.size()), buffer.size());
}

TEST(ZyrdtFileReader, LockHeldElsewhereFailsAfterTheRetries) {
    zyrtest::TempDir dir;
    const std::string path = dir.write("locked", "data");
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_NE(other, -1);
    // flock belongs to the open file description, so this second open of the file conflicts with
    // the reader's own even within one process and can play the other holder.
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    const auto start = Clock::now();
    try {
        // The 2 and the 1 after the true are the tries and the seconds between them. The lock is
        // taken in the constructor, so that is where the failure surfaces.
        ZyrdtFileReader(SefoFile(path), nullptr, true, 2, 1, false, false, 0, nullptr, false, false, false, false,
                        false, 0, nullptr, 0, 0);
        ADD_FAILURE() << "the lock was taken";
    } catch (const VuriException& e) {
        EXPECT_EQ(e.getReason(), 1);
    }
    // Two failed tries are each followed by a pause of one second, the last one too, which makes
    // two seconds less a little tolerance.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1900));
    ::close(other);

    // Closing the other descriptor released its lock, so the same arguments now succeed at once.
    ZyrdtFileReader reader(SefoFile(path), nullptr, true, 2, 1, false, false, 0, nullptr, false, false, false, false,
                           false, 0, nullptr, 0, 0);
    EXPECT_EQ(readAll(reader, 16), "data");
    reader._close();
}

// A wait for a lock another process holds, asked to wait until it has it,
// ends at the transfer's stop, the file not read.
TEST(ZyrdtFileReader, AWaitForALockHeldElsewhereEndsAtTheStop) {
    zyrtest::TempDir dir;
    const std::string path = dir.write("locked", "data");
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_NE(other, -1);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    std::mutex lock;
    std::condition_variable rung;
    bool stop = false;
    // Answers true as soon as the stop is set and false once the limit has passed. The predicate
    // also catches a stop set before the wait began, and wakeups without cause.
    const ZyrdtStopWait stopped = [&](Clock::duration limit) {
        std::unique_lock<std::mutex> held(lock);
        return rung.wait_for(held, limit, [&] { return stop; });
    };
    std::thread aborter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The flag changes under the mutex so that the notification cannot fall between the
        // waiter's look at the flag and its going to sleep.
        const std::lock_guard<std::mutex> held(lock);
        stop = true;
        rung.notify_all();
    });
    try {
        // Zero tries here means trying without end, so nothing but the stop callback, the last
        // argument, can end this constructor while the lock is held.
        ZyrdtFileReader(SefoFile(path), nullptr, true, 0, 0, false, false, 0, nullptr, false, false, false, false,
                        false, 0, nullptr, 0, 0, nullptr, 0, false, stopped);
        ADD_FAILURE() << "the lock was taken";
    } catch (const VuriException& e) {
        EXPECT_TRUE(e.isThrownByAnotherReason());
    }
    aborter.join();
    ::close(other);
}

// The tries of a lock and the pauses between them: every pause is spent
// waiting for the stop, the last failed try's too.
TEST(ZyrdtFileLockWait, TriesUntilHadTheRetriesOrTheStop) {
    struct Row {
        const char* what;
        uint32_t retries, interval;
        int hadAtTry;     // 0: never
        int stopAtPause;  // 0: never
        ZyrdtFileLockOutcome outcome;
        uint32_t failed;
        std::vector<Clock::duration> pauses;
    };
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    // With retries given, the pause is the interval in seconds; with 0 retries it is 250 ms
    // whatever the interval says (9 in one row, 0 in another). A stop during the pause after the
    // last try wins over NOT_LOCKED.
    const Row rows[] = {
        {"had at once", 2, 5, 1, 0, ZyrdtFileLockOutcome::LOCKED, 0, {}},
        {"had at the third try", 0, 9, 3, 0, ZyrdtFileLockOutcome::LOCKED, 2, {milliseconds(250), milliseconds(250)}},
        {"never had", 2, 5, 0, 0, ZyrdtFileLockOutcome::NOT_LOCKED, 2, {seconds(5), seconds(5)}},
        {"had at the last try", 2, 5, 2, 0, ZyrdtFileLockOutcome::LOCKED, 1, {seconds(5)}},
        {"stopped while waiting until had",
         0,
         0,
         0,
         3,
         ZyrdtFileLockOutcome::STOPPED,
         3,
         {milliseconds(250), milliseconds(250), milliseconds(250)}},
        {"stopped after the last try", 2, 5, 0, 2, ZyrdtFileLockOutcome::STOPPED, 2, {seconds(5), seconds(5)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int tries = 0;
        std::vector<Clock::duration> pauses;
        // No time passes here: the second callback notes the pause it was asked for and returns.
        // Both counters are at least 1 when compared, so a 0 in the row never matches. For "had at
        // the last try", try 1 fails, 5 s are noted, and try 2 succeeds, leaving one failure.
        const ZyrdtFileLockWait wait =
            waitForFileLock([&] { return ++tries == row.hadAtTry; }, row.retries, row.interval,
                            [&](Clock::duration limit) {
                                pauses.push_back(limit);
                                return static_cast<int>(pauses.size()) == row.stopAtPause;
                            });
        EXPECT_EQ(wait.outcome, row.outcome);
        EXPECT_EQ(wait.failed, row.failed);
        EXPECT_EQ(pauses, row.pauses);
    }
}

TEST(VuriTransferIOManagedContext, RefusesNegativeRequests) {
    VuriTransferIOManagedContext budget;
    EXPECT_FALSE(budget.isBandwidthManaged());
    // Without a limit a request is granted whole.
    EXPECT_EQ(budget.acquire(123456), 123456);
    try {
        // A negative request is refused even while no limit is set, so the check does not depend
        // on the bandwidth being managed.
        budget.acquire(-1);
        ADD_FAILURE();
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        EXPECT_EQ(e.getMessage(), "Invalid acquiring request to consume transport.");
    }
    budget.setBandwidthManagement(3200);  // 100 bytes per period
    EXPECT_EQ(budget.acquire(60), 60);
    // The period's 100 bytes had 60 taken, so a second request for 60 gets the 40 left and a third
    // gets 0; a short grant is an answer, not an error.
    EXPECT_EQ(budget.acquire(60), 40);
    EXPECT_EQ(budget.acquire(60), 0);
    budget.giveBack(500);  // never more than one period's budget
    EXPECT_EQ(budget.acquire(1000), 100);
}

}  // namespace zyrdt_file_reader_test
