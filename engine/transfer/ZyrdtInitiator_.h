#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/driver/VuriInitiator.h"
#include "engine/transfer/statistics/ZyrdtInitiatorStatistics.h"
#include "engine/transfer/initiator/sources/ZyrdiFileFinder.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkGenerator.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkSupplier.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileRequester.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::transfer {

class ZyrdtResponder_;

class ZyrdtLocalCopyWindow;

namespace interaction {
class ZyrdtOverwriteConfirmationEventHandler;
class VuriTransferFileFilterEventHandler;
}  // namespace interaction

namespace initiator {
class ZyrdiTransferOutputListener;
class ZyrdtiEventListener;
class ZyrdtiFileDigestCalculator;
class ZyrdtiFileSyncResponder;
}  // namespace initiator

namespace session {
class ZyrdtSessionDriver;
class ZyrpSessionInitiator_;
}  // namespace session

// The sending half of a transfer as its endpoint and its session adapter
// see it. It owns the half: the manager, the six worker modules (the digest
// calculator and the sync responder only when the options need them), the
// session driver and the sending side's session adapter. Loading wires the
// modules into the pipeline finder, requester, generator, supplier, each
// watching the state of the one before; start runs the consumers before
// their producers, unload stops and joins every thread.
//
// The session adapter calls the callbacks below from the session's
// threads once load has registered the facade with it; most of them act
// only while the manager is loaded. The facade keeps no lock: the module
// set is fixed before it registers, and the manager and the modules guard
// their own data.
class ZyrdtInitiator_ : public VuriInitiator {
public:
    using ZyrdtSessionDriver = session::ZyrdtSessionDriver;
    using ZyrpSessionInitiator_ = session::ZyrpSessionInitiator_;

    static constexpr const char* CLAZZ_ = "_zyr::driver::VuriInitiator";

    // A new facade over the driver, set up and loaded. Set-up failures pass
    // through.
    static std::unique_ptr<ZyrdtInitiator_> load(std::unique_ptr<ZyrdtSessionDriver> sessionDriver,
                                                 const _zyr::node::ZyrnProperties& properties,
                                                 const VuriStringConverter* converter);

    // Takes the driver over and the sending side's adapter from it; a null
    // driver throws SefoNullPointerException.
    explicit ZyrdtInitiator_(std::unique_ptr<ZyrdtSessionDriver> sessionDriver);
    ~ZyrdtInitiator_() override;

    // The endpoint's set-up. Listeners and handlers are not owned.
    void setEventListener(initiator::ZyrdtiEventListener* listener);
    void setOutputListener(initiator::ZyrdiTransferOutputListener* listener);
    void setOverwriteConfirmationEventHandler(interaction::ZyrdtOverwriteConfirmationEventHandler* handler);
    void setFileFilterEventHandler(interaction::VuriTransferFileFilterEventHandler* handler);
    // A local copy's bound on the bytes read ahead of the receiving half;
    // before start.
    void setLocalCopyWindow(std::shared_ptr<ZyrdtLocalCopyWindow> window);
    // A local copy: the receiving half takes this half's offers and
    // confirmations as they are made, and this half its answers and
    // mirroring queries, with no message between them; aborts and data still
    // go through the sessions. Nothing is paired where either half digests.
    void pairLocally(ZyrdtResponder_& receiving);
    bool isSourceAppendable() const;
    void addSource(const std::string& path);
    void finishAddingSource();

    void start() override;
    bool abort(uint16_t reason, bool immediately) override;
    void unload() override;
    // Until the adapter has performed its last request and expects no
    // further notification. Without an adapter SefoIllegalStateException.
    bool isPerforming() const override;
    void waitWhilePerforming(uint32_t microseconds) const override;
    uint16_t getErrorCode() const override;
    bool isUsingDataChunkIntegrity() const;
    bool isUsingFileIntegrity() const;
    void queryStatistis(ZyrdtInitiatorStatistics& statistics);

    // The session's callbacks.
    void completeRequest(bool fin);
    void completeFileRequest(uint32_t) {}
    void completeFileSyncResponse(uint32_t) {}
    void completeDataChunk(uint32_t sequence, uint64_t position, uint32_t length);
    void completeReset(uint16_t reason);
    void failRequest(bool fin);
    void failFileRequest(uint32_t) {}
    void failFileSyncResponse(uint32_t) {}
    void failDataChunk(uint32_t, uint64_t) {}
    void failReset(uint16_t reason);
    void notifySignal(bool reset, uint16_t reason);
    void notifyRequest(bool fin);
    void notifyRequestModuleFinished(uint8_t moduleNumber);
    void notifyRequestSource(const std::string& path);
    void notifyRequestSourceFinished();
    // Exactly one of acknowledged and error is set, else
    // SefoRuntimeException, loaded or not.
    void notifyFileResponse(uint32_t sequence, bool acknowledged, bool error, bool writeFinished, uint16_t errorReason,
                            uint64_t resumePosition, uint64_t acknowledgeSequence, uint8_t attributesType,
                            uint16_t attributesLength, const uint8_t* attributes, uint16_t deleteReason,
                            uint8_t analysisType, uint16_t analysisLength, const uint8_t* analysis);
    // The path is already in the host's encoding; the separator is not
    // used. Without a sync responder SefoIllegalStateException.
    void notifyFileSyncRequest(uint32_t sequence, char separator, uint16_t pathLength, const char* path,
                               uint16_t abortReason, bool checkResult);
    void notifyHeaderBlockSize(uint32_t size);
    void notifyContentBlockSize(uint32_t size);
    void notifyTransportIntoUnavailable();

    // Whether the options gave the half the optional modules.
    bool hasFileDigestCalculator() const { return _fileDigestCalculator != nullptr; }
    bool hasFileSyncResponder() const { return _fileSyncResponder != nullptr; }

private:
    template <class Facade>
    friend std::unique_ptr<Facade> loadFacade(std::unique_ptr<session::ZyrdtSessionDriver> sessionDriver,
                                              const _zyr::node::ZyrnProperties& properties,
                                              const VuriStringConverter* converter);
    void _setup(const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    void _decideOptionalModules();
    void _wireFixedModules();
    void _wireOptionalModules();
    void _setupModules();
    void _attachToSession();
    void _stopAndJoinAll() noexcept;
    ZyrpSessionInitiator_& _checkInitiator(int line) const;
    bool _isLoaded() const { return _manager.isLoaded(); }

    initiator::ZyrdtiManager _manager;
    initiator::ZyrdiFileFinder _fileFinder;
    initiator::ZyrdtiFileRequester _fileRequester;
    std::unique_ptr<initiator::ZyrdtiFileDigestCalculator> _fileDigestCalculator;
    std::unique_ptr<initiator::ZyrdtiFileSyncResponder> _fileSyncResponder;
    initiator::ZyrdtiDataChunkGenerator _dataChunkGenerator;
    initiator::ZyrdtiDataChunkSupplier _dataChunkSupplier;
    std::unique_ptr<ZyrdtSessionDriver> _sessionDriver;
    std::unique_ptr<ZyrpSessionInitiator_> _sessionInitiator;
};

}  // namespace _zyr::driver::transfer
