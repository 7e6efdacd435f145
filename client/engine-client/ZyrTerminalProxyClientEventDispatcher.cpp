#include <chrono>
#include <cstring>

#include <QtGlobal>

#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "client/engine-client/ZyrTerminalProxyClientThreads.h"
#include "zyrtpipc/commands.h"

namespace zyrtpc {

using Event = ZyrTerminalProxyClientDispatchedEvent;

ZyrTerminalProxyClientEventDispatcher* ZyrTerminalProxyClientEventDispatcher::createInstance(
    ZyrTerminalProxyClientHandler* handler) {
    return new (std::nothrow) ZyrTerminalProxyClientEventDispatcher(handler);
}

ZyrTerminalProxyClientEventDispatcher::~ZyrTerminalProxyClientEventDispatcher() {
    _destruct();
}

namespace {

// A set text of at most the longest length; false otherwise (the question
// is then answered with a refusal). An unset text reads as empty.
bool copyText(const ZYRTPIPC_DataArgNTS& arg, std::string& out) {
    if (arg.unset || arg.value == nullptr) {
        out.clear();
        return true;
    }
    const size_t length = std::strlen(arg.value);
    if (length > ZyrTerminalProxyClientEventDispatcher::kMaxText) return false;
    out.assign(arg.value, length);
    return true;
}

bool copyBool(const ZYRTPIPC_DataArgBool& arg) {
    return !arg.unset && arg.value != 0;
}

}  // namespace

uint16_t ZyrTerminalProxyClientEventDispatcher::notifyCmdReqTermConfirm(__ZYRTPIPC_CMD_REQ* request) {
    if (request == nullptr) {
        qInfo("kob::zyrtpc::evt_disp::notify_cmdreq_term_confirm skipped [req_null].");
        return 0;
    }
    auto event = std::make_unique<Event>();
    event->terminalId = reinterpret_cast<__ZYRTPIPC_CMD_REQ_TERM*>(request)->term_id;
    event->cmdId = request->cmd_id;
    event->seq = request->seq;
    bool whole = true;
    switch (request->cmd_id) {
        case ZYRTPIPC_CMD_ID_TERM_CONFIRM_KNOWN_HOST: {
            auto* q = reinterpret_cast<__ZYRTPIPC_CMD_REQ_TERM_CONFIRM_KNOWN_HOST*>(request);
            event->kind = Event::kKnownHost;
            whole = copyText(q->hostname, event->hostname) &&
                    copyText(q->finger_print_alg, event->fingerprintAlgorithm) &&
                    copyText(q->finger_print, event->fingerprint);
            event->newUnknownHostKey = copyBool(q->new_unknown_host_key);
            event->hitAlternativeKnownHostKey = copyBool(q->hit_alternative_known_host_key);
            break;
        }
        case ZYRTPIPC_CMD_ID_TERM_CONFIRM_USER: {
            auto* q = reinterpret_cast<__ZYRTPIPC_CMD_REQ_TERM_CONFIRM_USER*>(request);
            event->kind = Event::kUsername;
            whole = copyText(q->hostname, event->hostname);
            break;
        }
        case ZYRTPIPC_CMD_ID_TERM_CONFIRM_PASSPHRASE: {
            auto* q = reinterpret_cast<__ZYRTPIPC_CMD_REQ_TERM_CONFIRM_PASSPHRASE*>(request);
            event->kind = Event::kPassphrase;
            whole = copyText(q->hostname, event->hostname) && copyText(q->username, event->username) &&
                    copyText(q->prompt_message, event->promptMessage) &&
                    copyText(q->pre_prompt_message, event->prePromptMessage);
            break;
        }
        default:
            qDebug("kob::zyrtpc::evt_disp::notify_cmdreq_term_confirm skipped [unknown_ind, %u].",
                   ZYRTPIPC_CMD_CODE(request->cmd_id));
            return 127;
    }
    event->unreadable = !whole;
    std::lock_guard<std::mutex> lock(_lock);
    _queue.push_back(std::move(event));
    _wakeUp.notify_all();
    qDebug("kob::zyrtpc::evt_disp::notify_cmdreq_term_confirm done (ind=%u).", ZYRTPIPC_CMD_CODE(request->cmd_id));
    return 0;
}

// A transfer's questions are answered by the transfer's proxy; with none
// registered the answer is the refusal.
uint16_t ZyrTerminalProxyClientEventDispatcher::notifyCmdReqOperationConfirm(__ZYRTPIPC_CMD_REQ* request) {
    if (request == nullptr) {
        qInfo("kob::zyrtpc::evt_disp::notify_cmdreq_op_confirm skipped [req_null].");
        return 0;
    }
    const uint8_t code = ZYRTPIPC_CMD_CODE(request->cmd_id);
    if (code < 1 || code > 4) {
        qDebug("kob::zyrtpc::evt_disp::notify_cmdreq_op_confirm skipped [unknown_ind, %u].", code);
        return 127;
    }
    auto event = std::make_unique<Event>();
    const auto* head = reinterpret_cast<__ZYRTPIPC_CMD_REQ_OPERATION*>(request);
    event->kind = code;
    event->terminalId = head->term_id;
    event->operationId = head->operation_id;
    event->cmdId = request->cmd_id;
    event->seq = request->seq;
    // The engine's broken-down time (years since 1900, months from 0) as
    // the plain date and time the questions carry; an unset time is all 0.
    auto timeOf = [](const ZYRTPIPC_DataArgTm& arg) {
        if (arg.unset) return fs::KobZyrDateTime();
        return fs::KobZyrDateTime(arg.value.tm_year + 1900, arg.value.tm_mon + 1, arg.value.tm_mday, arg.value.tm_hour,
                                  arg.value.tm_min, arg.value.tm_sec);
    };
    bool whole = true;
    if (code <= 2) {
        const auto* q = reinterpret_cast<__ZYRTPIPC_CMD_REQ_OPERATION_CONFIRM_TRANSFER_INITIATOR*>(request);
        whole = copyText(q->source_path, event->sourcePath) && copyText(q->dest_path, event->destPath);
        event->sourceSize = q->source_size.unset ? 0 : static_cast<int64_t>(q->source_size.value);
        event->destSize = q->dest_size.unset ? 0 : static_cast<int64_t>(q->dest_size.value);
        event->sourceTime = timeOf(q->source_modified);
        event->destTime = timeOf(q->dest_modified);
    } else {
        const auto* q = reinterpret_cast<__ZYRTPIPC_CMD_REQ_OPERATION_CONFIRM_TRANSFER_INITIATOR_FF*>(request);
        whole = copyText(q->source_path, event->sourcePath) && copyText(q->dest_path, event->destPath);
        event->sourceIndex = q->source_index.unset ? 0 : q->source_index.value;
        event->destExists = copyBool(q->dest_exists);
        event->sourceIsFolder = !q->source_kind.unset && q->source_kind.value == 2;
        event->destIsFolder = !q->dest_kind.unset && q->dest_kind.value == 2;
        event->sourceSize = q->source_size.unset ? 0 : static_cast<int64_t>(q->source_size.value);
        event->destSize = q->dest_size.unset ? 0 : static_cast<int64_t>(q->dest_size.value);
        event->sourceTime = timeOf(q->source_modified);
        event->destTime = timeOf(q->dest_modified);
    }
    event->unreadable = !whole;
    std::lock_guard<std::mutex> lock(_lock);
    _queue.push_back(std::move(event));
    _wakeUp.notify_all();
    qDebug("kob::zyrtpc::evt_disp::notify_cmdreq_op_confirm done (ind=%u).", code);
    return 0;
}

void ZyrTerminalProxyClientEventDispatcher::stop() {
    std::lock_guard<std::mutex> lock(_lock);
    _stopRequested = true;
    _wakeUp.notify_all();
}

size_t ZyrTerminalProxyClientEventDispatcher::queued() {
    std::lock_guard<std::mutex> lock(_lock);
    return _queue.size();
}

namespace {

template <class Response>
Response* answerOf(Response* (*create)(), const Event& event) {
    Response* response = create();
    if (response == nullptr) return nullptr;
    response->head.resp.cmd_id = event.cmdId;
    response->head.resp.seq = event.seq;
    response->head.resp.result = 0;
    response->head.term_id = event.terminalId;
    return response;
}

void setAnswerText(ZYRTPIPC_DataArgNTS& arg, const std::string& text) {
    // An answer the engine would drop is sent as the empty text.
    const bool fits = text.size() <= ZyrTerminalProxyClientEventDispatcher::kMaxText &&
                      std::memchr(text.data(), 0, text.size()) == nullptr;
    ZYRTPIPC_DataArgNTSSetValue(&arg, fits ? text.c_str() : "");
    arg.unset = 0;
}

}  // namespace

// Asks one question, outside the queue's lock, and makes its answer. Every
// answer is set: a cancelled or unreadable question gets the refusal.
__ZYRTPIPC_CMD_RESP* ZyrTerminalProxyClientEventDispatcher::_answer(Event& event) {
    ZyrTerminalProxyClientAnswer answer;
    switch (event.kind) {
        case Event::kUsername: {
            if (!event.unreadable) _handler->onUsernameInputRequested(event.hostname, answer);
            auto* r = answerOf(ZYRTPIPC_CreateCmdRespTermConfirmUser, event);
            qDebug("kob::zyrtpc::evt_disp::perf_uname_input_evt input_given.");
            if (r != nullptr) setAnswerText(r->username, answer.answered ? answer.text : std::string());
            return reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(r);
        }
        case Event::kPassphrase: {
            if (!event.unreadable) {
                _handler->onPassphraseInputRequested(event.hostname, event.username, event.promptMessage,
                                                     event.prePromptMessage, answer);
            }
            auto* r = answerOf(ZYRTPIPC_CreateCmdRespTermConfirmPassphrase, event);
            qDebug("kob::zyrtpc::evt_disp::perf_pphrase_input_evt input_given (empty %d).",
                   answer.answered && !answer.text.empty() ? 0 : 1);
            if (r != nullptr) setAnswerText(r->passphrase, answer.answered ? answer.text : std::string());
            return reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(r);
        }
        case Event::kKnownHost: {
            if (!event.unreadable) {
                _handler->onKnownHostRequested(event.hostname, event.fingerprintAlgorithm, event.fingerprint,
                                               event.newUnknownHostKey, event.hitAlternativeKnownHostKey, answer);
            }
            auto* r = answerOf(ZYRTPIPC_CreateCmdRespTermConfirmKnownHost, event);
            if (r != nullptr) {
                r->accepted.unset = 0;
                r->accepted.value = answer.answered && answer.yes ? 1 : 0;
            }
            return reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(r);
        }
        default:
            break;
    }
    auto operationAnswer = [&](auto* r) {
        if (r != nullptr) {
            r->head.resp.cmd_id = event.cmdId;
            r->head.resp.seq = event.seq;
            r->head.term_id = event.terminalId;
            r->head.operation_id = event.operationId;
        }
        return r;
    };
    bool yes = false, toAll = false;
    if (!event.unreadable && !_stopRequested) _handler->onTransferQuestion(event, yes, toAll, kTransferQuestionWaitMs);
    if (event.kind == 1 || event.kind == 2) {
        auto* r = event.kind == 1 ? operationAnswer(ZYRTPIPC_CreateCmdRespOperationConfirmTransferInitiator())
                                  : reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION_CONFIRM_TRANSFER_INITIATOR*>(
                                        operationAnswer(ZYRTPIPC_CreateCmdRespOperationConfirmTransferResponder()));
        if (r != nullptr) {
            r->yes.unset = 0;
            r->yes.value = yes ? 1 : 0;
            r->to_all.unset = 0;
            // "No to all" goes to the engine as to all too: it then skips
            // every later file unasked instead of asking for each again.
            r->to_all.value = toAll ? 1 : 0;
        }
        return reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(r);
    }
    auto* r = event.kind == 3
                  ? operationAnswer(ZYRTPIPC_CreateCmdRespOperationConfirmTransferInitiatorFileFilter())
                  : reinterpret_cast<__ZYRTPIPC_CMD_RESP_OPERATION_CONFIRM_TRANSFER_INITIATOR_FF*>(
                        operationAnswer(ZYRTPIPC_CreateCmdRespOperationConfirmTransferResponderFileFilter()));
    if (r != nullptr) {
        r->passed.unset = 0;
        r->passed.value = yes ? 1 : 0;
    }
    return reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(r);
}

void ZyrTerminalProxyClientEventDispatcher::run() {
    qDebug("kob::zyrtpc::evt_disp::run ...");
    while (!_stopRequested) {
        std::unique_ptr<Event> event;
        {
            std::unique_lock<std::mutex> lock(_lock);
            if (_queue.empty()) {
                // A question and the stop wake it, both under the lock.
                _wakeUp.wait(lock, [this] { return _stopRequested || !_queue.empty(); });
                continue;
            }
            event = std::move(_queue.front());
            _queue.pop_front();
        }
        // The question is asked without the lock, so that the receiver can
        // queue the next one and go on reading meanwhile.
        qDebug("kob::zyrtpc::evt_disp::perf_evt ind %u ...", event->kind);
        __ZYRTPIPC_CMD_RESP* response = _answer(*event);
        if (response == nullptr) break;
        qDebug("kob::zyrtpc::evt_disp::perf_evt done (%p).", static_cast<void*>(response));
        if (_handler->pushCmdResp(response) != 0) {
            qInfo("kob::zyrtpc::evt_disp::run skipped [push_failed].");
            zyrtpc::messages::releaseResponse(response);
            break;
        }
    }
    _finished = true;
    _handler->onThreadEnded();
    qDebug("kob::zyrtpc::evt_disp::run done.");
}

}  // namespace zyrtpc
