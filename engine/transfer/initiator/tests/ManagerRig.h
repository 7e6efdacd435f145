#pragma once
// A sending-side manager set up over a fake session: a session initiator
// that counts what the manager asks of it, listeners that record every call
// in order, and files made in a temporary folder as the walk would list them.

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"
#include "engine/transfer/initiator/output/ZyrdtiEventListener.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/initiator/tests/RecordingOutputListener.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "engine/transfer/session/tests/ZyrdtFakeTransferHandler.h"
#include "engine/transfer/tests/CountingSessionAdapter.h"
#include "engine/transfer/tests/TransferLogCapture.h"
#include "testsupport/TempDir.h"

namespace transfertest {

// One chunk as the session took it over: what it described, and the
// buffer it handed on.
struct TakenChunk {
    uint32_t sequence = 0;
    uint64_t offset = 0;
    std::string data;
    const uint8_t* buffer = nullptr;
    bool bufferDescribed = false;
    uint8_t hashAlgorithm = 0;
    std::string hash;
    bool fin = false;
    uint64_t finFileSize = 0;
    uint8_t fileHashAlgorithm = 0;
    std::string fileHash;
    bool operation = false;
    bool flush = false;
};

// The session adapter as far as the manager and the sending modules reach
// it. The modules' requests arrive from their threads; read what it
// recorded once they have ended.
class FakeSessionInitiator : public CountingSessionAdapter<_zyr::driver::transfer::session::ZyrpSessionInitiator_> {
public:
    // Data chunks: the chunks taken, and how many requests to refuse first.
    std::vector<TakenChunk> chunks;
    std::atomic<int> refuseChunks{0};
    std::atomic<int> chunkWaits{0};
    uint64_t chunkCapacity = 0;
    std::vector<std::pair<uint32_t, uint32_t>> blockSizeSetups;
    std::vector<uint32_t> blockSizesUsed;
    int flushes = 0;
    std::vector<bool> shutdowns;
    std::vector<std::pair<uint32_t, uint16_t>> fileAborts;
    std::atomic<bool> refuseFileAborts{false};

    void setDataChunkCapacity(uint64_t bytes) override { chunkCapacity = bytes; }
    bool requestContentBlockSizeSetup(uint32_t size, uint32_t maximum) override {
        blockSizeSetups.emplace_back(size, maximum);
        return true;
    }
    bool requestContentBlockSizeUsing(uint32_t size) override {
        blockSizesUsed.push_back(size);
        return true;
    }
    bool requestDataChunk(_zyr::driver::transfer::initiator::ZyrdtiDataChunk* chunk) override;
    void waitForRequestDataChunk(uint32_t) override {
        std::lock_guard<std::mutex> held(_chunkWaitsLock);
        ++chunkWaits;
        _chunkWaited.notify_all();
    }
    // Returns once the modules have waited for room for chunks this often.
    void waitForChunkWaits(int times) {
        std::unique_lock<std::mutex> held(_chunkWaitsLock);
        _chunkWaited.wait(held, [&] { return chunkWaits >= times; });
    }
    void flushDataChunks() override { ++flushes; }
    void shutdownDataChunks(bool wait) override { shutdowns.push_back(wait); }
    bool requestFileRequestToAbort(_zyr::driver::transfer::initiator::ZyrdtiFile* file, uint16_t reason) override;
    void waitForRequestFileRequestToAbort(uint32_t) override {}

    // File requests, each as "pre <sequence> <reason>" or "conf <sequence>";
    // a request is refused while its refusal count lasts, and a hook may
    // stand in for the peer when a flush comes. While a module's thread runs,
    // read them with requestsSoFar.
    std::vector<std::string> requests;
    int refuseRequests = 0;
    bool failConfirms = false;
    std::function<void()> onFlushPreConfirm;
    int flushesOfRequests = 0;
    std::vector<bool> requestShutdowns;
    std::vector<uint32_t> headerBlockSizes;
    // Answers to mirroring queries as (sequence, reason); a hook may stand
    // in for the peer, called on the responder's thread.
    std::vector<std::pair<uint32_t, uint16_t>> syncResponses;
    std::function<void(uint32_t, uint16_t)> onSyncResponse;
    int refuseSyncResponses = 0;
    int syncFlushes = 0;

    void setMaximumNumberOfFileRequests(uint32_t) override {}
    bool requestHeaderBlockSizeSetup(uint32_t size, uint32_t) override {
        headerBlockSizes.push_back(size);
        return true;
    }
    bool requestHeaderBlockSizeUsing(uint32_t size) override {
        headerBlockSizes.push_back(size);
        return true;
    }
    bool requestFileRequestToPreConfirm(_zyr::driver::transfer::initiator::ZyrdtiFile* file, bool, bool, bool,
                                        uint16_t reason) override {
        return request("pre " + std::to_string(file->getSequence()) + " " + std::to_string(reason));
    }
    void waitForRequestFileRequestToPreConfirm(uint32_t) override {}
    bool requestFileRequestToConfirm(_zyr::driver::transfer::initiator::ZyrdtiFile* file, bool, bool, bool) override {
        if (failConfirms) throw _zyr::proto::ZyrpException("FakeSessionInitiator", __LINE__, static_cast<uint16_t>(0));
        return request("conf " + std::to_string(file->getSequence()));
    }
    void waitForRequestFileRequestToConfirm(uint32_t) override {}
    void flushFileRequestsToPreConfirm() override {
        ++flushesOfRequests;
        if (onFlushPreConfirm) onFlushPreConfirm();
    }
    void flushFileRequestsToConfirm() override { ++flushesOfRequests; }
    void flushFileRequestsToAbort() override { ++flushesOfRequests; }
    void shutdownFileRequests(bool wait) override { requestShutdowns.push_back(wait); }
    bool respondSyncFile(uint32_t sequence, uint16_t reason, bool) override {
        if (refuseSyncResponses > 0) {
            --refuseSyncResponses;
            return false;
        }
        syncResponses.emplace_back(sequence, reason);
        if (onSyncResponse) onSyncResponse(sequence, reason);
        return true;
    }
    void waitForRespondSyncFile(uint32_t) override {}
    void flushSyncFileResponses() override { ++syncFlushes; }

    std::vector<std::string> requestsSoFar() const {
        std::lock_guard<std::mutex> guard(_requestsLock);
        return requests;
    }

private:
    bool request(std::string line) {
        std::lock_guard<std::mutex> guard(_requestsLock);
        if (refuseRequests > 0) {
            --refuseRequests;
            return false;
        }
        requests.push_back(std::move(line));
        return true;
    }

    mutable std::mutex _requestsLock;
    std::mutex _chunkWaitsLock;
    std::condition_variable _chunkWaited;
};

inline bool FakeSessionInitiator::requestDataChunk(_zyr::driver::transfer::initiator::ZyrdtiDataChunk* chunk) {
    if (refuseChunks > 0) {
        --refuseChunks;
        return false;
    }
    TakenChunk taken;
    taken.sequence = chunk->getFileSequence();
    taken.offset = chunk->getSourceInfoOffset();
    taken.hashAlgorithm = chunk->getHashAlgorithm();
    taken.fin = chunk->hasFin();
    taken.finFileSize = chunk->getFinFileSize();
    taken.fileHashAlgorithm = chunk->getFileHashAlgorithm();
    taken.fileHash.assign(reinterpret_cast<const char*>(chunk->getFileHashPtr()), chunk->getFileHashSize());
    taken.operation = chunk->hasOperation();
    taken.flush = chunk->hasFlush();
    // Take the buffers over as the session's message does.
    uint8_t* data = chunk->takeDataPtr();
    _zyr::driver::transfer::initiator::ZyrdtiDataChunk::HashBuffer hash(chunk->takeHashPtr());
    taken.buffer = data;
    taken.bufferDescribed = chunk->getDataPtr() == data;
    if (data != nullptr) taken.data.assign(reinterpret_cast<const char*>(data), chunk->getDataSize());
    if (hash) taken.hash.assign(reinterpret_cast<const char*>(hash.get()), chunk->getHashSize());
    if (data != nullptr) _zyr::_rt::ZyrSystem::releasePayloadBuffer(data);
    chunks.push_back(std::move(taken));
    return true;
}

inline bool FakeSessionInitiator::requestFileRequestToAbort(_zyr::driver::transfer::initiator::ZyrdtiFile* file,
                                                            uint16_t reason) {
    if (refuseFileAborts) return false;
    fileAborts.emplace_back(file->getSequence(), reason);
    return true;
}

// Records, beside the outcomes, the calls the manager alone makes.
class ManagerOutput : public RecordingOutputListener {
public:
    std::vector<std::string> calls;

    void onSourceDetermined(uint32_t index, const std::string& host, uint16_t port, const std::string& path) override {
        calls.push_back("source " + std::to_string(index) + " [" + host + "] " + std::to_string(port) + " " + path);
    }
    void onFilesListed() override { calls.push_back("listed"); }
    void onFinished(bool success, uint16_t reason) override {
        calls.push_back(std::string(success ? "finished ok " : "finished failed ") + std::to_string(reason));
    }
    void onFileAccepted(uint32_t, uint32_t sequence, const std::string&, const std::string&, const std::string&, bool,
                        bool, bool, bool, bool, bool, int64_t size, int64_t resume) override {
        calls.push_back("accepted " + std::to_string(sequence) + " " + std::to_string(size) + " " +
                        std::to_string(resume));
    }
    void onFileWritePerformed(uint32_t, uint32_t sequence, const std::string&, const std::string&, const std::string&,
                              int64_t, int64_t, int64_t step, int64_t written) override {
        calls.push_back("written " + std::to_string(sequence) + " " + std::to_string(step) + " " +
                        std::to_string(written));
    }
    void onSyncFileCompleted(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                             const std::string& specifier, bool fixed, uint32_t index) override {
        sync("sync-completed", sequence, status, reason, path, specifier, fixed, index);
    }
    void onSyncFileRejected(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                            const std::string& specifier, bool fixed, uint32_t index) override {
        sync("sync-rejected", sequence, status, reason, path, specifier, fixed, index);
    }
    void onSyncFileError(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                         const std::string& specifier, bool fixed, uint32_t index) override {
        sync("sync-error", sequence, status, reason, path, specifier, fixed, index);
    }

private:
    void sync(const char* call, uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
              const std::string& specifier, bool fixed, uint32_t index) {
        calls.push_back(std::string(call) + " " + std::to_string(sequence) + " " + status + " " +
                        std::to_string(reason) + " [" + path + "] " + specifier + " " + (fixed ? "fixed " : "free ") +
                        std::to_string(index));
    }
};

// Every call as "name sequence reason amount", thread-safe.
class RecordingEvents : public _zyr::driver::transfer::initiator::ZyrdtiEventListener {
public:
    using FileEvent = _zyr::driver::transfer::initiator::ZyrdtiFileEvent;
    using SyncEvent = _zyr::driver::transfer::initiator::ZyrdtiSyncFileEvent;

    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> guard(_mutex);
        return _calls;
    }

    void onBegin(_zyr::driver::transfer::ZyrdtEvent& e) override { side("begin", e); }
    void onListed(_zyr::driver::transfer::ZyrdtEvent& e) override { side("listed", e); }
    void onCompleted(_zyr::driver::transfer::ZyrdtEvent& e) override { side("completed", e); }
    void onFailed(_zyr::driver::transfer::ZyrdtEvent& e) override { side("failed", e); }
    void fileOnWaiting(const FileEvent& e) override { file("waiting", e); }
    void fileOnPreConfirming(const FileEvent& e) override { file("pre-confirming", e); }
    void fileOnPreConfirmed(const FileEvent& e) override { file("pre-confirmed", e); }
    void fileOnConfirming(const FileEvent& e) override { file("confirming", e); }
    void fileOnAccepted(const FileEvent& e) override { file("accepted", e); }
    void fileOnTransfer(const FileEvent& e) override { file("transfer", e); }
    void fileOnRead(const FileEvent& e) override { file("read", e); }
    void fileOnReadFinished(const FileEvent& e) override { file("read-finished", e); }
    void fileOnSupplyFinished(const FileEvent& e) override { file("supply-finished", e); }
    void fileOnWStartReceived(const FileEvent& e) override { file("wstart", e); }
    void fileOnWrittenReceived(const FileEvent& e) override { file("written", e); }
    void fileOnWFinReceived(const FileEvent& e) override { file("wfin", e); }
    void fileOnCompleted(const FileEvent& e) override { file("completed", e); }
    void fileOnRejected(const FileEvent& e) override { file("rejected", e); }
    void fileOnError(const FileEvent& e) override { file("error", e); }
    void syncFileOnWaiting(const SyncEvent& e) override { sync("sync-waiting", e); }
    void syncFileOnConfirming(const SyncEvent& e) override { sync("sync-confirming", e); }
    void syncFileOnConfirmed(const SyncEvent& e) override { sync("sync-confirmed", e); }
    void syncFileOnSyncing(const SyncEvent& e) override { sync("sync-syncing", e); }
    void syncFileOnCompleted(const SyncEvent& e) override { sync("sync-completed", e); }
    void syncFileOnRejected(const SyncEvent& e) override { sync("sync-rejected", e); }
    void syncFileOnError(const SyncEvent& e) override { sync("sync-error", e); }

private:
    void add(std::string line) {
        std::lock_guard<std::mutex> guard(_mutex);
        _calls.push_back(std::move(line));
    }
    void side(const char* name, const _zyr::driver::transfer::ZyrdtEvent& e) {
        add(std::string(name) + " " + std::to_string(e.getReason()));
    }
    void file(const char* name, const FileEvent& e) {
        add(std::string(name) + " " + std::to_string(e.getSequence()) + " " + std::to_string(e.getReason()) + " " +
            std::to_string(e.getSizeReadOrWrittenReceived()));
    }
    void sync(const char* name, const SyncEvent& e) {
        add(std::string(name) + " " + std::to_string(e.getSequence()) + " " + std::to_string(e.getReason()));
    }

    mutable std::mutex _mutex;
    std::vector<std::string> _calls;
};

class ManagerRig : public TransferLogCapture {
protected:
    using ZyrdtiFile = _zyr::driver::transfer::initiator::ZyrdtiFile;
    using ZyrdtiFileRef = _zyr::driver::transfer::initiator::ZyrdtiFileRef;
    using ZyrdtiManager = _zyr::driver::transfer::initiator::ZyrdtiManager;

    // The newest protocol version, which has every feature; 1.0 has none of
    // those the manager asks about.
    static uint8_t newest() { return _zyr::proto::ZyrpProtocolVersion::toVersionWithNumber(3, 1); }
    static uint8_t oldest() { return _zyr::proto::ZyrpProtocolVersion::toVersionWithNumber(1, 0); }

    // Binds, sets up over the options in v and takes the recording listeners;
    // the session may ask the user, and checks paths against the roots given.
    void setUpManager(uint8_t version = newest(), bool interaction = true,
                      _zyr::driver::VuriDocumentRoots* roots = nullptr) {
        parts.session.setNegotiatedProtocolVersion(version);
        driver = std::make_unique<_zyr::driver::transfer::session::ZyrdtSessionDriver>(
            &parts.intercepter, &parts.handler, nullptr, &parts.session, false, false, interaction, nullptr, roots);
        manager.bind(&initiator);
        manager.setup(driver.get(), node, nullptr);
        manager.setEventListener(&events);
        manager.setOutputListener(&output);
    }

    // A regular file of the given size (or a directory), as the walk lists it.
    ZyrdtiFileRef file(uint32_t sequence, size_t size = 10, bool directoryEnter = false, bool directoryExit = false,
                       bool asDirectory = false) {
        const std::string name = "f" + std::to_string(sequence);
        if (asDirectory) ::mkdir(tmp.file(name).c_str(), 0700);
        const _zyr::_rt::ZyrFile source(asDirectory ? tmp.file(name) : tmp.write(name, std::string(size, 'x')));
        return ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&source), sequence, "./" + name, "", true, true,
                                          asDirectory, false, false, false, 0, directoryEnter, directoryExit, false);
    }

    zyrtest::TempDir tmp;
    zyrdttest::DriverParts parts;
    zyrdttest::FakeTransferHandler::Values& v = parts.handler.values;
    _zyr::node::ZyrnProperties node;
    std::unique_ptr<_zyr::driver::transfer::session::ZyrdtSessionDriver> driver;
    FakeSessionInitiator initiator;
    ManagerOutput output;
    RecordingEvents events;
    ZyrdtiManager manager;
};

}  // namespace transfertest
