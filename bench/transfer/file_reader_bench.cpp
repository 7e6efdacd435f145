// The transfer's source-file reader over a 1 GiB file warm in the page
// cache, beside the outside tools that read the same file in the same run:
// with a whole-file digest beside sha256sum and xxhsum -H3 (the reader
// should take at most 1.1 times as long), without one beside
// cat FILE > /dev/null (at least 0.9 times its speed). The sending side's
// data-chunk generator reads the same file into chunks for a session that
// takes each chunk's buffer and frees it, with XXH3 chunk and file digests
// and without digests. The file digest calculator, which both sides use to
// digest a whole file before it is confirmed, digests it beside the same
// tools.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/operations/driver/VuriModuleState.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsHashManager.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/files/ZyrdtFileQueue.h"
#include "engine/transfer/reading/ZyrdtFileReader.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkGenerator.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileDigestCalculator.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "engine/transfer/session/tests/ZyrdtFakeTransferHandler.h"
#include "sefo/io/SefoFile.h"
#include "bench/BenchFixtures.h"

// Measures several ways of getting one large file through the transfer's reading code, reporting
// each as bytes per second over the same size so that the rows can be compared. The reader rows
// loop over a caller's buffer, and the tool rows time an outside process. The generator rows wire
// a manager, a file queue and a sink session by hand, offer one file per iteration and block on
// the sink's condition variable until the fin chunk has come. The calculator rows share that
// wiring but call the step directly. In both wirings the manager is bound and set up first, then
// given its module states, then told of loading and loaded before any work starts.
extern char** environ;

namespace {

using _zyr::driver::transfer::ZyrdtFileReader;

constexpr size_t BLOCK = size_t{1} << 20;

using zyrbench::bigFile;
// Serves as the throughput figure and as the length a complete read must reach; a file of another
// size makes the reader and generator rows report a short read.
constexpr size_t FILE_BYTES = zyrbench::BIG_FILE_BYTES;

// range(0) is the size of the read buffer: at 128 << 10, which is 131072 bytes, a 1 GiB file takes
// at least 8192 reads, at 1 << 20 at least 1024.
void readWithReader(benchmark::State& state, const char* digestName) {
    const std::string& path = bigFile();
    std::unique_ptr<_zyr::security::ZyrsHashManager> hashes(
        _zyr::security::ZyrsHashManager::createInstance("", digestName));
    // One digest object serves the readers of all iterations through a raw pointer, so making it
    // stays outside the timed loop and it must outlive them.
    std::unique_ptr<_zyr::util::ZyruHashWrapper> digest(
        hashes->createHash(_zyr::security::ZyrsHashManager::PURPOSE_FILE_DIGEST));
    std::vector<char> buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Each iteration needs its own reader to start again from the beginning of the file;
        // making and closing it count in the time.
        ZyrdtFileReader reader(sefo::io::SefoFile(path), digest.get(), false, 0, 0, false, false, 0, nullptr, false,
                               false, false, false, false, 0, nullptr, 0, 0);
        size_t total = 0;
        // A read may bring less than the buffer holds, so the loop adds up what came and stops at
        // zero.
        for (size_t n; (n = reader._read(buffer.data(), buffer.size())) > 0;) total += n;
        // Finishing the digest falls inside the timed loop, as it does within the run time of a
        // checksum tool.
        reader.hash();
        reader._close();
        if (total != FILE_BYTES) state.SkipWithError("short read");
        benchmark::DoNotOptimize(reader.getHashPtr());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_BYTES));
}

// Runs the tool on the file and times it from the spawn to the reaped exit.
void runTool(benchmark::State& state, std::vector<std::string> argv) {
    // argv is this call's own copy, so the path is appended once per call even though the library
    // may call the benchmark again to settle the iteration count: xxhsum -H3 becomes three
    // arguments.
    argv.push_back(bigFile());
    for (auto _ : state) {
        const double seconds = zyrbench::runTool(argv);
        if (seconds < 0) state.SkipWithError((argv[0] + " failed").c_str());
        // Under UseManualTime this value is the iteration's time, not the loop's clock. A failed
        // run comes back as negative seconds and is recorded as 0, which keeps a negative time out
        // of the sum.
        state.SetIterationTime(seconds < 0 ? 0 : seconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_BYTES));
}

void BM_FileReaderDigest(benchmark::State& state, const char* digestName) {
    readWithReader(state, digestName);
}
void BM_FileReaderPlain(benchmark::State& state) {
    readWithReader(state, "");
}
void BM_Tool(benchmark::State& state, std::vector<std::string> argv) {
    runTool(state, std::move(argv));
}

// A session that takes every chunk at once: it takes the chunk's buffers
// over and frees them, as the session's message would once sent, and tells
// when a file's fin chunk has come.
class SinkSession : public _zyr::driver::transfer::session::ZyrpSessionInitiator_ {
public:
    SinkSession() : ZyrpSessionInitiator_(0, false, false) {}

    // The bytes of the next file, once its fin chunk has come.
    uint64_t waitForFile() {
        // The wait tests a count, so a fin chunk that came before this call is not lost: the wait
        // then returns at once.
        std::unique_lock<std::mutex> lock(_mutex);
        _finished.wait(lock, [this] { return _files > 0; });
        --_files;
        // The sum is taken and reset under the same lock. It belongs to a single file only because
        // the caller offers the next file after this returns; chunks of two files in flight would
        // be added together.
        const uint64_t bytes = _bytes;
        _bytes = 0;
        return bytes;
    }

    bool isNotAnyMoreRequestesPerformed() const override { return false; }
    void noFurtherRequests() override {}
    void abortRequests() override {}
    bool requestReset(uint16_t) override { return true; }
    bool requestModuleFinished(uint8_t) override { return true; }
    void noTransportWorkAnyMore() override {}
    void notifyEvent(_zyr::proto::evt::ZyrpEvent*) override {}
    // The sink keeps no queue, so capacities and block sizes are accepted without being stored,
    // and the waits below return at once.
    void setDataChunkCapacity(uint64_t) override {}
    bool requestContentBlockSizeSetup(uint32_t, uint32_t) override { return true; }
    bool requestContentBlockSizeUsing(uint32_t) override { return true; }
    bool requestDataChunk(_zyr::driver::transfer::initiator::ZyrdtiDataChunk* chunk) override {
        // A chunk may carry no data buffer. One that is there goes back through the payload buffer
        // pool's own release, while the hash is a plain array, for which delete[] accepts null.
        if (uint8_t* data = chunk->takeDataPtr()) _zyr::_rt::ZyrSystem::releasePayloadBuffer(data);
        delete[] chunk->takeHashPtr();
        // Taken only after the buffers are freed, so the waiting thread is not held up by the
        // freeing.
        std::lock_guard<std::mutex> guard(_mutex);
        // The bytes are added before the fin is counted, under one lock, so the waiter's total
        // includes the fin chunk's own data.
        _bytes += chunk->getDataSize();
        if (chunk->hasFin()) {
            ++_files;
            _finished.notify_one();
        }
        return true;
    }
    void waitForRequestDataChunk(uint32_t) override {}
    void flushDataChunks() override {}
    void shutdownDataChunks(bool) override {}
    bool requestFileRequestToAbort(_zyr::driver::transfer::initiator::ZyrdtiFile*, uint16_t) override { return true; }
    void waitForRequestFileRequestToAbort(uint32_t) override {}
    // The file requests and sync answers of the other modules, never made here.
    void setMaximumNumberOfFileRequests(uint32_t) override {}
    bool requestHeaderBlockSizeSetup(uint32_t, uint32_t) override { return true; }
    bool requestHeaderBlockSizeUsing(uint32_t) override { return true; }
    bool requestFileRequestToPreConfirm(_zyr::driver::transfer::initiator::ZyrdtiFile*, bool, bool, bool,
                                        uint16_t) override {
        return true;
    }
    void waitForRequestFileRequestToPreConfirm(uint32_t) override {}
    bool requestFileRequestToConfirm(_zyr::driver::transfer::initiator::ZyrdtiFile*, bool, bool, bool) override {
        return true;
    }
    void waitForRequestFileRequestToConfirm(uint32_t) override {}
    void flushFileRequestsToPreConfirm() override {}
    void flushFileRequestsToConfirm() override {}
    void flushFileRequestsToAbort() override {}
    void shutdownFileRequests(bool) override {}
    bool respondSyncFile(uint32_t, uint16_t, bool) override { return true; }
    void waitForRespondSyncFile(uint32_t) override {}
    void flushSyncFileResponses() override {}

private:
    // Guards _bytes and _files, which the thread delivering chunks and the waiting benchmark
    // thread share.
    std::mutex _mutex;
    std::condition_variable _finished;
    uint64_t _bytes = 0;
    // Fin chunks not yet claimed by waitForFile().
    int _files = 0;
};

// One generator, handing its chunks straight to the sink, reads the file
// once per iteration; range(0) is the content block size.
void generateChunks(benchmark::State& state, bool digests) {
    using namespace _zyr::driver::transfer;
    using _zyr::driver::VuriModuleState;
    const std::string& path = bigFile();
    zyrdttest::DriverParts parts;
    parts.handler.values.bufferSize = uint64_t{1} << 30;
    parts.handler.values.isSkipSupplier = true;
    parts.handler.values.getFaultActionModeEnum = ZyrdtFailActionMode::SKIP;
    parts.handler.values.isVerifyPayload = digests;
    // 18 and 64 are the same digest id and bit length that the XXH3 calculator row passes.
    if (digests) parts.session.setMessageDigset(18, 64);
    parts.session.setNegotiatedProtocolVersion(_zyr::proto::ZyrpProtocolVersion::toVersionWithNumber(3, 1));
    _zyr::node::ZyrnProperties node;
    // Initial and maximum are equal, which leaves the block size no room to grow, so the row's
    // argument holds for the whole run.
    node.setInitialContentBlockSize(static_cast<uint64_t>(state.range(0)));
    node.setMaximumContentBlockSize(static_cast<uint64_t>(state.range(0)));
    auto driver = parts.makeDriver();
    // The objects from here on are handed each other's addresses. Locals are destroyed in reverse
    // order, so the generator goes before the queue, the states, the manager and the sink it was
    // given; keep the declarations in this order.
    SinkSession sink;
    initiator::ZyrdtiManager manager;
    manager.bind(&sink);
    manager.setup(driver.get(), node, nullptr);
    // No modules run behind these states, so this function has to move them itself, as it does
    // after the loop.
    ZyrdtModuleState requester, finder, supplier;
    ZyrdtFileQueue accepted;
    accepted.setCapacity(UINT64_MAX);
    initiator::ZyrdtiDataChunkGenerator generator;
    manager.setDataChunkGeneratorState(&generator.getState());
    manager.setDataChunkSupplierState(&supplier);
    manager.setFileFinderState(&finder);
    manager.setFileRequesterState(&requester);
    generator.setSessionInitiator(&sink);
    generator.setManager(&manager);
    generator.setFileQueueOnAccepted(&accepted, &requester);
    generator.setup();
    manager.notifyLoading();
    manager.notifyLoaded();
    generator.start();
    const _zyr::_rt::ZyrFile source(path);
    // Incremented before use, so the first file is number 1 and each iteration's file has a number
    // of its own, by which it is removed again.
    uint32_t sequence = 0;
    for (auto _ : state) {
        initiator::ZyrdtiFileRef file =
            initiator::ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&source), ++sequence, "./big", "", true, true,
                                                  false, false, false, false, 0, false, false, false);
        // The manager gets the file before the queue does, because the generator may pick it up as
        // soon as it is offered.
        manager.putFile(file.get());
        accepted.offer(file.get());
        if (sink.waitForFile() != FILE_BYTES) state.SkipWithError("short read");
        // Removed only once the fin chunk has come, when the generator has handed over all of the
        // file's chunks.
        manager.removeFile(sequence);
    }
    // Marks the requester and the finder as finished, since no more files will be offered. This
    // has to precede join(), which waits for the generator to end.
    for (auto* s : {&requester, &finder}) {
        s->notifyState(VuriModuleState::MODULE_STATE_PERFORMING_);
        s->notifyState(VuriModuleState::MODULE_STATE_FINISHED_);
    }
    generator.join();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_BYTES));
}

void BM_ChunkGenerator(benchmark::State& state) {
    generateChunks(state, false);
}
void BM_ChunkGeneratorXXH3(benchmark::State& state) {
    generateChunks(state, true);
}

// Hands out the same file at every request.
class OneFileRequests : public _zyr::driver::transfer::initiator::ZyrdtiFileDigestRequests {
public:
    // Set before each perform(); holding the reference here keeps the file alive so that its
    // digest can be checked afterwards.
    _zyr::driver::transfer::initiator::ZyrdtiFileRef file;

    _zyr::driver::transfer::initiator::ZyrdtiFileRef getNextFileCalculatingDigest() override { return file; }
    void notifyFileDigestCalculationFinished() override {}
};

// The calculator's step digests the whole file once per iteration.
void BM_FileDigestCalculator(benchmark::State& state, uint8_t digestId, uint16_t bits) {
    using namespace _zyr::driver::transfer;
    const std::string& path = bigFile();
    zyrdttest::DriverParts parts;
    parts.session.setMessageDigset(digestId, bits);
    parts.session.setNegotiatedProtocolVersion(_zyr::proto::ZyrpProtocolVersion::toVersionWithNumber(3, 1));
    _zyr::node::ZyrnProperties node;
    auto driver = parts.makeDriver();
    SinkSession sink;
    initiator::ZyrdtiManager manager;
    manager.bind(&sink);
    manager.setup(driver.get(), node, nullptr);
    OneFileRequests requests;
    // Never started as a module: perform() runs in the benchmark's own thread, so no hand-over
    // between threads is in the figure.
    initiator::ZyrdtiFileDigestCalculator calculator;
    manager.setFileDigestCalculatorState(&calculator.getState());
    calculator.setManager(&manager);
    calculator.setFileRequester(&requests);
    calculator.setup();
    manager.notifyLoading();
    manager.notifyLoaded();
    const _zyr::_rt::ZyrFile source(path);
    uint32_t sequence = 0;
    for (auto _ : state) {
        // A new file each time, so that hasDigest() tells of this iteration's work and not of an
        // earlier one's.
        requests.file =
            initiator::ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&source), ++sequence, "./big", "", true, true,
                                                  false, false, false, false, 0, false, false, false);
        if (calculator.perform() != 0 || !requests.file->hasDigest()) state.SkipWithError("no digest");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_BYTES));
}

}  // namespace

// SHA256 only labels the row; the digest is chosen by the id 7 and the length of 256 bits.
BENCHMARK_CAPTURE(BM_FileDigestCalculator, SHA256, 7, 256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FileDigestCalculator, XXH3, 18, 64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FileReaderDigest, SHA256, "SHA-256")
    ->Arg(128 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Benchmarks run in the order they are registered, which puts each tool right after the reader
// rows it is compared with.
BENCHMARK_CAPTURE(BM_Tool, sha256sum, std::vector<std::string>{"sha256sum"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_FileReaderDigest, XXH3, "XXH-3")
    ->Arg(128 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Tool, xxhsum_H3, std::vector<std::string>{"xxhsum", "-H3"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_FileReaderPlain)->Arg(128 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Tool, cat, std::vector<std::string>{"cat"})->Unit(benchmark::kMillisecond)->UseManualTime();
// The chunks are made outside the benchmark's thread, which mostly waits, so its CPU time would
// say little; real time covers the whole path.
BENCHMARK(BM_ChunkGenerator)->Arg(128 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChunkGeneratorXXH3)->Arg(128 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
