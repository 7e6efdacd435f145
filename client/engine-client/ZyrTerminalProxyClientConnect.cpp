// The engine client's connect: connect-start with every session parameter,
// then the engine asked until its connect has ended, the result fetched and
// the connect listener told how it ended.
#include <QtGlobal>
#include <chrono>
#include <QScopeGuard>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientConnectStart.h"
#include "client/engine-client/ZyrTerminalProxyClientExchange.h"
#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "sefo/_std/ZyrpReasonCodes.h"
#include "zyrtpipc/commands.h"

namespace zyrtpc {

using R = _zyr::proto::msg::ZyrpReasonCodes;

namespace {

// The connect's look at the engine between two of its notices.
constexpr std::chrono::milliseconds kConnectPollMs{50};
// How long the window is given to show the negotiated session.
constexpr std::chrono::milliseconds kSessionShownWait{500};

}  // namespace

void ZyrTerminalProxyClient::_connectStart() {
    qDebug("kob::zyrtpc::term::connect_start term_id %u ...", _terminalId);
    auto* r = ZYRTPIPC_CreateCmdReqTermConnectStart();
    if (r == nullptr) throwFatal("Creating command request to connect was failed.", false);
    r->head.term_id = _terminalId;
    auto undo = qScopeGuard([&] { messages::releaseRequest(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r)); });
    fillConnectStart(*r, *_configuration);
    undo.dismiss();
    messages::releaseResponse(
        exchange::orThrow(_handler, r, "kob::zyrtpc::term::connect_start", exchange::termSubject(_terminalId)));
    qDebug("kob::zyrtpc::term::connect_start done.");
}

bool ZyrTerminalProxyClient::_connectIsWorking(bool quiet) {
    if (!quiet) qDebug("kob::zyrtpc::term::connect_is_working term_id %u ...", _terminalId);
    auto* r = ZYRTPIPC_CreateCmdReqTermConnectIsWorking();
    if (r == nullptr) throwFatal("Creating command request to check if connecting is performing was failed.", false);
    r->head.term_id = _terminalId;
    auto* response = reinterpret_cast<__ZYRTPIPC_CMD_RESP_TERM_CONNECT_IS_WORKING*>(exchange::orThrow(
        _handler, r, "kob::zyrtpc::term::connect_is_working", exchange::termSubject(_terminalId), quiet));
    const bool unset = response->working.unset != 0;
    const bool working = !unset && response->working.value != 0;
    messages::releaseResponse(reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(response));
    if (!quiet || working != _lastConnectWorking) {
        qDebug("kob::zyrtpc::term::connect_is_working done (%d, %d).", unset ? 1 : 0, working ? 1 : 0);
    }
    _lastConnectWorking = working;
    return working;
}

bool ZyrTerminalProxyClient::_connectCheckResult() {
    qDebug("kob::zyrtpc::term::connect_check_result term_id %u ...", _terminalId);
    auto* r = ZYRTPIPC_CreateCmdReqTermConnectGetResult();
    if (r == nullptr) throwFatal("Creating command request to get result of connecting was failed.", false);
    r->head.term_id = _terminalId;
    auto* response = reinterpret_cast<__ZYRTPIPC_CMD_RESP_TERM_CONNECT_GET_RESULT*>(
        exchange::orThrow(_handler, r, "kob::zyrtpc::term::connect_check_result", exchange::termSubject(_terminalId)));
    const bool set = !response->reason.unset;
    _reason = set ? response->reason.value : 0;
    messages::releaseResponse(reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(response));
    if (_reason == R::REASON_AUTH_FAILED) _authFailed = true;
    qDebug("kob::zyrtpc::term::connect_check_result done (%d, %04X).", set ? 0 : 1, _reason);
    return set && _reason == 0;
}

bool ZyrTerminalProxyClient::_questionTimedOut() const {
    const int64_t limit =
        questionTimeoutMs >= 0 ? questionTimeoutMs : static_cast<int64_t>(_configuration->transportTimeout()) * 1000;
    return _signals.questionTimedOut(limit);
}

bool ZyrTerminalProxyClient::_connect() {
    qDebug("kob::zyrtpc::term::connect ...");
    // The key file is read by the engine during the connect only.
    struct KeyFile {
        fs::KobZyrSessionConfiguration* c;
        ~KeyFile() { c->removePrivateKeyFileTemporary(); }
    } keyFile{_configuration};
    try {
        _connectStart();
        bool idle = false;
        // The engine is asked again as soon as it tells a step of its
        // connect, and otherwise every 50 ms, where the exchanges would
        // follow each other without a pause: that kept a core busy and
        // wrote hundreds of lines a second for as long as a question stayed
        // open. Only the first look and a change of answer are logged.
        bool quiet = false;
        while (!_aborted && !_signals.cancelled() && !_signals.abortRequested() && _connectIsWorking(quiet)) {
            quiet = true;
            if (_questionTimedOut()) {
                idle = true;
                break;
            }
            _signals.pause(kConnectPollMs);
        }
        if (idle) {
            // Nobody answered: the connect ends with the idle reason.
            qInfo("kob::zyrtpc::term::connect skipped [question_timed_out].");
            _listener->onQuestionTimedOut();
            abort(R::REASON_IDLE_TIMEOUT);
            _reason = R::REASON_IDLE_TIMEOUT;
        }
        if (_signals.abortRequested() && !_aborted) abort(_signals.abortReason());
        if (_signals.cancelled() && !_aborted) abort(0);
        _connected = _aborted ? false : _connectCheckResult();
    } catch (const fs::KobFileSystemException& e) {
        // Not a scope guard: each kind of failure is logged apart, before
        // the tear-down's own lines.
        qDebug("kob::zyrtpc::term::connect ex_thrown [fs_exception disconnected=%d %s].", e.disconnected() ? 1 : 0,
               e.what());
        _teardown(false);
        throw;
    } catch (...) {
        qDebug("kob::zyrtpc::term::connect ex_thrown [exception].");
        _teardown(false);
        throw;
    }
    // The user's window is given a moment to show the negotiated session
    // before the outcome; its GUI thread runs on meanwhile and tells when it
    // has. Differs from the documented wait, which processes events and looks
    // at the window's flag for up to 500 ms: the connect runs on the
    // session's worker, not the GUI thread, so it waits on the window's
    // notice within the same 500 ms instead of looking every millisecond.
    if (_connected) _listener->waitForSessionNegotiatedNotified(kSessionShownWait);
    _listener->onFinished(_connected, _aborted, _authFailed, _reason);
    if (!_connected) _teardown(false);
    qDebug("kob::zyrtpc::term::connect done (%d, aborted %d auth_failed %d reason %04X).", _connected ? 1 : 0,
           _aborted ? 1 : 0, _authFailed ? 1 : 0, _reason);
    return _connected && !_authFailed;
}

}  // namespace zyrtpc
