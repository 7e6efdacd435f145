// The receiving side's session callbacks: each sent, failed or received
// message of the transfer decoded into calls on the receiving facade.

#include <string>
#include <vector>

#include "engine/operations/halves/VuriHostPath.h"
#include "engine/operations/halves/VuriMessageElements.h"
#include "engine/operations/queues/VuriRequestMessageQueue.h"
#include "engine/protocol/bodies/file/ZyrpStructDirectoryRequestExtensionBody.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpMultipleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileSyncResponseMessage.h"
#include "engine/session/events/ZyrpTxUnitSizeEvent.h"
#include "engine/transfer/ZyrdtResponderCallbacks.h"
#include "engine/transfer/ZyrdtSharedCodes.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"
#include "engine/transfer/session/queues/VuriTransferPreConfirmMessageQueue.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "engine/transfer/session/halves/ZyrpSessionTransferAdapterImpl.h"

namespace _zyr::driver::transfer::session {

using _zyr::driver::_session::abortReasonOf;
using _zyr::driver::_session::forEachElement;
using _zyr::driver::_session::forEachSentElement;
using _zyr::driver::_session::sequenceOf;
using _zyr::proto::ZyrpException;
using _zyr::proto::msg::ZyrpDataChunkMessage;
using _zyr::proto::msg::ZyrpFileRequestMessage;
using _zyr::proto::msg::ZyrpFileResponseMessage;
using _zyr::proto::msg::ZyrpFileSyncRequestMessage;
using _zyr::proto::msg::ZyrpFileSyncResponseMessage;
using _zyr::proto::msg::ZyrpMultipleDataChunkMessage;
using _zyr::proto::msg::ZyrpMultipleFileRequestMessage;
using _zyr::proto::msg::ZyrpMultipleFileResponseMessage;
using _zyr::proto::msg::ZyrpMultipleFileSyncRequestMessage;
using _zyr::proto::msg::ZyrpMultipleFileSyncResponseMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpSignalMessage;
using _zyr::proto::msg::ZyrpSingleDataChunkMessage;
using _zyr::proto::msg::ZyrpSingleFileRequestMessage;
using _zyr::proto::msg::ZyrpSingleFileResponseMessage;
using _zyr::proto::msg::ZyrpSingleFileSyncRequestMessage;
using _zyr::proto::msg::ZyrpSingleFileSyncResponseMessage;
using DirectoryRequest = _zyr::proto::msg::_struct::body::ZyrpStructDirectoryRequestExtensionBody;
using Extra = mq::VuriTransferPreConfirmMessageQueue;

namespace {

constexpr uint8_t TYPE_OFFER = 1;
constexpr uint8_t TYPE_CONFIRM = 2;
constexpr uint8_t TYPE_ABORT = 4;
constexpr uint8_t RESUME_REQUEST = 0x80;

}  // namespace

template <class Each>
void ZyrpSessionResponder_::_eachFileResponseSequence(ZyrpFileResponseMessage* message, Each&& each) {
    if (message == nullptr) return;
    forEachSentElement<ZyrpSingleFileResponseMessage, ZyrpMultipleFileResponseMessage>(
        TAG_, message, message->isSingleFileResponse(), message->isMultipleFileResponse(),
        [&](const auto& element) { each(sequenceOf(element)); });
}

template <class Each>
void ZyrpSessionResponder_::_eachFileSyncRequestSequence(ZyrpFileSyncRequestMessage* message, Each&& each) {
    if (message == nullptr) return;
    forEachSentElement<ZyrpSingleFileSyncRequestMessage, ZyrpMultipleFileSyncRequestMessage>(
        TAG_, message, message->isSingleFileSyncRequest(), message->isMultipleFileSyncRequest(),
        [&](const auto& element) { each(sequenceOf(element)); });
}

void ZyrpSessionResponder_::completeFileResponse(ZyrpFileResponseMessage* message) {
    ZyrdtResponderCallbacks* driver = getSessionDriver();
    if (driver == nullptr) return;
    _eachFileResponseSequence(message, [&](uint32_t sequence) { driver->completeFileResponse(sequence); });
}

void ZyrpSessionResponder_::failFileResponse(ZyrpFileResponseMessage* message) {
    ZyrdtResponderCallbacks* driver = getSessionDriver();
    if (driver == nullptr) return;
    _eachFileResponseSequence(message, [&](uint32_t sequence) { driver->failFileResponse(sequence); });
}

void ZyrpSessionResponder_::completeFileSyncRequest(ZyrpFileSyncRequestMessage* message) {
    ZyrdtResponderCallbacks* driver = getSessionDriver();
    if (driver == nullptr) return;
    _eachFileSyncRequestSequence(message, [&](uint32_t sequence) { driver->completeFileSyncRequest(sequence); });
}

void ZyrpSessionResponder_::failFileSyncRequest(ZyrpFileSyncRequestMessage* message) {
    ZyrdtResponderCallbacks* driver = getSessionDriver();
    if (driver == nullptr) return;
    _eachFileSyncRequestSequence(message, [&](uint32_t sequence) { driver->failFileSyncRequest(sequence); });
}

void ZyrpSessionResponder_::notifyRequest(ZyrpRequestMessage* request) {
    if (request == nullptr) return;
    ZyrdtResponderCallbacks& driver = _waitForDriver(__LINE__);
    ZyrpSessionAdapterMonitor::wrapFailures(TAG_, __LINE__, [&] {
        if (request->hasOperationModuleControl()) {
            const uint8_t module = request->getOperationModuleControlModuleNumber();
            if (module == 0) throw ZyrpException(TAG_, __LINE__, "A module number of 0 is not valid.", 0);
            if (request->hasOperationModuleControlFlags(
                    _zyr::driver::_session::q::VuriRequestMessageQueue::MODULE_FINISHED_))
                driver.notifyRequestModuleFinished(module);
        }
        driver.notifyRequest(request->hasFlags(ZyrpRequestMessage::FLAGS_FIN_));
    });
}

template <class Request>
void ZyrpSessionResponder_::_notifyOneFileRequest(Request& request, uint16_t abortReason) {
    ZyrdtResponderCallbacks& driver = _waitForDriver(__LINE__);
    ZyrpSessionAdapterMonitor::wrapFailures(TAG_, __LINE__, [&] {
        const bool offer = request.isFileRequestType(TYPE_OFFER);
        const bool confirm = request.isFileRequestType(TYPE_CONFIRM);
        const bool abort = request.isFileRequestType(TYPE_ABORT);
        const char separator = static_cast<char>(request.getPathSeparator());

        std::string path;
        const bool hasPath = request.getPathPtr() != nullptr;
        if (hasPath)
            path = _zyr::driver::hostPath(driver, request.getPathLength(), request.getPathPtr(), separator, true);
        std::string target;
        const bool hasTarget = request.getLinkTargetNamePtr() != nullptr;
        if (hasTarget)
            target = _zyr::driver::hostPath(driver, request.getLinkTargetNameLength(), request.getLinkTargetNamePtr(),
                                            separator, true);

        uint16_t extra = 0;
        for (request.resetExtraOptionsIterator(); request.hasNextExtraOptions();) {
            request.nextExtraOptions();
            if (!request.hasTransferFileRequestExtraOptions()) continue;
            extra = static_cast<uint16_t>(request.getTransferFileRequestExtraOptionsFlags() &
                                          (Extra::ENTERS_DIRECTORY_ | Extra::LEAVES_DIRECTORY_ |
                                           Extra::INCLUDES_SOURCE_DIRECTORY_NAME_ | Extra::DEVICE_ | Extra::SPECIAL_));
            break;
        }
        const bool includesSourceName = (extra & Extra::INCLUDES_SOURCE_DIRECTORY_NAME_) != 0;

        for (request.resetDirectoryRequestIterator(); request.hasNextDirectoryRequest();) {
            request.nextDirectoryRequest();
            const std::string directory = _zyr::driver::hostPath(driver, request.getDirectoryRequestPathLength(),
                                                                 request.getDirectoryRequestPathPtr(), separator);
            driver.notifyDirectoryRequest(
                request.hasDirectoryRequestFlags(DirectoryRequest::FLAGS_IFMADE_),
                request.hasDirectoryRequestFlags(DirectoryRequest::FLAGS_ALWAYS_),
                request.getDirectoryRequestFileAttributesType(), request.getDirectoryRequestFileAttributesLength(),
                request.getDirectoryRequestFileAttributesPtr(), static_cast<uint16_t>(directory.size()),
                directory.c_str(), includesSourceName);
        }

        std::vector<responder::ZyrdtrDirectory*> directories;
        driver.notifyFileRequest(
            request.getFileSequence(), request.getSourceIndex(), offer, confirm, abort, separator,
            static_cast<uint16_t>(path.size()), hasPath ? path.c_str() : nullptr, static_cast<uint16_t>(target.size()),
            hasTarget ? target.c_str() : nullptr, request.isPathIndicateFile(), request.isPathIndicateDirectory(),
            request.isPathIndicateLink(), (extra & Extra::DEVICE_) != 0, (extra & Extra::SPECIAL_) != 0,
            request.isPathIndicatePath(), request.isPathIndicateRelative(), request.getDigestAlgorithm(),
            request.getDigestPtr() != nullptr ? request.getDigestLengthInBytes() : 0, request.getDigestPtr(),
            offer ? request.getFileLength() : 0, request.getFileAttributesType(), request.getFileAttributesLength(),
            request.getFileAttributesPtr(), request.hasLastModified(), request.getLastModified(),
            request.hasResumeRequestFlags(RESUME_REQUEST), directories, (extra & Extra::ENTERS_DIRECTORY_) != 0,
            (extra & Extra::LEAVES_DIRECTORY_) != 0, includesSourceName, abortReason);
    });
}

namespace {

// The error reason of one sync response: the message's in the single form,
// the element's in the multiple form.
uint16_t errorReasonOf(const ZyrpSingleFileSyncResponseMessage& response) {
    return response.getErrorReason();
}
uint16_t errorReasonOf(const ZyrpMultipleFileSyncResponseMessage& response) {
    return response.hasError() ? response.getErrorReason() : 0;
}

}  // namespace

void ZyrpSessionResponder_::takeLocalOffer(const Extra::Offer& offer) {
    // As a session that has ended delivers nothing more.
    if (isNoTransportWorkAnyMore()) return;
    ZyrdtResponderCallbacks& driver = _waitForDriver(__LINE__);
    std::lock_guard<std::mutex> delivering(_delivering);
    ZyrpSessionAdapterMonitor::wrapLocalFailures(TAG_, __LINE__, [&] {
        const std::string path =
            _zyr::driver::hostPath(driver, offer.path->getLength(), offer.path->getBytesPtr(), PATH_SEPARATOR, true);
        std::string target;
        if (offer.target)
            target = _zyr::driver::hostPath(driver, offer.target->getLength(), offer.target->getBytesPtr(),
                                            PATH_SEPARATOR, true);
        const uint16_t extra = offer.extra;
        const bool includesSourceName = (extra & Extra::INCLUDES_SOURCE_DIRECTORY_NAME_) != 0;
        for (const Extra::Offer::Directory& directory : offer.directories) {
            const std::string relative = _zyr::driver::hostPath(driver, directory.relative->getLength(),
                                                                directory.relative->getBytesPtr(), PATH_SEPARATOR);
            driver.notifyDirectoryRequest(true, false, directory.attributesType, directory.attributesLength,
                                          directory.attributes, static_cast<uint16_t>(relative.size()),
                                          relative.c_str(), includesSourceName);
        }
        std::vector<responder::ZyrdtrDirectory*> directories;
        driver.notifyFileRequest(offer.sequence, offer.sourceIndex, true, false, false, PATH_SEPARATOR,
                                 static_cast<uint16_t>(path.size()), path.c_str(), static_cast<uint16_t>(target.size()),
                                 offer.target ? target.c_str() : nullptr, !offer.isDirectory, offer.isDirectory,
                                 offer.target != nullptr, (extra & Extra::DEVICE_) != 0, (extra & Extra::SPECIAL_) != 0,
                                 offer.isPath, offer.isRelative, 0, 0, nullptr, offer.sizeAndTime.length,
                                 offer.attributes.type, offer.attributes.length, offer.attributes.bytes,
                                 offer.sizeAndTime.hasModificationTime, offer.sizeAndTime.modificationTime,
                                 offer.resumeRequest, directories, (extra & Extra::ENTERS_DIRECTORY_) != 0,
                                 (extra & Extra::LEAVES_DIRECTORY_) != 0, includesSourceName, offer.reason);
    });
}

void ZyrpSessionResponder_::takeLocalConfirm(const mq::VuriTransferConfirmMessageQueue::Confirm& confirm) {
    if (isNoTransportWorkAnyMore()) return;
    ZyrdtResponderCallbacks& driver = _waitForDriver(__LINE__);
    std::lock_guard<std::mutex> delivering(_delivering);
    ZyrpSessionAdapterMonitor::wrapLocalFailures(TAG_, __LINE__, [&] {
        std::vector<responder::ZyrdtrDirectory*> directories;
        driver.notifyFileRequest(confirm.sequence, 0, false, true, false, PATH_SEPARATOR, 0, nullptr, 0, nullptr, false,
                                 false, false, false, false, false, false, confirm.digestAlgorithm,
                                 confirm.hasDigest ? confirm.digestLength : 0, confirm.digest, 0,
                                 confirm.attributes.type, confirm.attributes.length, confirm.attributes.bytes,
                                 confirm.sizeAndTime.hasModificationTime, confirm.sizeAndTime.modificationTime,
                                 confirm.resumeRequest, directories, false, false, false, 0);
    });
}

void ZyrpSessionResponder_::notifyFileRequest(ZyrpFileRequestMessage* message) {
    if (message == nullptr) return;
    std::lock_guard<std::mutex> delivering(_delivering);
    forEachElement<ZyrpSingleFileRequestMessage, ZyrpMultipleFileRequestMessage>(
        TAG_, message, message->isSingleFileRequest(), message->isMultipleFileRequest(),
        [&](auto& request) { _notifyOneFileRequest(request, abortReasonOf(request)); });
}

template <class Chunk>
void ZyrpSessionResponder_::_notifyOneDataChunk(Chunk& chunk) {
    ZyrdtResponderCallbacks& driver = _waitForDriver(__LINE__);
    const uint32_t aligned = static_cast<uint32_t>(chunk.getDataLengthAligned());
    // The buffers of their own pass on with the call; otherwise data and
    // digest stay where the receive block holds them. A chunk read from the
    // wire has no buffers of its own, loopback or not: its pointers then
    // point into the receive block, never nowhere.
    const bool ownBuffers = aligned != 0 || isLoopback();
    uint8_t* data = ownBuffers ? chunk.takeBufferDataPtr() : nullptr;
    uint8_t* digest = ownBuffers ? chunk.takeBufferDigestPtr() : nullptr;
    if (data == nullptr) data = const_cast<uint8_t*>(chunk.getDataPtr());
    if (digest == nullptr) digest = const_cast<uint8_t*>(chunk.getDigestPtr());
    uint8_t* receiveBuffer = chunk.takeBufferPtr();
    ZyrpSessionAdapterMonitor::wrapFailures(TAG_, __LINE__, [&] {
        driver.notifyDataChunk(
            chunk.getFileSequence(), receiveBuffer, chunk.getDataOffset(), static_cast<uint32_t>(chunk.getDataLength()),
            aligned, data, static_cast<uint32_t>(chunk.getSourceInfoSize()), chunk.getDigestAlgorithm(),
            chunk.getDigestLength(), digest, chunk.hasFin(), chunk.getFinFileSize(), chunk.getFinDigestAlgorithm(),
            chunk.getFinDigestLength(), chunk.getFinDigestPtr(), chunk.hasFileOperation(), false);
    });
}

void ZyrpSessionResponder_::notifyDataChunk(ZyrpDataChunkMessage* message) {
    if (message == nullptr) return;
    forEachElement<ZyrpSingleDataChunkMessage, ZyrpMultipleDataChunkMessage>(
        TAG_, message, message->isSingleDataChunk(), message->isMultipleDataChunk(),
        [&](auto& chunk) { _notifyOneDataChunk(chunk); });
}

bool ZyrpSessionResponder_::takeLocalDataChunk(transfer::initiator::ZyrdtiDataChunk& chunk) {
    if (isNoTransportWorkAnyMore()) return false;
    ZyrdtResponderCallbacks& driver = _waitForDriver(__LINE__);
    // What the session's DATA CHUNK carried across the loop-back: the data
    // without an aligned length, no source size where the chunk's alignment
    // took its place, and the whole-file digest only with the file's last
    // chunk.
    uint8_t* data = chunk.takeDataPtr();
    uint8_t* digest = chunk.takeHashPtr();
    const bool fin = chunk.hasFin();
    const size_t sourceSize = chunk.getAlignmentExpected() && chunk.getDataSize() > 0 ? 0 : chunk.getSourceInfoSize();
    ZyrpSessionAdapterMonitor::wrapLocalFailures(TAG_, __LINE__, [&] {
        driver.notifyDataChunk(chunk.getFileSequence(), nullptr, chunk.getSourceInfoOffset(),
                               static_cast<uint32_t>(chunk.getDataSize()), 0, data, static_cast<uint32_t>(sourceSize),
                               chunk.getHashAlgorithm(), static_cast<uint16_t>(chunk.getHashSize()), digest, fin,
                               fin ? chunk.getFinFileSize() : 0, fin ? chunk.getFileHashAlgorithm() : 0,
                               fin ? static_cast<uint16_t>(chunk.getFileHashSize()) : 0,
                               fin ? chunk.getFileHashPtr() : nullptr, chunk.hasOperation(), true);
    });
    return true;
}

void ZyrpSessionResponder_::releaseLocalDataChunks() {
    if (isNoTransportWorkAnyMore()) return;
    ZyrdtResponderCallbacks& driver = _waitForDriver(__LINE__);
    ZyrpSessionAdapterMonitor::wrapLocalFailures(TAG_, __LINE__, [&] { driver.releaseHeldDataChunks(); });
}

void ZyrpSessionResponder_::notifyFileSyncResponse(ZyrpFileSyncResponseMessage* message) {
    if (message == nullptr) return;
    forEachElement<ZyrpSingleFileSyncResponseMessage, ZyrpMultipleFileSyncResponseMessage>(
        TAG_, message, message->isSingleFileSyncResponse(), message->isMultipleFileSyncResponse(), [&](auto& response) {
            ZyrdtResponderCallbacks& driver = _waitForDriver(__LINE__);
            ZyrpSessionAdapterMonitor::wrapFailures(TAG_, __LINE__, [&] {
                driver.notifyFileSyncResponse(response.getFileSequence(), errorReasonOf(response));
            });
        });
}

void ZyrpSessionResponder_::takeLocalSyncAnswer(uint32_t sequence, uint16_t reason) {
    // As a session that has ended delivers nothing more.
    if (isNoTransportWorkAnyMore()) return;
    ZyrdtResponderCallbacks& driver = _waitForDriver(__LINE__);
    ZyrpSessionAdapterMonitor::wrapLocalFailures(TAG_, __LINE__,
                                                 [&] { driver.notifyFileSyncResponse(sequence, reason); });
}

void ZyrpSessionResponder_::notifyEvent(_zyr::proto::evt::ZyrpEvent* event) {
    if (event == nullptr || event->getDirection() != _zyr::proto::evt::ZyrpEvent::FROM_SESS_) return;
    if (event->getId() != _zyr::proto::evt::ZyrpTxUnitSizeEvent::ID_) return;
    auto* size = static_cast<_zyr::proto::evt::ZyrpTxUnitSizeEvent*>(event);
    if (size->getType() != _zyr::proto::evt::ZyrpTxUnitSizeEvent::TYPE_HEADER_) return;
    ZyrdtResponderCallbacks& driver = _waitForDriver(__LINE__);
    ZyrpSessionAdapterMonitor::wrapFailures(TAG_, __LINE__, [&] { driver.notifyHeaderBlockSize(size->getSize()); });
}

}  // namespace _zyr::driver::transfer::session
