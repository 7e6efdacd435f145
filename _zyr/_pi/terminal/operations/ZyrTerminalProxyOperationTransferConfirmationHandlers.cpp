#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationTransferConfirmationHandlers.h"

#include <chrono>

#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyShared.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::_pi::terminal {

// What tells the two sides' questions apart: their requests and words.
#define ZYRTP_TRANSFER_QUESTIONS(Side, SIDE_WORD, Stem, STRUCT, fileLine)                               \
    struct ZyrTerminalProxyTransfer##Side##Questions {                                                  \
        static constexpr const char* TAG =                                                              \
            "_zyr/_pi/terminal/ZyrTerminalProxyOperationTransfer" #Side "OverwriteConfirmationHandler"; \
        static constexpr const char* SIDE = SIDE_WORD;                                                  \
        static constexpr const char* FILE_LINE = fileLine;                                              \
        using Overwrite = __ZYRTPIPC_CMD_REQ_##STRUCT;                                                  \
        using FileFilter = __ZYRTPIPC_CMD_REQ_##STRUCT##_FF;                                            \
        static Overwrite* createOverwrite() { return ZYRTPIPC_CreateCmdReq##Stem(); }                   \
        static void release(Overwrite* r) { ZYRTPIPC_ReleaseCmdReq##Stem(r); }                          \
        static FileFilter* createFileFilter() { return ZYRTPIPC_CreateCmdReq##Stem##FileFilter(); }     \
        static void release(FileFilter* r) { ZYRTPIPC_ReleaseCmdReq##Stem##FileFilter(r); }             \
    };
ZYRTP_TRANSFER_QUESTIONS(Initiator, "INITIATOR", OperationConfirmTransferInitiator,
                         OPERATION_CONFIRM_TRANSFER_INITIATOR, "ON FILE REQUESTED")
ZYRTP_TRANSFER_QUESTIONS(Responder, "RESPONDER", OperationConfirmTransferResponder,
                         OPERATION_CONFIRM_TRANSFER_RESPONDER, "ON FILEREQUESTED")
#undef ZYRTP_TRANSFER_QUESTIONS

namespace {

void setTime(ZYRTPIPC_DataArgTm& field, const struct tm& time) {
    field.unset = 0;
    field.value = {time.tm_sec,  time.tm_min,  time.tm_hour, time.tm_mday,  time.tm_mon,
                   time.tm_year, time.tm_wday, time.tm_yday, time.tm_isdst, static_cast<int64_t>(time.tm_gmtoff)};
}

template <class Arg, class V>
void setValue(Arg& field, V value) {
    field.unset = 0;
    field.value = value;
}

// The kind a question gives an entry: 2 for a folder (0x02 in the top byte
// of its information), else 1.
uint8_t kindOf(uint32_t info) {
    return (info >> 24) == 0x02 ? 2 : 1;
}

}  // namespace

template <class Base, class Q>
void ZyrTerminalProxyTransferConfirmationHandlerOn<Base, Q>::init(uint16_t termId, uint16_t opId,
                                                                  ZyrTerminalProxySender* sender, bool fileFilter) {
    _termId = termId;
    _opId = opId;
    _sender = sender;
    _fileFilter = fileFilter;
}

template <class Base, class Q>
void ZyrTerminalProxyTransferConfirmationHandlerOn<Base, Q>::teardown() {
    std::lock_guard<std::mutex> hold(_mutex);
    _tornDown = true;
    _changed.notify_all();
}

template <class Base, class Q>
template <class Send>
typename ZyrTerminalProxyTransferConfirmationHandlerOn<Base, Q>::Decision
ZyrTerminalProxyTransferConfirmationHandlerOn<Base, Q>::_ask(Send send) {
    std::unique_lock<std::mutex> hold(_mutex);
    while ((_asking || _answerReady) && !_tornDown) _changed.wait_for(hold, WAIT_STEP);
    if (_tornDown || _sender == nullptr) return {};
    // Queued under the slot's lock: the question is known before the
    // client can answer it.
    if (!send()) throw sefo::_rt::SefoStdException(Q::TAG, __LINE__);
    _asking = true;
    while (!_answerReady && !_tornDown) {
        _changed.wait_for(hold, WAIT_STEP);
        if (!_answerReady && _sender->isDisabled()) break;
    }
    if (!_answerReady) {
        ZYRTP_TRACE(Q::TAG, "An open question is answered no: it can no longer be answered.");
        _asking = false;
        _changed.notify_all();
        return {};
    }
    Decision decision = _answer;
    _answerReady = false;
    _changed.notify_all();
    return decision;
}

template <class Base, class Q>
template <class Request>
bool ZyrTerminalProxyTransferConfirmationHandlerOn<Base, Q>::_addressed(Request* request,
                                                                        const std::string& destinationPath,
                                                                        const std::string& sourcePath) {
    request->head.term_id = _termId;
    request->head.operation_id = _opId;
    if (setText(request->dest_path, destinationPath) && setText(request->source_path, sourcePath)) return true;
    Q::release(request);
    return false;
}

template <class Base, class Q>
template <class Request>
bool ZyrTerminalProxyTransferConfirmationHandlerOn<Base, Q>::_push(Request* request) {
    const uint32_t cmdId = request->head.req.cmd_id;
    uint16_t seq = 0;
    if (!_sender->pushCommandRequest(&request->head.req, &seq)) {
        Q::release(request);
        return false;
    }
    _question = {cmdId, seq};
    return true;
}

template <class Base, class Q>
bool ZyrTerminalProxyTransferConfirmationHandlerOn<Base, Q>::onOverwriteRequested(
    const std::string&, const std::string& sourcePath, int64_t sourceSize, const struct tm& sourceModified,
    const std::string& destinationPath, int64_t destinationSize, const struct tm& destinationModified, bool& toAll) {
    ZYRTP_TRACE(Q::TAG, "ON OVERWRITE REQUESTED");
    Decision decision = _ask([&] {
        typename Q::Overwrite* request = Q::createOverwrite();
        if (request == nullptr || !_addressed(request, destinationPath, sourcePath)) return false;
        setValue(request->dest_size, static_cast<uint64_t>(destinationSize));
        setValue(request->source_size, static_cast<uint64_t>(sourceSize));
        setTime(request->dest_modified, destinationModified);
        setTime(request->source_modified, sourceModified);
        ZYRTP_TRACE(Q::TAG,
                    "CONFIRM TRANSFER %s : term_id=%u, op_id=%u, source=[%s(%d), %llu(%d), %04d/%02d/%02d "
                    "%02d:%02d:%02d(%d)], dest=[%s(%d), %llu(%d), %04d/%02d/%02d %02d:%02d:%02d(%d)]",
                    Q::SIDE, _termId, _opId, sourcePath.c_str(), 0, static_cast<unsigned long long>(sourceSize), 0,
                    sourceModified.tm_year + 1900, sourceModified.tm_mon + 1, sourceModified.tm_mday,
                    sourceModified.tm_hour, sourceModified.tm_min, sourceModified.tm_sec, 0, destinationPath.c_str(), 0,
                    static_cast<unsigned long long>(destinationSize), 0, destinationModified.tm_year + 1900,
                    destinationModified.tm_mon + 1, destinationModified.tm_mday, destinationModified.tm_hour,
                    destinationModified.tm_min, destinationModified.tm_sec, 0);
        return _push(request);
    });
    toAll = decision.toAll;
    return decision.yes;
}

template <class Base, class Q>
bool ZyrTerminalProxyTransferConfirmationHandlerOn<Base, Q>::onFileRequested(
    uint32_t sourceInfo, uint32_t sourceIndex, const std::string& sourcePath, int64_t sourceSize,
    const struct tm& sourceModified, uint32_t destinationInfo, const std::string& destinationPath,
    int64_t destinationSize, const struct tm& destinationModified) {
    ZYRTP_TRACE(Q::TAG, "%s", Q::FILE_LINE);
    Decision decision = _ask([&] {
        typename Q::FileFilter* request = Q::createFileFilter();
        if (request == nullptr || !_addressed(request, destinationPath, sourcePath)) return false;
        setValue(request->dest_exists, static_cast<uint8_t>(destinationInfo & 1));
        setValue(request->source_index, sourceIndex);
        setValue(request->dest_kind, kindOf(destinationInfo));
        setValue(request->source_kind, kindOf(sourceInfo));
        setValue(request->dest_size, static_cast<uint64_t>(destinationSize));
        setValue(request->source_size, static_cast<uint64_t>(sourceSize));
        setTime(request->dest_modified, destinationModified);
        setTime(request->source_modified, sourceModified);
        ZYRTP_TRACE(Q::TAG,
                    "CONFIRM_FF TRANSFER %s : term_id=%u, op_id=%u, source=[%u(%d), %s(%d), %u(%d), %llu(%d), "
                    "%04d/%02d/%02d %02d:%02d:%02d(%d)], dest=[%d(%d), %s(%d), %u(%d), %llu(%d), %04d/%02d/%02d "
                    "%02d:%02d:%02d(%d)]",
                    Q::SIDE, _termId, _opId, sourceIndex, 0, sourcePath.c_str(), 0, kindOf(sourceInfo), 0,
                    static_cast<unsigned long long>(sourceSize), 0, sourceModified.tm_year + 1900,
                    sourceModified.tm_mon + 1, sourceModified.tm_mday, sourceModified.tm_hour, sourceModified.tm_min,
                    sourceModified.tm_sec, 0, static_cast<int>(destinationInfo & 1), 0, destinationPath.c_str(), 0,
                    kindOf(destinationInfo), 0, static_cast<unsigned long long>(destinationSize), 0,
                    destinationModified.tm_year + 1900, destinationModified.tm_mon + 1, destinationModified.tm_mday,
                    destinationModified.tm_hour, destinationModified.tm_min, destinationModified.tm_sec, 0);
        return _push(request);
    });
    return decision.yes;
}

template <class Base, class Q>
bool ZyrTerminalProxyTransferConfirmationHandlerOn<Base, Q>::notifyOverwriteAccepted(const __ZYRTPIPC_CMD_RESP& answer,
                                                                                     bool yes, bool toAll) {
    ZYRTP_TRACE(Q::TAG, "NOTIFY OVERWRITE RESULT : %d, to_all=%d", yes, toAll);
    std::lock_guard<std::mutex> hold(_mutex);
    if (!_asking || !ZYRTPIPC_IsCmdRespOf(&_question, &answer)) return false;
    _answer = {yes, toAll};
    _asking = false;
    _answerReady = true;
    _changed.notify_all();
    ZYRTP_TRACE(Q::TAG, "NOTIFY OVERWRITE RESULT OK : %d, to_all=%d", yes, toAll);
    return true;
}

template class ZyrTerminalProxyTransferConfirmationHandlerOn<zyr::interaction::ZyrTransferInitiatorInteractionHandler,
                                                             ZyrTerminalProxyTransferInitiatorQuestions>;
template class ZyrTerminalProxyTransferConfirmationHandlerOn<zyr::interaction::ZyrTransferResponderInteractionHandler,
                                                             ZyrTerminalProxyTransferResponderQuestions>;

}  // namespace _zyr::_pi::terminal
