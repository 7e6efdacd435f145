#pragma once
// A receiving-side manager set up over a fake session: a session responder
// that counts what the manager asks of it and an event listener that records
// the transfer's own events in order.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/ZyrnProperties.h"
#include "engine/protocol/security/ZyrpProtocolVersion.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/responder/ZyrdtrEventListenerImpl.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/session/ZyrpSessionResponder_.h"
#include "engine/transfer/session/tests/ZyrdtFakeTransferHandler.h"
#include "engine/transfer/tests/CountingSessionAdapter.h"
#include "engine/transfer/tests/TransferLogCapture.h"
#include "testsupport/TempDir.h"

namespace transfertest {

// The receiving side's adapter, counting also the pause requests.
class FakeSessionResponder : public CountingSessionAdapter<_zyr::driver::transfer::session::ZyrpSessionResponder_> {
public:
    std::vector<bool> pauses;

    bool requestPause(bool pause) override {
        pauses.push_back(pause);
        return true;
    }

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
    void setUp(ZyrdtrManager& other, bool acceptingSide = false) {
        driver = parts.makeDriver(acceptingSide);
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
