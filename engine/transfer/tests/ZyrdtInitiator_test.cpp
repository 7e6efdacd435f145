// The sending side's facade: loading and its refusals, the optional modules
// the options call for, each session callback as the adapter delivers it,
// abort, and a whole upload through a scripted receiving side.
#include "engine/transfer/ZyrdtInitiator_.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/transfer/ZyrdtTransferModes.h"
#include "engine/transfer/session/tests/ZyrdtFakeTransferHandler.h"
#include "engine/transfer/initiator/tests/ToolDigest.h"
#include "engine/transfer/tests/ScriptedPeer.h"
#include "engine/transfer/tests/TransferLogCapture.h"
#include "engine/runtime/logging/ZyrLog.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "testsupport/ProcessCpu.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;

using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::driver::transfer::ZyrdtInitiator_;
using _zyr::driver::transfer::ZyrdtInitiatorStatistics;
using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoNullPointerException;
using sefo::_rt::SefoRuntimeException;
using transfertest::ScriptedPeer;

namespace zyrdt_initiator_test {

constexpr uint32_t BLOCK = 4096;

class Initiator : public transfertest::TransferLogCapture {
protected:
    Initiator() {
        parts.session.setNegotiatedProtocolVersion(_zyr::proto::ZyrpProtocolVersion::toVersionWithNumber(3, 1));
        node.setInitialContentBlockSize(BLOCK);
        node.setMaximumContentBlockSize(4 * BLOCK);
        v.bufferSize = 1 << 20;
        v.getFaultActionModeEnum = _zyr::driver::transfer::ZyrdtFailActionMode::SKIP;
        v.isCopyInRecursive = true;
        parts.session.setMessageDigset(7, 256);
    }
    ~Initiator() override { facade.reset(); }

    // A facade over a driver whose table carries a new peer, which the
    // facade owns from then on.
    std::unique_ptr<ZyrdtInitiator_> unloaded(bool silent = false) {
        auto adapter = std::make_unique<ScriptedPeer>(silent);
        peer = adapter.get();
        return std::make_unique<ZyrdtInitiator_>(parts.makeDriverWithAdapter(adapter.release()));
    }
    void load(bool silent = false) {
        auto adapter = std::make_unique<ScriptedPeer>(silent);
        peer = adapter.get();
        facade = ZyrdtInitiator_::load(parts.makeDriverWithAdapter(adapter.release()), node, nullptr);
        facade->setEventListener(&events);
    }
    bool eventSeen(const std::string& call) const {
        for (const std::string& line : events.calls())
            if (line.rfind(call, 0) == 0) return true;
        return false;
    }
    ZyrdtInitiatorStatistics::Files files() {
        ZyrdtInitiatorStatistics statistics;
        facade->queryStatistis(statistics);
        return statistics.getFiles();
    }

    zyrtest::TempDir tmp;
    zyrdttest::DriverParts parts;
    zyrdttest::FakeTransferHandler::Values& v = parts.handler.values;
    _zyr::node::ZyrnProperties node;
    transfertest::RecordingEvents events;
    ScriptedPeer* peer = nullptr;
    std::unique_ptr<ZyrdtInitiator_> facade;
};

TEST_F(Initiator, LoadRefusesANullDriverAndADriverWithoutTheSendingAdapter) {
    EXPECT_THROW(ZyrdtInitiator_(nullptr), SefoNullPointerException);
    EXPECT_THROW(ZyrdtInitiator_::load(parts.makeDriverWithAdapter(nullptr), node, nullptr), SefoIllegalStateException);
}

TEST_F(Initiator, LoadRegistersTheFacadeWithItsAdapter) {
    load();
    EXPECT_EQ(peer->getSessionDriver(), facade.get());
    EXPECT_TRUE(facade->isPerforming());
    EXPECT_EQ(facade->getErrorCode(), 0);
    EXPECT_FALSE(facade->hasFileDigestCalculator());
    EXPECT_FALSE(facade->hasFileSyncResponder());
}

// The digest calculator and the sync responder exist exactly when the
// options of the copy or of the rsync-like mode call for them.
TEST_F(Initiator, OptionalModulesFollowTheOptions) {
    struct Row {
        const char* name;
        std::function<void(zyrdttest::FakeTransferHandler::Values&)> set;
        bool digest, sync;
    };
    const std::vector<Row> rows = {
        {"strict difference", [](auto& o) { o.getCopyModeEnum = ZyrdtCopyMode::DIFF_STRICT; }, true, false},
        {"sync copy", [](auto& o) { o.getCopyModeEnum = ZyrdtCopyMode::SYNC; }, false, true},
        {"rsync checksum",
         [](auto& o) {
             o.isSyncEx = true;
             o.isSyncExUseChecksum = true;
         },
         true, false},
        {"rsync delete",
         [](auto& o) {
             o.isSyncEx = true;
             o.isSyncExDeleteExtraneousFromDestination = true;
         },
         false, true},
        {"rsync both",
         [](auto& o) {
             o.isSyncEx = true;
             o.isSyncExUseChecksum = true;
             o.isSyncExDeleteExtraneousFromDestination = true;
         },
         true, true},
        // The copy's options count for nothing in the rsync-like mode.
        {"rsync with a strict copy mode",
         [](auto& o) {
             o.isSyncEx = true;
             o.getCopyModeEnum = ZyrdtCopyMode::DIFF_STRICT;
         },
         false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        v.isSyncEx = v.isSyncExUseChecksum = v.isSyncExDeleteExtraneousFromDestination = false;
        v.getCopyModeEnum = {};
        row.set(v);
        load();
        EXPECT_EQ(facade->hasFileDigestCalculator(), row.digest);
        EXPECT_EQ(facade->hasFileSyncResponder(), row.sync);
        facade.reset();
    }
}

// Until load has finished, the callbacks that need the loaded side drop
// what they get; the flag check of a file response holds in every state.
TEST_F(Initiator, CallbacksBeforeLoadingAreDropped) {
    facade = unloaded();
    facade->failRequest(true);
    facade->notifySignal(true, 0x8123);
    facade->notifyTransportIntoUnavailable();
    facade->completeRequest(true);
    facade->notifyRequest(true);
    facade->notifyFileResponse(1, true, false, true, 0, 0, 5, 0, 0, nullptr, 0, 0, 0, nullptr);
    facade->notifyFileSyncRequest(1, '/', 1, "a", 0, false);
    EXPECT_EQ(peer->noFurtherRequestsCalls, 0);
    EXPECT_EQ(facade->getErrorCode(), 0);
    EXPECT_THROW(facade->notifyFileResponse(1, true, true, false, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, nullptr),
                 SefoRuntimeException);
}

TEST_F(Initiator, FileResponseNeedsExactlyOneOfAcknowledgedAndError) {
    load();
    for (const bool flag : {true, false}) {
        try {
            facade->notifyFileResponse(1, flag, flag, false, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, nullptr);
            ADD_FAILURE() << "no exception";
        } catch (const SefoRuntimeException& e) {
            EXPECT_NE(std::string(e.getMessage()).find("Both ack and err are true or Neither."), std::string::npos);
        }
    }
}

// Each callback of a loaded side, on a fresh side: what reaches the manager
// shows as the side's error code, its payload bytes or the adapter's calls.
TEST_F(Initiator, SessionCallbacksReachTheManager) {
    struct Row {
        const char* name;
        std::function<void(ZyrdtInitiator_&)> call;
        uint16_t errorCode;
        int noFurtherRequests;
        uint64_t payloadBytes;
    };
    const std::vector<Row> rows = {
        {"reset signal", [](ZyrdtInitiator_& f) { f.notifySignal(true, 0x8123); }, 0x8123, 1, 0},
        {"signal without reset", [](ZyrdtInitiator_& f) { f.notifySignal(false, 0x8123); }, 0, 0, 0},
        {"transport gone", [](ZyrdtInitiator_& f) { f.notifyTransportIntoUnavailable(); }, 0xBFFC, 0, 0},
        {"failed FIN request", [](ZyrdtInitiator_& f) { f.failRequest(true); }, 0, 1, 0},
        {"failed plain request", [](ZyrdtInitiator_& f) { f.failRequest(false); }, 0, 0, 0},
        {"sent chunks",
         [](ZyrdtInitiator_& f) {
             f.completeDataChunk(1, 0, 100);
             f.completeDataChunk(1, 100, 28);
             f.failDataChunk(1, 128);
         },
         0, 0, 128},
        {"module ends without a sync responder",
         [](ZyrdtInitiator_& f) {
             for (const uint8_t number : {6, 7, 9}) f.notifyRequestModuleFinished(number);
         },
         0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        load(true);
        row.call(*facade);
        EXPECT_EQ(facade->getErrorCode(), row.errorCode);
        EXPECT_EQ(peer->noFurtherRequestsCalls, row.noFurtherRequests);
        EXPECT_EQ(files().payloadBytes, row.payloadBytes);
        facade.reset();
    }
}

// Our FIN sent and the peer's received complete the half.
TEST_F(Initiator, TheFinExchangeCompletesTheHalf) {
    load(true);
    facade->completeRequest(true);
    EXPECT_FALSE(eventSeen("completed"));
    facade->notifyRequest(true);
    EXPECT_TRUE(eventSeen("completed"));
    EXPECT_FALSE(eventSeen("failed"));
}

TEST_F(Initiator, ASyncQueryWithoutASyncResponderIsRefused) {
    load();
    EXPECT_THROW(facade->notifyFileSyncRequest(3, '/', 2, "ab", 0, false), SefoIllegalStateException);
}

// With a sync responder the peer's mirroring queries reach it, and the
// peer's sync requester ending (module 7) lets it finish, which the peer
// hears of as our module 6.
TEST_F(Initiator, SyncQueriesAndThePeersModuleEndsReachTheSyncResponder) {
    const std::string source = tmp.file("mirror");
    fs::create_directories(source);
    v.sources = {source};
    v.getNumberOfSources = 1;
    v.isSourceSupplyFinished = true;
    v.getCopyModeEnum = ZyrdtCopyMode::SYNC;
    load(true);
    ASSERT_TRUE(facade->hasFileSyncResponder());
    facade->start();
    const std::string path = source + "/gone";
    facade->notifyFileSyncRequest(5, '/', static_cast<uint16_t>(path.size()), path.c_str(), 0, false);
    facade->notifyRequestModuleFinished(6);
    facade->notifyRequestModuleFinished(7);
    auto finished = [this] {
        for (const uint8_t number : peer->modulesFinishedSoFar())
            if (number == 6) return true;
        return false;
    };
    for (int i = 0; i < 3000 && !finished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(finished());
    facade->unload();
    ASSERT_EQ(peer->syncResponses.size(), 1u);
    EXPECT_EQ(peer->syncResponses[0].first, 5u);
}

TEST_F(Initiator, AbortSignalsAtOnceOnlyWhenAskedAndTheFirstReasonWins) {
    load(true);
    EXPECT_THROW(facade->abort(0, false), SefoIllegalArgumentException);
    EXPECT_TRUE(facade->abort(0x8001, false));
    EXPECT_FALSE(peer->isSignalImmediately());
    EXPECT_FALSE(facade->abort(0x8002, true));
    EXPECT_TRUE(peer->isSignalImmediately());
    EXPECT_EQ(peer->resets, (std::vector<uint16_t>{0x8001}));
    EXPECT_EQ(facade->getErrorCode(), 0x8001);
}

// An output-log file; text() closes it and reads what it holds.
class LogFile {
public:
    explicit LogFile(std::string path)
        : _path(std::move(path)), _handle(ZYRLogHandlerCreate(_path.c_str(), nullptr, false, false, false)) {}
    ~LogFile() { ZYRLogHandlerRelease(_handle); }
    SEFOLogHandler* handle() const { return _handle; }
    std::string text() {
        ZYRLogHandlerRelease(_handle);
        _handle = nullptr;
        std::ifstream in(_path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string _path;
    SEFOLogHandler* _handle;
};

std::string pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 17 + i / 7) & 0xFF);
    return bytes;
}

// The whole sending half of an upload, with and without the supplier's
// thread: every file of a small tree leaves as chunks whose bytes and fin
// digest are the source's, every entry is recorded "OK", and the FIN
// exchange ends the half.
TEST_F(Initiator, UploadsASmallTreeThroughAScriptedPeer) {
    if (!zyrtest::haveProgram("sha256sum")) GTEST_SKIP() << "sha256sum is missing";
    const std::map<std::string, std::string> contents = {
        {"a", ""}, {"b", pattern(5000, 1)}, {"sub/c", pattern(3 * BLOCK + 7, 2)}, {"sub/d", pattern(1, 3)}};
    const std::string source = tmp.file("src");
    for (const auto& [name, bytes] : contents) {
        fs::create_directories(fs::path(source + "/" + name).parent_path());
        std::ofstream(source + "/" + name, std::ios::binary) << bytes;
    }
    for (const bool skipSupplier : {false, true}) {
        SCOPED_TRACE(skipSupplier ? "without the supplier" : "with the supplier");
        v.sources = {source};
        v.getNumberOfSources = 1;
        v.isSkipSupplier = skipSupplier;
        v.isVerifyPayload = true;
        v.isSourceSupplyFinished = true;
        LogFile records(tmp.file(skipSupplier ? "records-skip" : "records"));
        node.setOutputLogHandler(records.handle());
        load();
        facade->start();
        ASSERT_TRUE(peer->waitForFinExchange(std::chrono::seconds(30))) << ::testing::PrintToString(events.calls());
        for (int i = 0; i < 3000 && !eventSeen("completed"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(eventSeen("completed"));
        EXPECT_EQ(peer->failures(), std::vector<std::string>{});
        // Performing until the session expects no further notification.
        EXPECT_TRUE(facade->isPerforming());
        peer->noFurtherNotification();
        EXPECT_FALSE(facade->isPerforming());

        // Each file's chunks, by the path the walk listed it under.
        std::map<uint32_t, std::string> bytesOf, digestOf;
        for (const transfertest::TakenChunk& c : peer->taken()) {
            bytesOf[c.sequence] += c.data;
            if (c.fin) digestOf[c.sequence] = zyrtest::toHex(c.fileHash);
        }
        const std::string text = records.text();
        size_t fileRecords = 0;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("TRANSFER", 0) == 0 || line.rfind("SRC", 0) == 0 || line.rfind("DST", 0) == 0 ||
                line.rfind("OPT", 0) == 0)
                continue;
            SCOPED_TRACE(line);
            EXPECT_EQ(line.substr(0, 8), "OK 0000 ");
            if (line.substr(8, 2) != "FT") continue;
            const uint32_t sequence = static_cast<uint32_t>(std::stoul(line.substr(11, 8), nullptr, 16));
            const std::string path = line.substr(20);
            const std::string name = path.substr(path.find("src/") + 4);
            if (contents.count(name) == 0) continue;
            ++fileRecords;
            EXPECT_EQ(bytesOf[sequence], contents.at(name));
            EXPECT_EQ(digestOf[sequence], transfertest::toolDigestOf({"sha256sum"}, contents.at(name)));
        }
        EXPECT_EQ(fileRecords, contents.size()) << text;

        // The half's record and every module's, copied and printed.
        ZyrdtInitiatorStatistics statistics, copy;
        facade->queryStatistis(statistics);
        statistics.query(copy);
        const ZyrdtInitiatorStatistics::Files& counted = copy.getFiles();
        EXPECT_EQ(counted.completed, contents.size());
        EXPECT_EQ(counted.directoriesInCompleted + counted.error + counted.rejected, 0u);
        EXPECT_EQ(counted.payloadBytes, 5000u + 3 * BLOCK + 7 + 1);
        EXPECT_EQ(copy.getFileFinderStatistics().getNumberOfFiles(), contents.size());
        EXPECT_EQ(copy.getFileRequesterStatistics().getNumberOfFilesAccepted(), contents.size());
        EXPECT_EQ(copy.getDataChunkGeneratorStatistics().getNumberOfChunks(), peer->taken().size());
        EXPECT_EQ(copy.getDataChunkSupplierStatistics().getNumberOfChunks(), skipSupplier ? 0 : peer->taken().size());
        ::testing::internal::CaptureStdout();
        copy.printToStd();
        std::fflush(stdout);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("\nTransfer initiator statistics : files 4/0/0\nFileFinder"), std::string::npos)
            << printed;
        facade->unload();
        facade.reset();
    }
}

// With every source listed and offered and a peer that answers nothing,
// the half waits without spinning: under 1% of a core, measured from the
// scheduler's counts of every thread of the process.
TEST_F(Initiator, AnIdleHalfDoesNotSpin) {
    const std::string source = tmp.file("idle");
    fs::create_directories(source);
    for (int i = 0; i < 20; ++i) std::ofstream(source + "/f" + std::to_string(i)) << pattern(100, i);
    v.sources = {source};
    v.getNumberOfSources = 1;
    v.isSourceSupplyFinished = true;
    load(true);
    facade->start();
    for (int i = 0; i < 2000 && peer->offered().size() < 20; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(peer->offered().size(), 20u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // As the engine runs: no debug lines.
    SEFOLogSetLevel(3);
    SEFOLogDisableVerbose();
    const double share = zyrtest::cpuShareWhileSleeping(std::chrono::milliseconds(2000));
    std::printf("idle sending half: %.3f%% of a core\n", share * 100);
    // A worker that spins costs a whole core. The bounded waits' wake-ups
    // cost 0.5 to 1.7 % on this virtual machine depending on its state, so
    // the budget leaves room for them while still catching a spin.
    EXPECT_LT(share, zyrtest::idleShareBound());
    EXPECT_TRUE(facade->abort(0x8001, false));
    facade->unload();
}

}  // namespace zyrdt_initiator_test
