#include "engine/transfer/ZyrdtResponder_.h"

#include <new>

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/transfer/ZyrdtFacadeModules.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunkDigester.h"
#include "engine/transfer/responder/offers/ZyrdtrFileDigestCalculator.h"
#include "engine/transfer/responder/destination/ZyrdtrFileFinder.h"
#include "engine/transfer/responder/mirroring/ZyrdtrFileSyncDeleter.h"
#include "engine/transfer/responder/mirroring/ZyrdtrFileSyncRequester.h"
#include "engine/transfer/responder/ZyrdtrSourceSupplier.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer {

ZyrdtResponder_::ZyrdtResponder_(std::unique_ptr<ZyrdtSessionDriver> sessionDriver)
    : ZyrdtResponderCallbacks(nullptr),
      _sessionDriver(std::move(sessionDriver)),
      _sessionResponder(checkedNotNull(_sessionDriver.get(), CLAZZ_, __LINE__)->getResponder()) {}

ZyrdtResponder_::~ZyrdtResponder_() {
    // No module thread may outlive the adapter or the driver it reaches.
    _stopAndJoinAll();
    _fileDigestCalculator.reset();
    _fileFinder.reset();
    _fileSyncRequester.reset();
    _fileSyncDeleter.reset();
    _sourceSupplier.reset();
    _sessionResponder.reset();
    _sessionDriver.reset();
}

std::unique_ptr<ZyrdtResponder_> ZyrdtResponder_::load(std::unique_ptr<ZyrdtSessionDriver> sessionDriver,
                                                       const _zyr::node::ZyrnProperties& properties,
                                                       const VuriStringConverter* converter) {
    return loadFacade<ZyrdtResponder_>(std::move(sessionDriver), properties, converter);
}

void ZyrdtResponder_::_setup(const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    ZyrpSessionResponder_& responder = _checkResponder(__LINE__);
    _manager.bind(&responder);
    _manager.setup(_sessionDriver.get(), properties, converter);
    _wireFixedModules();
    _decideOptionalModules();
    _wireOptionalModules();
    _setupModules();
}

void ZyrdtResponder_::_attachToSession() {
    _checkResponder(__LINE__).setSessionDriver(this);
}

void ZyrdtResponder_::_wireFixedModules() {
    ZyrpSessionResponder_* responder = _sessionResponder.get();

    _manager.setDataChunkReceiverState(&_dataChunkReceiver.getState());
    _dataChunkReceiver.setSessionResponder(responder);
    _dataChunkReceiver.setManager(&_manager);

    _manager.setDataChunkWriterState(&_dataChunkWriter.getState());
    _dataChunkWriter.setSessionResponder(responder);
    _dataChunkWriter.setManager(&_manager);
    _dataChunkWriter.setDataChunkQueueOnPreviousStage(&_dataChunkReceiver.getDataChunkQueue(),
                                                      &_dataChunkReceiver.getState());

    _manager.setFileResponderState(&_fileResponder.getState());
    _fileResponder.setSessionResponder(responder);
    _fileResponder.setManager(&_manager);
    _fileRecords = std::make_unique<responder::ZyrdtrFileResponderRecords>(_manager);
    _fileResponder.setFiles(_fileRecords.get());
}

void ZyrdtResponder_::_decideOptionalModules() {
    if (_manager.usesFileDigestCalculator())
        _fileDigestCalculator = _zyr::proto::msg::createOwned<responder::ZyrdtrFileDigestCalculator>(CLAZZ_, __LINE__);
    if (_manager.usesMirroring()) {
        _fileFinder = _zyr::proto::msg::createOwned<responder::ZyrdtrFileFinder>(CLAZZ_, __LINE__);
        _fileSyncRequester = _zyr::proto::msg::createOwned<responder::ZyrdtrFileSyncRequester>(CLAZZ_, __LINE__);
        _fileSyncDeleter = _zyr::proto::msg::createOwned<responder::ZyrdtrFileSyncDeleter>(CLAZZ_, __LINE__);
    }
    if (!_sessionDriver->isSourceSupplyFinished()) {
        _sourceSupplier = _zyr::proto::msg::createOwned<responder::ZyrdtrSourceSupplier>(CLAZZ_, __LINE__);
    }
}

void ZyrdtResponder_::_wireOptionalModules() {
    ZyrpSessionResponder_* responder = _sessionResponder.get();
    if (_fileDigestCalculator != nullptr) {
        _manager.setFileDigestCalculatorState(&_fileDigestCalculator->getState());
        _fileDigestCalculator->setManager(&_manager);
        _fileDigestCalculator->setFileResponder(&_fileResponder);
    }
    if (_fileFinder != nullptr) {
        _manager.setFileFinderState(&_fileFinder->getState());
        _fileFinder->setManager(&_manager);
        _fileFinder->setFileQueueOnWaiting(&_fileSyncRequester->getFilesQueueOnWaiting());

        _manager.setFileSyncRequesterState(&_fileSyncRequester->getState());
        _fileSyncRequester->setSessionResponder(responder);
        _fileSyncRequester->setManager(&_manager);
        _fileSyncRequester->setFinderState(&_fileFinder->getState());

        _manager.setFileSyncDeleterState(&_fileSyncDeleter->getState());
        _fileSyncDeleter->setSessionResponder(responder);
        _fileSyncDeleter->setManager(&_manager);
        _fileSyncDeleter->setRequesterState(&_fileSyncRequester->getState());
    }
    if (_sourceSupplier != nullptr) {
        // Setting the manager also gives it the supplier's state.
        _sourceSupplier->setManager(&_manager);
        _sourceSupplier->setSessionResponder(responder);
        _sourceSupplier->setSessionDriver(_sessionDriver.get());
        if (_fileFinder != nullptr) _fileFinder->setStateOnSourceSupplier(&_sourceSupplier->getState());
    }
}

void ZyrdtResponder_::_setupModules() {
    _fileResponder.setup();
    if (_fileDigestCalculator != nullptr) _fileDigestCalculator->setup();
    if (_fileFinder != nullptr) {
        _fileFinder->setup();
        _fileSyncRequester->setup();
        _fileSyncDeleter->setup();
    }
    if (_sourceSupplier != nullptr) _sourceSupplier->setup();
    _dataChunkReceiver.setup();
    _dataChunkWriter.setup();
}

void ZyrdtResponder_::start() {
    _dataChunkWriter.start();
    if (_sourceSupplier != nullptr) _sourceSupplier->start();
    if (_fileFinder != nullptr) {
        _fileSyncDeleter->start();
        _fileSyncRequester->start();
        _fileFinder->start();
    }
    if (_fileDigestCalculator != nullptr) _fileDigestCalculator->start();
    _fileResponder.start();
}

bool ZyrdtResponder_::abort(uint16_t reason, bool immediately) {
    if (immediately && _sessionResponder != nullptr) _sessionResponder->setSignalImmediately();
    return _manager.abort(reason);
}

void ZyrdtResponder_::unload() {
    _manager.notifyUnloading();
    stopAndJoin(_fileResponder);
    if (_fileDigestCalculator != nullptr) stopAndJoin(*_fileDigestCalculator);
    if (_fileFinder != nullptr) {
        stopAndJoin(*_fileFinder);
        stopAndJoin(*_fileSyncRequester);
        stopAndJoin(*_fileSyncDeleter);
    }
    if (_sourceSupplier != nullptr) stopAndJoin(*_sourceSupplier);
    // The digest stage in front of the writer ends with it: once unloading
    // began, it would otherwise wait for a load that never comes until the
    // facade goes.
    if (_dataChunkWriter.getDigester() != nullptr) stopAndJoin(*_dataChunkWriter.getDigester());
    stopAndJoin(_dataChunkWriter);
    _manager.notifyUnloaded();
}

void ZyrdtResponder_::_stopAndJoinAll() noexcept {
    stopAndJoinAll({&_fileResponder, _fileDigestCalculator.get(), _fileFinder.get(), _fileSyncRequester.get(),
                    _fileSyncDeleter.get(), _sourceSupplier.get(), _dataChunkWriter.getDigester(), &_dataChunkWriter});
}

bool ZyrdtResponder_::isPerforming() const {
    const ZyrpSessionResponder_& responder = _checkResponder(__LINE__);
    return !(responder.isNotAnyMoreRequestesPerformed() && responder.isNotAnyMoreNotificationArizes());
}

void ZyrdtResponder_::waitWhilePerforming(uint32_t microseconds) const {
    _checkResponder(__LINE__).waitWhileWorking(microseconds);
}

uint16_t ZyrdtResponder_::getErrorCode() const {
    return _manager.getReason();
}

bool ZyrdtResponder_::isUsingDataChunkIntegrity() const {
    return _dataChunkWriter.isUsingDataChunkIntegrity();
}

bool ZyrdtResponder_::isUsingFileIntegrity() const {
    return _dataChunkWriter.isUsingFileIntegrity();
}

void ZyrdtResponder_::onPrePrivilegeSeparationReverting() {
    _manager.onPrePrivilegeSeparationReverting();
}

void ZyrdtResponder_::queryStatistics(ZyrdtResponderStatistics& statistics) {
    _queryStatistics(statistics);
    ZyrdtResponderStatistics::Files& files = statistics.getFiles();
    files.finReceived = _manager.getNumberOfFilesFinReceived();
    files.writeFinished = _manager.getNumberOfFilesWriteFinished();
    files.completed = _manager.getNumberOfFilesCompleted();
    files.directoriesInCompleted = _manager.getNumberOfDirectoriesInFilesCompleted();
    files.regularInCompleted = _manager.getNumberOfRegularFilesCompleted();
    files.directoriesMade = _manager.getNumberOfDirectoriesMade();
    files.rejected = _manager.getNumberOfFilesRejected();
    files.error = _manager.getNumberOfFilesError();
    files.payloadBytes = _manager.getNumberOfPayloadBytes();
    _fileResponder.query(statistics.getFileResponderStatistics());
    if (_fileFinder != nullptr) {
        _fileFinder->query(statistics.getFileFinderStatistics());
        _fileSyncDeleter->query(statistics.getFileSyncDeleterStatistics());
        _fileSyncRequester->query(statistics.getFileSyncRequesterStatistics());
    }
    if (_fileDigestCalculator != nullptr) _fileDigestCalculator->query(statistics.getFileDigestCalculatorStatistics());
    _dataChunkReceiver.query(statistics.getDataChunkReceiverStatistics());
    _dataChunkWriter.query(statistics.getDataChunkWriterStatistics());
}

void ZyrdtResponder_::setEventListener(responder::ZyrdtrEventListener* listener) {
    _manager.setEventListener(listener);
}

void ZyrdtResponder_::setOutputListener(responder::ZyrdrTransferOutputListener* listener) {
    _manager.setOutputListener(listener);
}

void ZyrdtResponder_::setOverwriteConfirmationEventHandler(
    interaction::ZyrdtOverwriteConfirmationEventHandler* handler) {
    _manager.setOverwriteConfirmationEventHandler(handler);
}

// The file responder read its options when it was set up, before the
// handlers are given.
void ZyrdtResponder_::setFileFilterEventHandler(interaction::VuriTransferFileFilterEventHandler* handler) {
    _manager.setFileFilterEventHandler(handler);
    _fileResponder.onFileFilterHandlerChanged();
}

void ZyrdtResponder_::setLocalCopyWindow(std::shared_ptr<ZyrdtLocalCopyWindow> window) {
    _dataChunkWriter.setLocalCopyWindow(std::move(window));
}

ZyrdtResponder_::ZyrpSessionResponder_& ZyrdtResponder_::_checkResponder(int line) const {
    if (_sessionResponder == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, line);
    return *_sessionResponder;
}

}  // namespace _zyr::driver::transfer
