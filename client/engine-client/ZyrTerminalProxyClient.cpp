#include "client/engine-client/ZyrTerminalProxyClient.h"

#include <QtGlobal>
#include <chrono>
#include <thread>
#include <QScopeGuard>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/engine-client/ZyrTerminalProxyClientExchange.h"
#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "client/engine-client/ZyrTerminalProxyClientThreads.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientRequestFields.h"
#include "zyrtpipc/commands.h"
#include "zyrtpipc/local_socket.h"
#include "zyrtpipc/log.h"

namespace zyrtpc {

int ZyrTerminalProxyClient::responseTimeoutMs = 10000;
int ZyrTerminalProxyClient::questionTimeoutMs = -1;

namespace {

const char kEngineInBundle[] = "/Applications/Morvex Selune dialog.app/Contents/MacOS/zyr-terminal-proxy";
constexpr int kBareExchangeMs = 2000;
// How long an engine may take to end: after it answered process-end, and
// after its channel was shut without that answer.
constexpr int kEngineExitMs = 5000;
constexpr int kBrokenEngineExitMs = 2000;

void ipcLogLine(const char* tag, int line, const char* text) {
    qDebug("%s:L%d:%s", tag, line, text);
}
void ipcLogNothing(const char*, int, const char*) {}
const ZYRTPIPC_LOGGING kIpcLogging = {ipcLogLine, ipcLogNothing, ipcLogLine, ipcLogLine,
                                      ipcLogLine, ipcLogLine,    ipcLogLine, ipcLogLine};

template <class T>
T* created(T* (*create)()) {
    T* message = create();
    if (message == nullptr) qInfo("kob::zyrtpc::term skipped [create_failed].");
    return message;
}

}  // namespace

std::string ZyrTerminalProxyClient::defaultEnginePath() {
    return VeskPersistentUtility::appLocationPrefixedPathAsTstring(kEngineInBundle);
}

void ZyrTerminalProxyClient::removeLeftSocketFolders() {
    const int removed = ZYRTPIPC_RemoveLeftLocalSocketFolders();
    qDebug("kob::zyrtpc::term::remove_left_socket_folders done (%d).", removed);
}

ZyrTerminalProxyClient::ZyrTerminalProxyClient(fs::KobZyrSessionConfiguration* configuration,
                                               ZyrConnectListener* listener)
    : _configuration(configuration), _listener(listener), _ownerThread(std::this_thread::get_id()) {}

ZyrTerminalProxyClient::~ZyrTerminalProxyClient() {
    _teardown(true);
    delete _handler;
    _handler = nullptr;
}

ZyrTerminalProxyClient* ZyrTerminalProxyClient::createInstance(fs::KobZyrSessionConfiguration* configuration,
                                                               ZyrConnectListener* listener,
                                                               const std::string& enginePath) {
    qDebug("kob::zyrtpc::term::create ...");
    auto* client = new (std::nothrow) ZyrTerminalProxyClient(configuration, listener);
    if (client == nullptr) {
        qDebug("kob::zyrtpc::term::create done (%p).", static_cast<void*>(client));
        return nullptr;
    }
    auto undo = qScopeGuard([&] {
        qDebug("kob::zyrtpc::term::create skipped [exception].");
        delete client;
    });
    client->_setup(enginePath);
    undo.dismiss();
    qDebug("kob::zyrtpc::term::create done (%p).", static_cast<void*>(client));
    return client;
}

void ZyrTerminalProxyClient::_setup(const std::string& enginePath) {
    qDebug("kob::zyrtpc::term::setup ...");
    const auto fail = [](const char* word, const char* sentence) {
        qDebug("kob::zyrtpc::term::setup skipped [%s].", word);
        ZyrTerminalProxyClientEngineProcess::failStart(sentence);
    };
    if (ZYRTPIPC_Startup() != 0) {
        fail("zyrtpipc_startup_failed", "Starting up the library to access to ZYR terminal proxy was failed.");
    }
    _ipcLibStarted = true;
    if (_configuration->enableIPCLog()) {
        ZYRTPIPC_EnableLogging();
        ZYRTPIPC_SetCallbackLogging(&kIpcLogging);
    } else {
        ZYRTPIPC_DisableLogging();
    }
    _setupCreateFilter(enginePath);
    if (!_beginTerminalProxy()) {
        fail("begin_termnal_failed", "Starting sequence with the ZYR terminal proxy was failed.");
    }
    // No setlocale here: the engine client runs inside the desktop program,
    // whose application object has already taken the locale from the
    // environment (Qt calls setlocale(LC_ALL, "") as it starts); calling it
    // again from a session's worker thread would change the C library's
    // locale under every other thread at once.
    _handler = ZyrTerminalProxyClientHandler::createInstance(_channel.filter(), this);
    if (_handler == nullptr) fail("handler_creation_failed", "Creating the ZYR terminal proxy handler was failed.");
    if (!_createTerminalProxy()) {
        fail("create_termnal_failed", "Creating sequence with the ZYR terminal proxy was failed.");
    }
    qDebug("kob::zyrtpc::term::setup done.");
}

// The engine is started without a shell, with only the standard
// descriptors, and its channel is made over its socket.
void ZyrTerminalProxyClient::_setupCreateFilter(const std::string& enginePath) {
    _engine.start(enginePath.empty() ? defaultEnginePath() : enginePath);
    if (!_channel.open(_engine.pid(), _engine.socket())) {
        ZyrTerminalProxyClientEngineProcess::failStart(ZyrTerminalProxyClientEngineProcess::kSocketFailed);
    }
}

namespace {

// The words for where a bare exchange stopped (ZyrTerminalProxyClientChannel::Step), by step: process-begin's
// and process-end's. The reading of the answer's fields and of its footer
// share one word: the library reads them in one call.
const char* const kBeginSkipWords[] = {
    "",
    "send_header_failed",
    "send_cmdreq_proc_begin_failed",
    "send_footer_failed",
    "recv_header_failed",
    "type_unknown",
    "recv_cmdresp_failed",
    "ind_unknown",
    "begin_ind_unknown",
    "create_cmdresp_proc_begin",
    "recv_cmdresp_proc_begin_failed",
    "resp_code_not_zero",
};
const char* const kEndSkipWords[] = {
    "",
    "send_header_failed",
    "send_cmdreq_proc_end",
    "send_footer_failed",
    "recv_header_failed",
    "unknown_type",
    "recv_cmdresp_failed",
    "unknown_ind",
    "unknown_end_ind",
    "create_cmdresp_proc_end",
    "recv_cmdresp_proc_end_failed",
    "resp_code_not_zero",
};

}  // namespace

bool ZyrTerminalProxyClient::_beginTerminalProxy() {
    qDebug("kob::zyrtpc::term::begin_term ...");
    if (_beginPerformed) return false;
    _beginPerformed = true;
    auto* request = ZYRTPIPC_CreateCmdReqProcBegin();
    if (request == nullptr) {
        qDebug("kob::zyrtpc::term::begin_term skipped [create_cmdreq_proc_begin].");
        return false;
    }
    const fs::KobZyrSessionConfiguration& c = *_configuration;
    if (!c.appLogFile().empty() && ZYRTPIPC_DataArgNTSSetValue(&request->app_log_path, c.appLogFile().c_str()) != 0) {
        qDebug("kob::zyrtpc::term::begin_term skipped [app_log_path_error].");
        ZYRTPIPC_ReleaseCmdReqProcBegin(request);
        throwFatal("Setting an application logging file path was failed.", false);
    }
    fields::set(request->app_log_level, static_cast<uint32_t>(c.appLogLevel()));
    fields::set(request->app_log_rolling_fsize, static_cast<uint64_t>(c.appLogRollingFileSize()));
    fields::set(request->app_log_rolling_backups, static_cast<uint32_t>(c.appLogRollingBackups()));
    fields::set(request->investigation, c.investigationLog() ? 1 : 0);
    fields::set(request->term_proxy_log, c.enableTermProxyLog() ? 1 : 0);
    fields::set(request->ipc_log, c.enableIPCLog() ? 1 : 0);
    if (c.termpProxyLogKeepTime() > 0) {
        fields::set(request->term_proxy_log_keep_time, static_cast<uint32_t>(c.termpProxyLogKeepTime()));
    }
    const Step step =
        _channel.exchange(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(request), ZYRTPIPC_CMD_ID_PROC_BEGIN, kBareExchangeMs);
    if (step != Step::kNone) {
        qDebug("kob::zyrtpc::term::begin_term skipped [%s].", kBeginSkipWords[static_cast<int>(step)]);
        return false;
    }
    qDebug("kob::zyrtpc::term::begin_term done.");
    return true;
}

void ZyrTerminalProxyClient::_notifySpeedLimit(int64_t limit) {
    qDebug("kob::zyrtpc::term::notify_speed_limit term_id %u limit %lld ...", _terminalId,
           static_cast<long long>(limit));
    // Without a handler there is no channel to the engine: never set up, or
    // taken down by the close.
    if (_handler == nullptr) throwFatal("ZYR protocol module is not loaded.", false);
    auto* request = created(ZYRTPIPC_CreateCmdReqTermModifyBwlimit);
    if (request == nullptr) throwFatal("Creating command request to modify the speed limit was failed.", false);
    request->head.term_id = _terminalId;
    // The engine counts bits a second; no limit is the largest value.
    const uint64_t bits = limit >= 1 && limit <= 0x0FFFFFFFFFFFFFFELL ? static_cast<uint64_t>(limit) * 8 : ~uint64_t{0};
    fields::set(request->send_limit, bits);
    fields::set(request->recv_limit, bits);
    messages::releaseResponse(exchange::orThrow(_handler, request, "kob::zyrtpc::term::notify_speed_limit",
                                                exchange::termSubject(_terminalId)));
    qDebug("kob::zyrtpc::term::notify_speed_limit done.");
}

bool ZyrTerminalProxyClient::_createTerminalProxy() {
    qDebug("kob::zyrtpc::term::create_term ...");
    auto* request = ZYRTPIPC_CreateCmdReqTermCreate();
    if (request == nullptr) {
        qDebug("kob::zyrtpc::term::create_term skipped [create_cmdreq_term_create].");
        return false;
    }
    const auto skip = [request](const char* word) {
        qDebug("kob::zyrtpc::term::create_term skipped [%s].", word);
        messages::releaseRequest(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(request));
        return false;
    };
    const fs::KobZyrSessionConfiguration& c = *_configuration;
    if (ZYRTPIPC_DataArgNTSSetValue(&request->application_name, "Selune_Dialog") != 0) {
        return skip("application_name");
    }
    if (!c.statLogDir().empty() && !c.statLogFileNamePrefix().empty() &&
        ZYRTPIPC_DataArgNTSSetValue(&request->statistics_log_path,
                                    (c.statLogDir() + "\\" + c.statLogFileNamePrefix()).c_str()) != 0) {
        return skip("statistics_log_path");
    }
    fields::set(request->statistics_log_application, c.appStatLog() ? 1 : 0);
    fields::set(request->statistics_log_transport, c.transportStatLog() ? 1 : 0);
    __ZYRTPIPC_CMD_RESP* response = nullptr;
    try {
        response = exchange::orThrow(_handler, request, "kob::zyrtpc::term::create_term", std::string());
    } catch (const fs::KobFileSystemException& e) {
        if (e.disconnected()) throw;
        return false;
    }
    // The terminal id is in the answer's head.
    _terminalId = reinterpret_cast<__ZYRTPIPC_CMD_RESP_TERM*>(response)->term_id;
    messages::releaseResponse(response);
    qDebug("kob::zyrtpc::term::create_term done (term_id %u).", _terminalId);
    return true;
}

bool ZyrTerminalProxyClient::_touch() {
    qDebug("kob::zyrtpc::term::touch ...");
    qDebug("kob::zyrtpc::term::touch_term term_id %u ...", _terminalId);
    bool ok = false;
    if (_ipcClosePerformed) {
        qDebug("kob::zyrtpc::term::touch_term skipped [ipc_close_already_performed].");
    } else if (auto* r = ZYRTPIPC_CreateCmdReqTermIsWorking(); r == nullptr) {
        qDebug("kob::zyrtpc::term::touch_term skipped [create_cmdreq_term_is_working].");
    } else {
        r->head.term_id = _terminalId;
        // A keep-alive left unanswered for the response time gives the
        // engine up, as any other request does, so that the session learns
        // of an engine that hangs while nothing else runs.
        __ZYRTPIPC_CMD_RESP* response =
            exchange::quiet(_handler, _terminalId, reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), responseTimeoutMs,
                            {"kob::zyrtpc::term::touch_term", "kob::zyrtpc::term::touch", "next_cmdreq_failed"}, true,
                            exchange::Wait::kTouch);
        ok = response != nullptr && response->result == 0;
        // The answer says whether the terminal still has its connection to
        // the server: the engine tells nothing else when it goes, so that
        // an idle session learns of it here.
        if (ok) {
            const auto* working = reinterpret_cast<const __ZYRTPIPC_CMD_RESP_TERM_IS_WORKING*>(response);
            if (!working->working.unset && working->working.value == 0) _connectionGone = true;
        }
        messages::releaseResponse(response);
    }
    qDebug("kob::zyrtpc::term::touch done.");
    return ok;
}

void ZyrTerminalProxyClient::setEngineLostHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard<std::mutex> lock(_engineLostLock);
    _engineLostHandler = std::move(handler);
}

void ZyrTerminalProxyClient::onEngineLost(const std::string& technical) {
    qInfo("kob::zyrtpc::term::on_engine_lost term_id %u (%s).", _terminalId, technical.c_str());
    std::lock_guard<std::mutex> lock(_engineLostLock);
    if (_engineLostHandler) _engineLostHandler(engineGoneText(technical, false));
}

void ZyrTerminalProxyClient::abort(uint16_t reason) {
    qDebug("kob::zyrtpc::term::abort reason %04X ...", reason);
    if (std::this_thread::get_id() != _ownerThread) {
        _signals.requestAbort(reason);
        return;
    }
    qDebug("kob::zyrtpc::term::abort_term term_id %u reason %04X ...", _terminalId, reason);
    if (_ipcClosePerformed) {
        qDebug("kob::zyrtpc::term::abort_term skipped [ipc_close_performed].");
    } else {
        // After an abort the terminal is not closed again.
        _ipcClosePerformed = true;
        if (auto* r = ZYRTPIPC_CreateCmdReqTermAbort(); r == nullptr) {
            qDebug("kob::zyrtpc::term::abort_term skipped [create_cmdreq_term_abort].");
        } else {
            r->head.term_id = _terminalId;
            fields::set(r->reason, reason == 0 ? uint16_t{0x9FFD} : reason);
            __ZYRTPIPC_CMD_RESP* response = exchange::quiet(
                _handler, _terminalId, reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), 1000,
                {"kob::zyrtpc::term::abort_term", "kob::zyrtpc::term::abort_term", "next_cmdseq_failed"}, false,
                exchange::Wait::kBounded);
            messages::releaseResponse(response);
        }
    }
    _aborted = true;
    qDebug("kob::zyrtpc::term::abort done.");
}

void ZyrTerminalProxyClient::_close() {
    qDebug("kob::zyrtpc::term::close ...");
    _shutdownTerminalProxy(true, false);
    qDebug("kob::zyrtpc::term::close done.");
}

void ZyrTerminalProxyClient::_closeTerminalProxy(bool bounded) {
    qDebug("kob::zyrtpc::term::close_term term_id %u no_proc_sdk_evt %d ...", _terminalId, bounded ? 1 : 0);
    if (_ipcClosePerformed) {
        qDebug("kob::zyrtpc::term::close_term skipped [ipc_close_already_performed].");
        return;
    }
    _ipcClosePerformed = true;
    auto* r = ZYRTPIPC_CreateCmdReqTermClose();
    if (r == nullptr) {
        qDebug("kob::zyrtpc::term::close_term skipped [create_cmdreq_term_close].");
        return;
    }
    r->head.term_id = _terminalId;
    __ZYRTPIPC_CMD_RESP* response = exchange::quiet(
        _handler, _terminalId, reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), bounded ? 1000 : responseTimeoutMs,
        {"kob::zyrtpc::term::close_term", "kob::zyrtpc::term::close_term", "next_cmdreq_failed"}, false,
        bounded ? exchange::Wait::kBounded : exchange::Wait::kPatient);
    _closeAnswered = response != nullptr;
    messages::releaseResponse(response);
}

// Stops and joins the three threads. A receiver still blocked in a read
// (the engine never answered the close) is freed by shutting the socket,
// which also ends the engine. The join comes before process-end, so that
// no handler thread can take process-end's answer off the channel.
void ZyrTerminalProxyClient::_stopHandler() {
    qDebug("kob::zyrtpc::term::shutdown_handler term_id %u ...", _terminalId);
    if (_handlerStopped) {
        qDebug("kob::zyrtpc::term::shutdown_handler skipped [already_performed].");
        return;
    }
    if (_handler == nullptr) {
        qDebug("kob::zyrtpc::term::shutdown_handler skipped [handler_null].");
        return;
    }
    _handlerStopped = true;
    // A question still open would hold the dispatcher, and so the join,
    // until somebody answered it.
    _signals.endQuestions();
    if (_signals.questionOpen()) _listener->onQuestionAbandoned();
    _handler->shutdown();
    qDebug("kob::zyrtpc::term::shutdown_handler done.");
    qDebug("kob::zyrtpc::term::join_handler term_id %u ...", _terminalId);
    _handler->waitForReceiverEnd(std::chrono::milliseconds(100));
    if (!_handler->receiver()->isFinished()) _channel.shut();
    _handler->join();
    qDebug("kob::zyrtpc::term::join_handler done.");
}

// Process-end on the bare channel. The engine answers it only after a
// terminal-close, so an aborted terminal is closed here first.
bool ZyrTerminalProxyClient::_endTerminalProxy() {
    qDebug("kob::zyrtpc::term::end_term term_id %u ...", _terminalId);
    if (_endPerformed) {
        qDebug("kob::zyrtpc::term::end_term skipped [already_performed].");
        return false;
    }
    _endPerformed = true;
    // No channel, a broken one, or one shut to free the receiver: nothing
    // can be sent.
    if (_channel.closed() || (_handler != nullptr && _handler->receiver()->getErrno() != 0)) {
        qDebug("kob::zyrtpc::term::end_term skipped [send_header_failed].");
        return false;
    }
    if (_aborted && !_closeAnswered && _terminalId != 0) {
        auto* r = ZYRTPIPC_CreateCmdReqTermClose();
        if (r == nullptr) {
            qDebug("kob::zyrtpc::term::end_term skipped [create_cmdreq_term_close].");
            return false;
        }
        r->head.term_id = _terminalId;
        r->head.req.seq = 0xFFFE;
        if (const Step step = _channel.exchange(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), ZYRTPIPC_CMD_ID_TERM_CLOSE,
                                                kBareExchangeMs);
            step != Step::kNone) {
            qDebug("kob::zyrtpc::term::end_term skipped [term_close_%s].", kEndSkipWords[static_cast<int>(step)]);
            return false;
        }
    }
    auto* end = ZYRTPIPC_CreateCmdReqProcEnd();
    if (end == nullptr) {
        qDebug("kob::zyrtpc::term::end_term skipped [create_cmdreq_proc_end].");
        return false;
    }
    const Step step =
        _channel.exchange(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(end), ZYRTPIPC_CMD_ID_PROC_END, kBareExchangeMs);
    _endAnswered = step == Step::kNone;
    if (!_endAnswered) {
        qDebug("kob::zyrtpc::term::end_term skipped [%s].", kEndSkipWords[static_cast<int>(step)]);
        return false;
    }
    qDebug("kob::zyrtpc::term::end_term done.");
    return true;
}

void ZyrTerminalProxyClient::_shutdownTerminalProxy(bool normallyClose, bool breakDown) {
    qDebug("kob::zyrtpc::term::shutdown_term normaly_close %d break_down %d ...", normallyClose ? 1 : 0,
           breakDown ? 1 : 0);
    if (!breakDown && !_beginPerformed) {
        qDebug("kob::zyrtpc::term::shutdown_term skipped [no_begin_performed].");
        return;
    }
    if ((!breakDown && _shutdownPerformed) || (_shutdownPerformed && _handlerStopped && _endPerformed)) {
        qDebug("kob::zyrtpc::term::shutdown_term skipped [already_performed].");
        return;
    }
    _shutdownPerformed = true;
    _closeTerminalProxy(!normallyClose);
    if (normallyClose) _connected = false;
    if (!normallyClose && !breakDown) {
        qDebug("kob::zyrtpc::term::shutdown_term skipped [not_normal_clsoe].");
        return;
    }
    _stopHandler();
    _endTerminalProxy();
    _reapEngine();
    qDebug("kob::zyrtpc::term::shutdown_term done.");
}

// The channel is released once the handler's threads are stopped, and the
// engine is waited for.
void ZyrTerminalProxyClient::_reapEngine() {
    if (_channel.release()) qDebug("kob::zyrtpc::term::teardown filter released.");
    // An engine never spoken to is not waited for; one whose channel broke
    // ends on its own at once, as a sound one does.
    _engine.reap(!_beginPerformed ? 0 : _endAnswered ? kEngineExitMs : kBrokenEngineExitMs);
}

void ZyrTerminalProxyClient::_teardown(bool breakDown) {
    qDebug("kob::zyrtpc::term::teardown break_down %d ...", breakDown ? 1 : 0);
    if (!breakDown && !_ipcLibStarted) {
        qDebug("kob::zyrtpc::term::teardown skipped [ipc_lib_not_started].");
        return;
    }
    // With break-down the sequence also stops the handler and reaps the
    // engine.
    _shutdownTerminalProxy(false, breakDown);
    _connected = false;
    if (_ipcLibStarted && breakDown) {
        ZYRTPIPC_Cleanup();
        _ipcLibStarted = false;
        qDebug("kob::zyrtpc::term::teardown IPC lib clean-up.");
    }
    qDebug("kob::zyrtpc::term::teardown done.");
}

std::string ZyrTerminalProxyClient::getBanner(const std::string& enginePath) {
    qDebug("kob::zyrtpc::term::get_banner ...");
    const std::string banner =
        ZyrTerminalProxyClientEngineProcess::banner(enginePath.empty() ? defaultEnginePath() : enginePath);
    qDebug("kob::zyrtpc::term::get_banner done (%s).", banner.c_str());
    return banner;
}

}  // namespace zyrtpc
