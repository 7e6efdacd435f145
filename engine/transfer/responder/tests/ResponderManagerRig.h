#pragma once
// A receiving-side manager set up over a fake session: a session responder
// that counts what the manager asks of it and an event listener that records
// the transfer's own events in order.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/responder/output/ZyrdtrEventListenerImpl.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "engine/transfer/session/tests/ZyrdtFakeTransferHandler.h"
#include "engine/transfer/tests/CountingSessionAdapter.h"
#include "engine/transfer/tests/TransferLogCapture.h"
#include "testsupport/TempDir.h"

namespace transfertest {

// The receiving side's adapter, counting also the pause requests, and
// keeping the source paths handed to it. A REQUEST with sources waits to be
// sent from the first source taken until sendRequest(); with refuseSources
// the session refuses every source. The source operations may be called
// from a module's thread.
// It also records the file answers and refuses the next `refusals` offers
// as a full queue would.
class FakeSessionResponder : public CountingSessionAdapter<_zyr::driver::transfer::session::ZyrpSessionResponder_> {
public:
    struct Answer {
        uint32_t sequence = 0;
        uint16_t reason = 0;
        uint64_t acknowledged = 0;
        bool finished = false;
        bool attributes = false;
        bool analysis = false;
        // The file responder's answers: 'p' to pre-confirm, 'c' to confirm,
        // with the resume position in acknowledged.
        char phase = 0;
        uint16_t deleting = 0;
        // The size in the attributes a pre-confirm answer carries.
        uint64_t attributesSize = 0;
    };

    std::vector<bool> pauses;
    std::vector<Answer> answers;
    int refusals = 0;
    int waits = 0;

    bool requestPause(bool pause) override {
        pauses.push_back(pause);
        return true;
    }

    bool requestSource(const std::string& path) override {
        std::lock_guard<std::mutex> guard(_sourceLock);
        ++_sourceOffers;
        if (_refuseSources) return false;
        _sources.push_back(path);
        _requestWaiting = true;
        return true;
    }
    void requestSourceFinished() override {
        std::lock_guard<std::mutex> guard(_sourceLock);
        ++_sourcesFinished;
        _requestWaiting = true;
    }
    bool hasRequestMessage() const override {
        std::lock_guard<std::mutex> guard(_sourceLock);
        return _requestWaiting;
    }
    void waitForRequestSource(uint32_t microseconds) override {
        std::unique_lock<std::mutex> lock(_sourceLock);
        _sourceSent.wait_for(lock, std::chrono::microseconds(microseconds == 0 ? 16000 : microseconds),
                             [this] { return !_requestWaiting; });
    }

    void refuseSources(bool refuse) {
        std::lock_guard<std::mutex> guard(_sourceLock);
        _refuseSources = refuse;
    }
    // A REQUEST with sources waits, as if one had been taken before.
    void requestWaits() {
        std::lock_guard<std::mutex> guard(_sourceLock);
        _requestWaiting = true;
    }
    // The session takes the waiting REQUEST.
    void sendRequest() {
        std::lock_guard<std::mutex> guard(_sourceLock);
        _requestWaiting = false;
        _sourceSent.notify_all();
    }
    std::vector<std::string> sources() const {
        std::lock_guard<std::mutex> guard(_sourceLock);
        return _sources;
    }
    int sourceOffers() const {
        std::lock_guard<std::mutex> guard(_sourceLock);
        return _sourceOffers;
    }
    int sourcesFinished() const {
        std::lock_guard<std::mutex> guard(_sourceLock);
        return _sourcesFinished;
    }

    bool respondFileToWriteStarted(uint32_t sequence, uint16_t reason, uint64_t acknowledged) override {
        return offer({sequence, reason, acknowledged, false, false, false});
    }
    bool respondFileToWriteFinished(
        uint32_t sequence, uint16_t reason, uint64_t acknowledged, const sefo::io::SefoFileAttributes* attributes,
        const _zyr::driver::transfer::session::VuriTransferFileAnalysisInfo* analysis) override {
        return offer({sequence, reason, acknowledged, true, attributes != nullptr, analysis != nullptr});
    }
    void waitForRespond(uint32_t) override { ++waits; }
    bool respondFileToPreConfirm(uint32_t sequence, uint16_t reason, uint64_t position,
                                 const sefo::io::SefoFileAttributes* attributes, uint16_t deleting) override {
        return offer({sequence, reason, position, false, attributes != nullptr, false, 'p', deleting,
                      attributes != nullptr ? attributes->getSize() : 0});
    }
    bool respondFileToConfirm(uint32_t sequence, uint16_t reason, uint64_t position, uint16_t deleting) override {
        return offer({sequence, reason, position, false, false, false, 'c', deleting});
    }
    void flushFileResponses() override { ++flushes; }
    void setMaximumNumberOfFileResponses(uint32_t count) override { maximumResponses = count; }
    bool requestHeaderBlockSizeSetup(uint32_t, uint32_t) override { return true; }
    bool requestContentBlockSizeSetup() override { return true; }
    bool requestHeaderBlockSizeUsing(uint32_t size) override {
        headerSizesUsed.push_back(size);
        return true;
    }

    int flushes = 0;
    uint32_t maximumResponses = 0;
    std::vector<uint32_t> headerSizesUsed;

    // Mirroring queries and notices, taken while room is left; a hook may
    // stand in for the peer, called on the module's thread as each is taken.
    // Read syncRequests once the modules' threads have ended.
    struct SyncRequest {
        uint32_t sequence;
        std::string specifier;
        uint16_t reason;
        bool notice;
    };
    std::vector<SyncRequest> syncRequests;
    std::function<void(const SyncRequest&)> onSyncRequest;
    std::atomic<size_t> syncRoom{SIZE_MAX};
    std::atomic<int> syncFlushes{0};
    std::atomic<int> syncShutdowns{0};

    bool requestSyncQuery(uint32_t sequence, const std::string& specifier, uint16_t reason, bool notice) override;
    void waitForRequestSyncFile(uint32_t) override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
    void flushSyncFileRequests() override { ++syncFlushes; }
    void waitForSyncFileRequestsSunk(uint32_t) override {}
    void shutdownSyncFileRequests(bool) override { ++syncShutdowns; }

private:
    bool offer(const Answer& answer) {
        if (refusals > 0) {
            --refusals;
            return false;
        }
        answers.push_back(answer);
        return true;
    }
    mutable std::mutex _sourceLock;
    std::condition_variable _sourceSent;
    std::vector<std::string> _sources;
    int _sourceOffers = 0;
    int _sourcesFinished = 0;
    bool _refuseSources = false;
    bool _requestWaiting = false;
    std::mutex _syncLock;
};

inline bool FakeSessionResponder::requestSyncQuery(uint32_t sequence, const std::string& specifier, uint16_t reason,
                                                   bool notice) {
    SyncRequest request{sequence, specifier, reason, notice};
    {
        std::lock_guard<std::mutex> guard(_syncLock);
        if (syncRequests.size() >= syncRoom) return false;
        syncRequests.push_back(request);
    }
    if (onSyncRequest) onSyncRequest(request);
    return true;
}

// The transfer's own events as "name reason".
class RecordingTransferEvents : public _zyr::driver::transfer::responder::ZyrdtrEventListenerImpl {
public:
    std::vector<std::string> calls;

    void onBegin(_zyr::driver::transfer::ZyrdtEvent& e) override { add("begin", e); }
    void onListed(_zyr::driver::transfer::ZyrdtEvent& e) override { add("listed", e); }
    void onCompleted(_zyr::driver::transfer::ZyrdtEvent& e) override { add("completed", e); }
    void onFailed(_zyr::driver::transfer::ZyrdtEvent& e) override { add("failed", e); }

private:
    void add(const char* name, const _zyr::driver::transfer::ZyrdtEvent& e) {
        calls.push_back(std::string(name) + " " + std::to_string(e.getReason()));
    }
};

// The eight modules' states, as the facade would hand them over.
struct ResponderModules {
    using State = _zyr::driver::transfer::ZyrdtModuleState;
    State receiver, writer, responder, digest, finder, requester, deleter, supplier;
};

class ResponderManagerRig : public TransferLogCapture {
protected:
    using ZyrdtrManager = _zyr::driver::transfer::responder::ZyrdtrManager;

    // The newest protocol version, which has every feature; 1.0 has none of
    // those the manager asks about.
    static uint8_t newest() { return _zyr::proto::ZyrpProtocolVersion::toVersionWithNumber(3, 1); }
    static uint8_t oldest() { return _zyr::proto::ZyrpProtocolVersion::toVersionWithNumber(1, 0); }

    ResponderManagerRig() { v.getDestination = tmp.path(); }

    // Binds and sets up over the options in v, taking the recording events.
    void setUpManager(uint8_t version = newest(), bool acceptingSide = false) {
        parts.session.setNegotiatedProtocolVersion(version);
        setUp(manager, acceptingSide);
        manager.setEventListener(&events);
    }
    // Binds a further manager to the same session and sets it up over v.
    void setUp(ZyrdtrManager& other, bool acceptingSide = false, bool loopback = false) {
        driver = parts.makeDriver(acceptingSide, loopback);
        other.bind(&session);
        other.setup(driver.get(), node, nullptr);
    }

    // Hands over the always-present three and the optional ones asked for.
    void setStates(bool digest, bool deleting, bool supplier) { setStates(manager, m, digest, deleting, supplier); }
    static void setStates(ZyrdtrManager& target, ResponderModules& modules, bool digest, bool deleting, bool supplier) {
        target.setDataChunkReceiverState(&modules.receiver);
        target.setDataChunkWriterState(&modules.writer);
        target.setFileResponderState(&modules.responder);
        if (digest) target.setFileDigestCalculatorState(&modules.digest);
        if (deleting) {
            target.setFileFinderState(&modules.finder);
            target.setFileSyncRequesterState(&modules.requester);
            target.setFileSyncDeleterState(&modules.deleter);
        }
        if (supplier) target.setSourceSupplierState(&modules.supplier);
    }

    void finish(uint8_t number, ResponderModules::State& state, uint8_t result = 127) {
        manager.onModuleFinished(number, result, state);
    }

    zyrtest::TempDir tmp;
    zyrdttest::DriverParts parts;
    zyrdttest::FakeTransferHandler::Values& v = parts.handler.values;
    _zyr::node::ZyrnProperties node;
    std::unique_ptr<_zyr::driver::transfer::session::ZyrdtSessionDriver> driver;
    FakeSessionResponder session;
    RecordingTransferEvents events;
    ResponderModules m;
    ZyrdtrManager manager;
};

}  // namespace transfertest
