// The sending side's session callbacks: each sent, failed or received
// message of the transfer decoded into calls on the sending facade.

#include <string>

#include "engine/operations/halves/VuriHostPath.h"
#include "engine/operations/halves/VuriMessageElements.h"
#include "engine/protocol/bodies/file/ZyrpStructFileStatExtensionBody.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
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
#include "engine/session/ZyrpString.h"
#include "engine/transfer/ZyrdtSharedCodes.h"
#include "engine/session/events/ZyrpTxUnitSizeEvent.h"
#include "engine/transfer/ZyrdtInitiator_.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "engine/transfer/session/VuriTransferFileAnalysisInfo.h"
#include "engine/transfer/session/halves/ZyrpSessionTransferAdapterImpl.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFileAttributes.h"

namespace _zyr::driver::transfer::session {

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
using _zyr::proto::msg::ZyrpReasonCodes;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpSignalMessage;
using _zyr::proto::msg::ZyrpSingleDataChunkMessage;
using _zyr::proto::msg::ZyrpSingleFileRequestMessage;
using _zyr::proto::msg::ZyrpSingleFileResponseMessage;
using _zyr::proto::msg::ZyrpSingleFileSyncRequestMessage;
using _zyr::proto::msg::ZyrpSingleFileSyncResponseMessage;
using Stat = _zyr::proto::msg::_struct::body::ZyrpStructFileStatExtensionBody;

namespace {

// Bits of a file response's flags. They combine: 0x81 is accepted and written, while 0x80 alone is
// neither accepted nor rejected and makes _notifyOneFileResponse throw.
constexpr uint8_t RESPONSE_ACCEPTED = 0x01;
constexpr uint8_t RESPONSE_REJECTED = 0x02;
constexpr uint8_t RESPONSE_WRITTEN = 0x80;
// The same bit value as RESPONSE_WRITTEN, but tested on the source flags of a REQUEST; the
// constants are not interchangeable in meaning.
constexpr uint8_t SOURCES_COMPLETE = 0x80;
// A sync query only notifies when this flag is set and its type is SYNC_NOTIFY_ONLY_TYPE as well;
// either one alone leaves it an ordinary query.
constexpr uint8_t SYNC_NOTIFY_ONLY_FLAG = 0x80;
constexpr uint8_t SYNC_NOTIFY_ONLY_TYPE = 1;

}  // namespace

// Calls each with the file sequence of every file request in a message, so that
// completeFileRequest and failFileRequest need not know whether it came as a single request or as
// a bundle. A null message yields no calls.
template <class Each>
void ZyrpSessionInitiator_::_eachFileRequestSequence(ZyrpFileRequestMessage* message, Each&& each) {
    if (message == nullptr) return;
    forEachSentElement<ZyrpSingleFileRequestMessage, ZyrpMultipleFileRequestMessage>(
        TAG_, message, message->isSingleFileRequest(), message->isMultipleFileRequest(),
        [&](const auto& element) { each(sequenceOf(element)); });
}

// The same walk for sync answers: a bundle of three answers gives three calls, a single answer
// one.
template <class Each>
void ZyrpSessionInitiator_::_eachFileSyncResponseSequence(ZyrpFileSyncResponseMessage* message, Each&& each) {
    if (message == nullptr) return;
    forEachSentElement<ZyrpSingleFileSyncResponseMessage, ZyrpMultipleFileSyncResponseMessage>(
        TAG_, message, message->isSingleFileSyncResponse(), message->isMultipleFileSyncResponse(),
        [&](const auto& element) { each(sequenceOf(element)); });
}

// A chunk is identified by its file sequence and its offset in the data, so each gets both, along
// with the length as 32 bits. One bundle may therefore report chunks of several files.
template <class Each>
void ZyrpSessionInitiator_::_eachDataChunk(ZyrpDataChunkMessage* message, Each&& each) {
    if (message == nullptr) return;
    forEachSentElement<ZyrpSingleDataChunkMessage, ZyrpMultipleDataChunkMessage>(
        TAG_, message, message->isSingleDataChunk(), message->isMultipleDataChunk(), [&](const auto& element) {
            each(element.getFileSequence(), element.getDataOffset(), static_cast<uint32_t>(element.getDataLength()));
        });
}

// The session has sent the message: the facade is told once per file request in it. The callbacks
// for sent and failed messages take the driver as it is and return when there is none, whereas
// those for received messages go through _waitForDriver, since a received message has to reach
// somebody.
void ZyrpSessionInitiator_::completeFileRequest(ZyrpFileRequestMessage* message) {
    ZyrdtInitiator_* driver = getSessionDriver();
    if (driver == nullptr) return;
    _eachFileRequestSequence(message, [&](uint32_t sequence) { driver->completeFileRequest(sequence); });
}

// Tells the facade of each file request that could not be sent; the log line below is written once
// for the whole message, however many requests it bundled.
void ZyrpSessionInitiator_::failFileRequest(ZyrpFileRequestMessage* message) {
    ZyrdtInitiator_* driver = getSessionDriver();
    if (driver == nullptr) return;
    _eachFileRequestSequence(message, [&](uint32_t sequence) { driver->failFileRequest(sequence); });
    _SEFOLogInfo(TAG_, 0, __LINE__, "A file request was failed.");
}

// Sync answers carry a file sequence as file requests do, but are reported to the facade by a call
// of their own, so that the two kinds stay apart even for the same file.
void ZyrpSessionInitiator_::completeFileSyncResponse(ZyrpFileSyncResponseMessage* message) {
    ZyrdtInitiator_* driver = getSessionDriver();
    if (driver == nullptr) return;
    _eachFileSyncResponseSequence(message, [&](uint32_t sequence) { driver->completeFileSyncResponse(sequence); });
}

void ZyrpSessionInitiator_::failFileSyncResponse(ZyrpFileSyncResponseMessage* message) {
    ZyrdtInitiator_* driver = getSessionDriver();
    if (driver == nullptr) return;
    _eachFileSyncResponseSequence(message, [&](uint32_t sequence) { driver->failFileSyncResponse(sequence); });
    _SEFOLogInfo(TAG_, 0, __LINE__, "A file request was failed.");
}

// Reports offset and length along with the sequence, so that the facade can tell which range of
// the file has been sent.
void ZyrpSessionInitiator_::completeDataChunk(ZyrpDataChunkMessage* message) {
    ZyrdtInitiator_* driver = getSessionDriver();
    if (driver == nullptr) return;
    _eachDataChunk(message, [&](uint32_t sequence, uint64_t offset, uint32_t length) {
        driver->completeDataChunk(sequence, offset, length);
    });
}

// A failed chunk is reported by sequence and offset alone; the length that _eachDataChunk supplies
// is left unused.
void ZyrpSessionInitiator_::failDataChunk(ZyrpDataChunkMessage* message) {
    ZyrdtInitiator_* driver = getSessionDriver();
    if (driver == nullptr) return;
    _eachDataChunk(message,
                   [&](uint32_t sequence, uint64_t offset, uint32_t) { driver->failDataChunk(sequence, offset); });
    _SEFOLogInfo(TAG_, 0, __LINE__, "A data chunk was failed.");
}

// Decodes one REQUEST in a fixed order: its source paths, the end of the sources, the end of a
// module, and last the REQUEST itself. For two paths with SOURCES_COMPLETE set, the facade sees
// notifyRequestSource twice, then notifyRequestSourceFinished, then notifyRequest.
void ZyrpSessionInitiator_::notifyRequest(ZyrpRequestMessage* request) {
    if (request == nullptr) return;
    ZyrdtInitiator_& driver = _waitForDriver(__LINE__);
    // A ZyrpException thrown in the body, such as the one for module 0, passes through unchanged;
    // a SefoException of the facade is wrapped into one.
    ZyrpSessionAdapterMonitor::wrapFailures(TAG_, __LINE__, [&] {
        if (request->hasSource()) {
            const bool complete = request->hasSourceFlags(SOURCES_COMPLETE);
            for (uint16_t i = 0; i < request->getNumberOfSourcePaths(); ++i) {
                // The path arrives as protocol bytes and goes through the driver's invert to
                // become a host string.
                driver.notifyRequestSource(driver.invert(
                    _zyr::proto::ZyrpString(request->getSourcePathLength(i), request->getSourcePathPtr(i))));
            }
            // Told after the loop, so that the facade has every path of this REQUEST before it
            // hears that no more follow. The flag without any path still ends the sources.
            if (complete) driver.notifyRequestSourceFinished();
        }
        if (request->hasOperationModuleControl()) {
            const uint8_t module = request->getOperationModuleControlModuleNumber();
            // Checked before the module flags are looked at, but after the sources were delivered:
            // a REQUEST refused here has already passed on its paths, while the closing
            // notifyRequest is not reached.
            if (module == 0) throw ZyrpException(TAG_, __LINE__, "A module number of 0 is not valid.", 0);
            if (request->hasOperationModuleControlFlags(
                    _zyr::driver::_session::q::VuriRequestMessageQueue::MODULE_FINISHED_))
                driver.notifyRequestModuleFinished(module);
        }
        // Called for every REQUEST that gets this far, even one with neither sources nor module
        // control; the argument tells whether its FIN flag is set.
        driver.notifyRequest(request->hasFlags(ZyrpRequestMessage::FLAGS_FIN_));
    });
}

// The common end of both ways an answer can arrive: decoded from a message by notifyFileResponse,
// or handed over directly by takeLocalAnswer. It clears the optional fields whose stat flag is
// missing and then picks the accepted or the rejected form of the facade's call.
void ZyrpSessionInitiator_::_notifyOneFileResponse(ZyrdtInitiator_& driver, uint32_t sequence, uint8_t flags,
                                                   uint16_t errorReason, uint64_t resumePosition,
                                                   uint64_t acknowledgeSequence, uint8_t statFlags,
                                                   uint8_t attributesType, uint16_t attributesLength,
                                                   const uint8_t* attributes, uint16_t deleteReason,
                                                   uint8_t analysisType, uint16_t analysisLength,
                                                   const uint8_t* analysis) {
    // The callers may pass values for fields the answer does not carry. Type, length and pointer
    // are cleared together, so that the facade never sees a length without its buffer.
    if ((statFlags & Stat::FLAGS_FILE_ATTRIBUTES_) == 0) attributesType = 0, attributesLength = 0, attributes = nullptr;
    if ((statFlags & Stat::FLAGS_DELETE_RESULT_REASON_) == 0) deleteReason = 0;
    if ((statFlags & Stat::FLAGS_FILE_ANALYSIS_INFORMATION_) == 0)
        analysisType = 0, analysisLength = 0, analysis = nullptr;
    ZyrpSessionAdapterMonitor::wrapFailures(TAG_, __LINE__, [&] {
        // Rejected is tested first, so flags of 0x03 count as a rejection. This form carries the
        // reason and the resume position; written is false and the acknowledge sequence 0,
        // whatever was passed in.
        if ((flags & RESPONSE_REJECTED) != 0) {
            driver.notifyFileResponse(sequence, false, true, false, errorReason, resumePosition, 0, attributesType,
                                      attributesLength, attributes, deleteReason, analysisType, analysisLength,
                                      analysis);
        } else if ((flags & RESPONSE_ACCEPTED) != 0) {
            // The opposite selection: reason and resume position are 0, and the acknowledge
            // sequence is passed on. With flags 0x81 the three booleans are true, false, true.
            driver.notifyFileResponse(sequence, true, false, (flags & RESPONSE_WRITTEN) != 0, 0, 0, acknowledgeSequence,
                                      attributesType, attributesLength, attributes, deleteReason, analysisType,
                                      analysisLength, analysis);
        } else {
            // Thrown inside wrapFailures, which lets a ZyrpException through as it is, so the
            // session gets this message and not a wrapped one.
            throw ZyrpException(TAG_, __LINE__, "A file response is neither accepted nor rejected.", 0);
        }
    });
}

namespace {

// The file stat flags of one answer as one byte.
template <class Response>
uint8_t statFlags(const Response& response) {
    uint8_t flags = 0;
    // Only the three bits that _notifyOneFileResponse evaluates are asked for; any other stat flag
    // of the answer is dropped here.
    for (uint8_t flag :
         {Stat::FLAGS_FILE_ATTRIBUTES_, Stat::FLAGS_DELETE_RESULT_REASON_, Stat::FLAGS_FILE_ANALYSIS_INFORMATION_}) {
        if (response.hasFileStatFlags(flag)) flags |= flag;
    }
    return flags;
}

// The response flags of one answer: the single form reads them from the
// message, the multiple form from its current element.
bool hasResponseFlag(const ZyrpSingleFileResponseMessage& response, uint8_t flag) {
    return response.hasFlags(flag);
}
bool hasResponseFlag(const ZyrpMultipleFileResponseMessage& response, uint8_t flag) {
    return response.hasResponseFlags(flag);
}

// Gathers the flags through the overloads above, so one body serves both forms. An element that is
// accepted and written gives 0x01 | 0x80 = 0x81.
template <class Response>
uint8_t responseFlags(const Response& response) {
    uint8_t flags = 0;
    for (uint8_t flag : {RESPONSE_ACCEPTED, RESPONSE_REJECTED, RESPONSE_WRITTEN}) {
        if (hasResponseFlag(response, flag)) flags |= flag;
    }
    return flags;
}

}  // namespace

// Takes an answer of a local copy without a message in between. It rebuilds the flag bytes a
// message would have carried, so that _notifyOneFileResponse treats both ways alike. The attribute
// and analysis buffers are passed on by pointer and must stay valid until this call returns.
void ZyrpSessionInitiator_::takeLocalAnswer(const mq::VuriTransferFileResponseMessageQueue::Answer& answer) {
    ZyrdtInitiator_& driver = _waitForDriver(__LINE__);
    const sefo::io::SefoFileAttributes* attributes = answer.attributes;
    const VuriTransferFileAnalysisInfo* analysis = answer.analysis;
    // A null object and an empty one both count as absent: the stat flag stays clear and type,
    // length and pointer are passed as zero.
    const bool told = attributes != nullptr && !attributes->empty();
    const bool analysed = analysis != nullptr && !analysis->empty();
    const uint16_t reason = answer.reason;
    // The resume position means something only with one of these three reasons; with any other, 0
    // is passed in place of resumeSpec.
    const bool resumes = reason == ZyrpReasonCodes::REASON_CONFIRM_RESUME ||
                         reason == ZyrpReasonCodes::REASON_CONFIRM_RESUME_DIFFERENCE ||
                         reason == ZyrpReasonCodes::REASON_RESUME;
    // The reason alone decides: 0 is an acceptance, anything else a rejection. Reason 0 with
    // written gives 0x81. A nonzero reason with written gives 0x82, and the written bit then has
    // no effect, since the rejected form passes false.
    const uint8_t flags = static_cast<uint8_t>((reason != 0 ? RESPONSE_REJECTED : RESPONSE_ACCEPTED) |
                                               (answer.written ? RESPONSE_WRITTEN : 0));
    const uint8_t statFlags =
        static_cast<uint8_t>((told ? Stat::FLAGS_FILE_ATTRIBUTES_ : 0) |
                             (answer.deleteResultReason != 0 ? Stat::FLAGS_DELETE_RESULT_REASON_ : 0) |
                             (analysed ? Stat::FLAGS_FILE_ANALYSIS_INFORMATION_ : 0));
    // _notifyOneFileResponse has already turned a facade failure into a ZyrpException with its
    // cause. The outer wrapper looks at that cause and swallows the failure when the other half
    // had ended for another reason; everything else is thrown on.
    ZyrpSessionAdapterMonitor::wrapLocalFailures(TAG_, __LINE__, [&] {
        _notifyOneFileResponse(
            driver, answer.sequence, flags, reason, resumes ? answer.resumeSpec : 0,
            reason == 0 ? answer.acknowledgementSequence : 0, statFlags, told ? attributes->getType() : 0,
            told ? static_cast<uint16_t>(attributes->getLength()) : 0, told ? attributes->getBufferPtr() : nullptr,
            answer.deleteResultReason, analysed ? analysis->getType() : 0,
            analysed ? static_cast<uint16_t>(analysis->getLength()) : 0, analysed ? analysis->getBufferPtr() : nullptr);
    });
}

// Walks the answers of a message, one or many. The getters are read without asking first whether
// the field is present, because _notifyOneFileResponse discards what the flags do not announce.
// The driver is fetched per answer, so a message without any does not wait for it.
void ZyrpSessionInitiator_::notifyFileResponse(ZyrpFileResponseMessage* message) {
    if (message == nullptr) return;
    forEachElement<ZyrpSingleFileResponseMessage, ZyrpMultipleFileResponseMessage>(
        TAG_, message, message->isSingleFileResponse(), message->isMultipleFileResponse(), [&](auto& response) {
            ZyrdtInitiator_& driver = _waitForDriver(__LINE__);
            _notifyOneFileResponse(
                driver, response.getFileSequence(), responseFlags(response), response.getErrorReason(),
                response.getResumeSpecPosition(), response.getAcknowledgementSequence(), statFlags(response),
                response.getFileStatFileAttributesType(), response.getFileStatFileAttributesLength(),
                response.getFileStatFileAttributesPtr(), response.getFileStatDeleteResultReason(),
                response.getFileStatFileAnalysisInformationType(), response.getFileStatFileAnalysisInformationLength(),
                response.getFileStatFileAnalysisInformationPtr());
        });
}

namespace {

// The abort reason of one query: the message's in the single form, the
// element's in the multiple form.
uint16_t abortReasonOf(const ZyrpSingleFileSyncRequestMessage& request) {
    return request.getAbortReason();
}
uint16_t abortReasonOf(const ZyrpMultipleFileSyncRequestMessage& request) {
    // Elements of a bundle may lack an abort part; 0 then stands for no abort, and the reason
    // field is not read.
    return request.hasFileAbort() ? request.getFileAbortReason() : 0;
}

}  // namespace

// Passes each query on with the separator its sender used, since the path is still in the sender's
// notation; _notifyOneFileSyncRequest converts it for this host.
void ZyrpSessionInitiator_::notifyFileSyncRequest(ZyrpFileSyncRequestMessage* message) {
    if (message == nullptr) return;
    forEachElement<ZyrpSingleFileSyncRequestMessage, ZyrpMultipleFileSyncRequestMessage>(
        TAG_, message, message->isSingleFileSyncRequest(), message->isMultipleFileSyncRequest(), [&](auto& request) {
            ZyrdtInitiator_& driver = _waitForDriver(__LINE__);
            const bool notifyOnly = request.hasFlags(SYNC_NOTIFY_ONLY_FLAG) && request.isType(SYNC_NOTIFY_ONLY_TYPE);
            ZyrpSessionAdapterMonitor::wrapFailures(TAG_, __LINE__, [&] {
                _notifyOneFileSyncRequest(driver, request.getFileSequence(),
                                          static_cast<char>(request.getPathSeparator()), request.getPathLength(),
                                          request.getPathPtr(), abortReasonOf(request), notifyOnly);
            });
        });
}

void ZyrpSessionInitiator_::takeLocalSyncQuery(uint32_t sequence, const _zyr::proto::ZyrpString& path,
                                               uint16_t abortReason, bool notify) {
    // As a session that has ended delivers nothing more.
    if (isNoTransportWorkAnyMore()) return;
    // Fetched after the check for an ended transport, so that a late query returns at once and
    // does not wait for a driver.
    ZyrdtInitiator_& driver = _waitForDriver(__LINE__);
    ZyrpSessionAdapterMonitor::wrapLocalFailures(TAG_, __LINE__, [&] {
        // The query comes from the same host, so its separator is PATH_SEPARATOR and not one read
        // from a message.
        _notifyOneFileSyncRequest(driver, sequence, PATH_SEPARATOR, static_cast<uint16_t>(path.getLength()),
                                  path.getBytesPtr(), abortReason, notify);
    });
}

// Shared by the queries of a message and those of a local copy; converts the path to the host's
// form before the facade sees it.
void ZyrpSessionInitiator_::_notifyOneFileSyncRequest(ZyrdtInitiator_& driver, uint32_t sequence, char separator,
                                                      uint16_t length, const uint8_t* bytes, uint16_t abortReason,
                                                      bool notifyOnly) {
    // Without path bytes there is nothing to convert: the facade gets a null path along with the
    // length as it was given.
    if (bytes == nullptr) {
        driver.notifyFileSyncRequest(sequence, separator, length, nullptr, abortReason, notifyOnly);
        return;
    }
    // The length is taken anew from the converted string, whose byte count may differ from that of
    // the protocol bytes. The string lives in this call only, so the pointer given to the facade
    // ends with it.
    const std::string path = _zyr::driver::hostPath(driver, length, bytes, separator);
    driver.notifyFileSyncRequest(sequence, separator, static_cast<uint16_t>(path.size()), path.c_str(), abortReason,
                                 notifyOnly);
}

// Picks out the events in which the session announces a block size. Direction and id are checked
// before the driver is waited for, so an event of no interest does not hold up the session's
// thread.
void ZyrpSessionInitiator_::notifyEvent(_zyr::proto::evt::ZyrpEvent* event) {
    if (event == nullptr || event->getDirection() != _zyr::proto::evt::ZyrpEvent::FROM_SESS_) return;
    if (event->getId() != _zyr::proto::evt::ZyrpTxUnitSizeEvent::ID_) return;
    // The cast is unchecked; the comparison of the id above is what makes it valid, so it has to
    // stay ahead of it.
    auto* size = static_cast<_zyr::proto::evt::ZyrpTxUnitSizeEvent*>(event);
    ZyrdtInitiator_& driver = _waitForDriver(__LINE__);
    // Header and content sizes go to separate calls; a size event of any other type tells the
    // driver nothing.
    if (size->getType() == _zyr::proto::evt::ZyrpTxUnitSizeEvent::TYPE_HEADER_)
        driver.notifyHeaderBlockSize(size->getSize());
    else if (size->getType() == _zyr::proto::evt::ZyrpTxUnitSizeEvent::TYPE_CONTENT_)
        driver.notifyContentBlockSize(size->getSize());
}

}  // namespace _zyr::driver::transfer::session
