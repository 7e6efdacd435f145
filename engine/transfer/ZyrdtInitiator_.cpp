#include "engine/transfer/ZyrdtInitiator_.h"

#include <new>

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/transfer/ZyrdtFacadeModules.h"
#include "engine/transfer/ZyrdtResponder_.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileDigestCalculator.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileSyncResponder.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer {

ZyrdtInitiator_::ZyrdtInitiator_(std::unique_ptr<ZyrdtSessionDriver> sessionDriver)
    : VuriInitiator(nullptr),
      _sessionDriver(std::move(sessionDriver)),
      _sessionInitiator(checkedNotNull(_sessionDriver.get(), CLAZZ_, __LINE__)->getInitiator()) {}

ZyrdtInitiator_::~ZyrdtInitiator_() {
    // No module thread may outlive the adapter or the driver it reaches.
    _stopAndJoinAll();
    _fileDigestCalculator.reset();
    _fileSyncResponder.reset();
    _sessionInitiator.reset();
    _sessionDriver.reset();
}

std::unique_ptr<ZyrdtInitiator_> ZyrdtInitiator_::load(std::unique_ptr<ZyrdtSessionDriver> sessionDriver,
                                                       const _zyr::node::ZyrnProperties& properties,
                                                       const VuriStringConverter* converter) {
    return loadFacade<ZyrdtInitiator_>(std::move(sessionDriver), properties, converter);
}

void ZyrdtInitiator_::_setup(const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    ZyrpSessionInitiator_& initiator = _checkInitiator(__LINE__);
    _manager.bind(&initiator);
    _manager.setup(_sessionDriver.get(), properties, converter);
    _decideOptionalModules();
    _wireFixedModules();
    _wireOptionalModules();
    _setupModules();
}

void ZyrdtInitiator_::_attachToSession() {
    _checkInitiator(__LINE__).setSessionDriver(this);
}

void ZyrdtInitiator_::_decideOptionalModules() {
    if (_manager.usesFileDigestCalculator())
        _fileDigestCalculator = _zyr::proto::msg::createOwned<initiator::ZyrdtiFileDigestCalculator>(CLAZZ_, __LINE__);
    if (_manager.usesMirroring())
        _fileSyncResponder = _zyr::proto::msg::createOwned<initiator::ZyrdtiFileSyncResponder>(CLAZZ_, __LINE__);
}

void ZyrdtInitiator_::_wireFixedModules() {
    ZyrpSessionInitiator_* initiator = _sessionInitiator.get();

    _manager.setDataChunkGeneratorState(&_dataChunkGenerator.getState());
    _dataChunkGenerator.setSessionInitiator(initiator);
    _dataChunkGenerator.setManager(&_manager);
    _dataChunkGenerator.setFileQueueOnAccepted(&_fileRequester.getFileQueueOnAccepted(), &_fileRequester.getState());

    _manager.setDataChunkSupplierState(&_dataChunkSupplier.getState());
    _dataChunkSupplier.setSessionInitiator(initiator);
    _dataChunkSupplier.setManager(&_manager);
    _dataChunkSupplier.setDataChunkQueueOnPrevisouStage(&_dataChunkGenerator.getDataChunkQueue(),
                                                        &_dataChunkGenerator.getState());
    _dataChunkGenerator.setSupplierState(&_dataChunkSupplier.getState());

    _manager.setFileFinderState(&_fileFinder.getState());
    _fileFinder.setManager(&_manager);
    _fileFinder.setFileQueueOnWaiting(&_fileRequester.getFileQueueOnWaiting());

    _manager.setFileRequesterState(&_fileRequester.getState());
    _fileRequester.setSessionInitiator(initiator);
    _fileRequester.setManager(&_manager);
    _fileRequester.setFinderState(&_fileFinder.getState());
}

void ZyrdtInitiator_::_wireOptionalModules() {
    if (_fileDigestCalculator != nullptr) {
        _manager.setFileDigestCalculatorState(&_fileDigestCalculator->getState());
        _fileDigestCalculator->setManager(&_manager);
        _fileDigestCalculator->setFileRequester(&_fileRequester);
    }
    if (_fileSyncResponder != nullptr) {
        _manager.setFileSyncResponderState(&_fileSyncResponder->getState());
        _fileSyncResponder->setSessionInitiator(_sessionInitiator.get());
        _fileSyncResponder->setManager(&_manager);
    }
}

void ZyrdtInitiator_::_setupModules() {
    _fileFinder.setup();
    _fileRequester.setup();
    if (_fileDigestCalculator != nullptr) _fileDigestCalculator->setup();
    if (_fileSyncResponder != nullptr) _fileSyncResponder->setup();
    _dataChunkGenerator.setup();
    if (!_manager.isSkipSupplier()) _dataChunkSupplier.setup();
}

void ZyrdtInitiator_::start() {
    if (!_manager.isSkipSupplier()) _dataChunkSupplier.start();
    _dataChunkGenerator.start();
    if (_fileSyncResponder != nullptr) _fileSyncResponder->start();
    if (_fileDigestCalculator != nullptr) _fileDigestCalculator->start();
    _fileRequester.start();
    _fileFinder.start();
}

bool ZyrdtInitiator_::abort(uint16_t reason, bool immediately) {
    if (immediately && _sessionInitiator != nullptr) _sessionInitiator->setSignalImmediately();
    return _manager.abort(reason);
}

void ZyrdtInitiator_::unload() {
    _manager.notifyUnloading();
    stopAndJoin(_fileFinder);
    stopAndJoin(_fileRequester);
    if (_fileDigestCalculator != nullptr) stopAndJoin(*_fileDigestCalculator);
    if (_fileSyncResponder != nullptr) stopAndJoin(*_fileSyncResponder);
    stopAndJoin(_dataChunkGenerator);
    if (!_manager.isSkipSupplier()) stopAndJoin(_dataChunkSupplier);
    _manager.notifyUnloaded();
}

void ZyrdtInitiator_::_stopAndJoinAll() noexcept {
    stopAndJoinAll({&_fileFinder, &_fileRequester, _fileDigestCalculator.get(), _fileSyncResponder.get(),
                    &_dataChunkGenerator, &_dataChunkSupplier});
}

bool ZyrdtInitiator_::isPerforming() const {
    const ZyrpSessionInitiator_& initiator = _checkInitiator(__LINE__);
    return !(initiator.isNotAnyMoreRequestesPerformed() && initiator.isNotAnyMoreNotificationArizes());
}

void ZyrdtInitiator_::waitWhilePerforming(uint32_t microseconds) const {
    _checkInitiator(__LINE__).waitWhileWorking(microseconds);
}

uint16_t ZyrdtInitiator_::getErrorCode() const {
    return _manager.getReason();
}

bool ZyrdtInitiator_::isUsingDataChunkIntegrity() const {
    return _dataChunkGenerator.isUsingDataChunkIntegrity();
}

bool ZyrdtInitiator_::isUsingFileIntegrity() const {
    return _dataChunkGenerator.isUsingFileIntegrity();
}

void ZyrdtInitiator_::queryStatistis(ZyrdtInitiatorStatistics& statistics) {
    _queryStatistics(statistics);
    ZyrdtInitiatorStatistics::Files& files = statistics.getFiles();
    files.completed = _manager.getNumberOfFilesCompleted();
    files.directoriesInCompleted = _manager.getNumberOfDirectoriesInFilesCompleted();
    files.regularInCompleted = _manager.getNumberOfRegularFilesCompleted();
    files.directoriesMade = _manager.getNumberOfDirectoriesMade();
    files.rejected = _manager.getNumberOfFilesRejected();
    files.error = _manager.getNumberOfFilesError();
    files.payloadBytes = _manager.getNumberOfPayloadBytes();
    _fileFinder.query(statistics.getFileFinderStatistics());
    _fileRequester.query(statistics.getFileRequesterStatistics());
    if (_fileDigestCalculator != nullptr) _fileDigestCalculator->query(statistics.getFileDigestCalculatorStatistics());
    if (_fileSyncResponder != nullptr) _fileSyncResponder->query(statistics.getFileSyncResponderStatistics());
    _dataChunkGenerator.query(statistics.getDataChunkGeneratorStatistics());
    _dataChunkSupplier.query(statistics.getDataChunkSupplierStatistics());
}

void ZyrdtInitiator_::setEventListener(initiator::ZyrdtiEventListener* listener) {
    _manager.setEventListener(listener);
}

void ZyrdtInitiator_::setOutputListener(initiator::ZyrdiTransferOutputListener* listener) {
    _manager.setOutputListener(listener);
}

void ZyrdtInitiator_::setOverwriteConfirmationEventHandler(
    interaction::ZyrdtOverwriteConfirmationEventHandler* handler) {
    _manager.setOverwriteConfirmationEventHandler(handler);
}

void ZyrdtInitiator_::setFileFilterEventHandler(interaction::VuriTransferFileFilterEventHandler* handler) {
    _manager.setFileFilterEventHandler(handler);
}

void ZyrdtInitiator_::setLocalCopyWindow(std::shared_ptr<ZyrdtLocalCopyWindow> window) {
    _dataChunkGenerator.setLocalCopyWindow(std::move(window));
}

void ZyrdtInitiator_::pairLocally(ZyrdtResponder_& receiving) {
    // A half that digests files serialises its threads with one lock held
    // across its offers and answers: an answer given on the other half's
    // thread, or at once within the offer, would wait for it. Such a copy
    // keeps the session between its halves.
    if (hasFileDigestCalculator() || receiving.hasFileDigestCalculator()) return;
    ZyrpSessionInitiator_& sending = _checkInitiator(__LINE__);
    session::ZyrpSessionResponder_& answering = receiving.localAdapter();
    sending.pairLocally(&answering);
    answering.pairLocally(&sending);
}

bool ZyrdtInitiator_::isSourceAppendable() const {
    return _manager.isSourceAppendable();
}

void ZyrdtInitiator_::addSource(const std::string& path) {
    _fileFinder.addSource(path);
}

void ZyrdtInitiator_::finishAddingSource() {
    _fileFinder.finishAddingSource();
}

ZyrdtInitiator_::ZyrpSessionInitiator_& ZyrdtInitiator_::_checkInitiator(int line) const {
    if (_sessionInitiator == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, line);
    return *_sessionInitiator;
}

}  // namespace _zyr::driver::transfer
