#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/transfer/ZyrdtResponderCallbacks.h"
#include "engine/transfer/statistics/ZyrdtResponderStatistics.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunkReceiver.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunkWriter.h"
#include "engine/transfer/responder/offers/ZyrdtrFileResponder.h"
#include "engine/transfer/responder/offers/ZyrdtrFileResponderRecords.h"
#include "engine/transfer/responder/ZyrdtrManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace sefo::io {
class SefoFileAttributes;
}

namespace _zyr::driver::transfer {

class ZyrdtLocalCopyWindow;

namespace interaction {
class ZyrdtOverwriteConfirmationEventHandler;
class VuriTransferFileFilterEventHandler;
}  // namespace interaction

namespace responder {
class ZyrdrTransferOutputListener;
class ZyrdtrDirectory;
class ZyrdtrEventListener;
class ZyrdtrFile;
class ZyrdtrFileDigestCalculator;
class ZyrdtrFileFinder;
class ZyrdtrFileSyncDeleter;
class ZyrdtrFileSyncRequester;
class ZyrdtrSourceSupplier;
}  // namespace responder

namespace session {
class ZyrdtSessionDriver;
class ZyrpSessionResponder_;
}  // namespace session

// The receiving half of a transfer as its endpoint and its session adapter
// see it. It owns the half: the manager, the worker modules (the digest
// calculator, the three mirroring modules and the source supplier only when
// the options need them), the session driver and the receiving side's
// session adapter. Unlike the sending side's facade it does real work in
// its callbacks: each offered file becomes a receiving file record with its
// destination path, each directory element a directory record, each DATA
// CHUNK a chunk record handed to the receiver.
//
// The callbacks run on the session's threads; the peer can speak before
// this side has finished loading, so most of them first wait (at most 3 s)
// while the manager is being loaded; once the side has ended they wait for
// nothing, as it is never loaded again. The facade keeps no lock: the module set is
// fixed before it registers, and the manager and the modules guard their
// own data.
class ZyrdtResponder_ : public ZyrdtResponderCallbacks {
public:
    using ZyrdtSessionDriver = session::ZyrdtSessionDriver;
    using ZyrpSessionResponder_ = session::ZyrpSessionResponder_;

    static constexpr const char* CLAZZ_ = "_zyr::driver::VuriResponder";

    // A new facade over the driver, set up and loaded. Set-up failures pass
    // through.
    static std::unique_ptr<ZyrdtResponder_> load(std::unique_ptr<ZyrdtSessionDriver> sessionDriver,
                                                 const _zyr::node::ZyrnProperties& properties,
                                                 const VuriStringConverter* converter);

    // Takes the driver over and the receiving side's adapter from it; a null
    // driver throws SefoNullPointerException.
    explicit ZyrdtResponder_(std::unique_ptr<ZyrdtSessionDriver> sessionDriver);
    ~ZyrdtResponder_() override;

    // The endpoint's set-up. Listeners and handlers are not owned.
    void setEventListener(responder::ZyrdtrEventListener* listener);
    void setOutputListener(responder::ZyrdrTransferOutputListener* listener);
    void setOverwriteConfirmationEventHandler(interaction::ZyrdtOverwriteConfirmationEventHandler* handler);
    void setFileFilterEventHandler(interaction::VuriTransferFileFilterEventHandler* handler);
    // A local copy's bound on the bytes the sending half reads ahead: the
    // writer gives back what it is done with; before start.
    void setLocalCopyWindow(std::shared_ptr<ZyrdtLocalCopyWindow> window);
    // The session adapter a local copy's sending half pairs with.
    ZyrpSessionResponder_& localAdapter() const { return _checkResponder(__LINE__); }

    void start() override;
    bool abort(uint16_t reason, bool immediately) override;
    void unload() override;
    bool isPerforming() const override;
    void waitWhilePerforming(uint32_t microseconds) const override;
    uint16_t getErrorCode() const override;
    bool isUsingDataChunkIntegrity() const;
    bool isUsingFileIntegrity() const;
    void onPrePrivilegeSeparationReverting();
    void queryStatistics(ZyrdtResponderStatistics& statistics);

    // The session's callbacks.
    void completeRequest(bool fin) override;
    void completeFileResponse(uint32_t) override {}
    void completeFileSyncRequest(uint32_t) override {}
    void completeReset(uint16_t reason) override;
    void failRequest(bool) override {}
    void failFileResponse(uint32_t) override {}
    void failFileSyncRequest(uint32_t) override {}
    void failReset(uint16_t reason) override;
    void notifySignal(bool reset, uint16_t reason) override;
    void notifyRequest(bool fin) override;
    void notifyRequestModuleFinished(uint8_t moduleNumber) override;
    void notifyFileRequest(uint32_t sequence, uint32_t sourceIndex, bool preConfirm, bool confirm, bool abort,
                           char separator, uint16_t pathLength, const char* path, uint16_t linkLength, const char* link,
                           bool isFile, bool isDirectory, bool isLink, bool asDevice, bool asSpecial, bool isPath,
                           bool isRelative, uint8_t digestAlgorithm, uint16_t digestLength, const uint8_t* digest,
                           uint64_t fileLength, uint8_t attributesType, uint16_t attributesLength,
                           const uint8_t* attributes, bool hasLastModified, int64_t lastModified, bool resumeRequested,
                           std::vector<responder::ZyrdtrDirectory*>& directories, bool directoryEnter,
                           bool directoryExit, bool includesSourceDirectoryName, uint16_t abortReason) override;
    void notifyDirectoryRequest(bool ifMade, bool always, uint8_t attributesType, uint16_t attributesLength,
                                const uint8_t* attributes, uint16_t pathLength, const char* path,
                                bool includesSourceDirectoryName) override;
    void notifyDataChunk(uint32_t sequence, uint8_t* receiveBuffer, uint64_t offset, uint32_t length,
                         uint32_t alignedLength, uint8_t* data, uint32_t sourceInfoSize, uint8_t digestAlgorithm,
                         uint16_t digestLength, uint8_t* digest, bool fin, uint64_t finFileSize,
                         uint8_t finDigestAlgorithm, uint16_t finDigestLength, const uint8_t* finDigest,
                         bool fileOperation, bool held) override;
    void releaseHeldDataChunks() override;
    void notifyFileSyncResponse(uint32_t sequence, uint16_t errorReason) override;
    void notifyHeaderBlockSize(uint32_t size) override;
    void notifyTransportIntoUnavailable() override;

    // Whether the options gave the half the optional modules.
    bool hasFileDigestCalculator() const { return _fileDigestCalculator != nullptr; }
    bool hasMirroring() const { return _fileFinder != nullptr; }
    bool hasSourceSupplier() const { return _sourceSupplier != nullptr; }
    // How many of the session's notifications have waited so far for the
    // side to be loaded.
    unsigned getLoadWaitSteps() const { return _loadWaitSteps.load(); }

    // The first path element cut off: a/b/c gives b/c, /a/b gives a/b, a
    // single element the empty string.
    static std::string _cutFirstDir(const std::string& path);

private:
    template <class Facade>
    friend std::unique_ptr<Facade> loadFacade(std::unique_ptr<session::ZyrdtSessionDriver> sessionDriver,
                                              const _zyr::node::ZyrnProperties& properties,
                                              const VuriStringConverter* converter);
    void _setup(const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    void _wireFixedModules();
    void _decideOptionalModules();
    void _wireOptionalModules();
    void _setupModules();
    void _attachToSession();
    void _stopAndJoinAll() noexcept;
    ZyrpSessionResponder_& _checkResponder(int line) const;
    bool _isLoaded() const { return _manager.isLoaded(); }
    // Waits up to 3 s while the side is being loaded, then goes on either
    // way; a side that has ended is not waited for.
    void _waitForLoaded() const;
    // enteredBefore: the entry of the source folder that the sending side
    // asks to resume (see ZyrdtrManager::isSourceFolderTheDestination).
    bool _cutsSourceDirectoryName(bool includesSourceDirectoryName, const std::string& relative,
                                  bool enteredBefore) const;
    std::string _targetPath(const std::string& normalised, bool isFile, bool isLink, bool isPath) const;
    // The steps of a FILE REQUEST's file element, in their order: its name
    // relative to the destination, then its offer (the pre-confirmation),
    // its confirmation or its abort.
    struct FileElement;
    std::string _offeredName(const char* path, uint16_t pathLength, bool includesSourceDirectoryName,
                             bool enteredBefore) const;
    void _preConfirmFile(FileElement& element);
    // Loads the offered attributes: a device or special file whose
    // attributes lack its mode and device numbers throws; one offered
    // without attributes is taken as a plain file.
    static void _loadOfferedAttributes(FileElement& element, sefo::io::SefoFileAttributes& loaded);
    static bool _refusesOfferedName(const FileElement& element);
    // Gives the file record its path and what it is to become; false when
    // that failed the file (answered) or the transfer.
    bool _placeOfferedFile(responder::ZyrdtrFile& file, const FileElement& element, const std::string& target,
                           const sefo::io::SefoFileAttributes& loaded);
    void _setCounterFileStat(responder::ZyrdtrFile& file, const sefo::io::SefoFileAttributes& loaded,
                             uint64_t fileLength);
    // Answers the offer with the reason that refuses it.
    void _refuseOffer(uint32_t sequence, uint16_t reason);
    void _confirmFile(const FileElement& element, const std::vector<responder::ZyrdtrDirectory*>& directories);
    void _abortFile(uint32_t sequence, uint16_t abortReason);

    responder::ZyrdtrManager _manager;
    responder::ZyrdtrFileResponder _fileResponder;
    // The file responder's view of the records and the destination; made once
    // the manager knows its destination.
    std::unique_ptr<responder::ZyrdtrFileResponderRecords> _fileRecords;
    std::unique_ptr<responder::ZyrdtrFileDigestCalculator> _fileDigestCalculator;
    std::unique_ptr<responder::ZyrdtrFileFinder> _fileFinder;
    std::unique_ptr<responder::ZyrdtrFileSyncRequester> _fileSyncRequester;
    std::unique_ptr<responder::ZyrdtrFileSyncDeleter> _fileSyncDeleter;
    std::unique_ptr<responder::ZyrdtrSourceSupplier> _sourceSupplier;
    responder::ZyrdtrDataChunkReceiver _dataChunkReceiver;
    responder::ZyrdtrDataChunkWriter _dataChunkWriter;
    std::unique_ptr<ZyrdtSessionDriver> _sessionDriver;
    std::unique_ptr<ZyrpSessionResponder_> _sessionResponder;
    mutable std::atomic<unsigned> _loadWaitSteps{0};
};

}  // namespace _zyr::driver::transfer
