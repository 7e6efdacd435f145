#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxyTerminalContext.h"

#include <chrono>
#include <new>

#include "_zyr/_pi/terminal/ZyrTerminalProxyPropertyField.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyShared.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "_zyr/_pi/terminal/terminals/zyr_terminal_connect_prop_setup.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/ZyrTerminalException.h"
#include "engine/tools-api/ZyrTerminalIOException.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/settings/ZyrTerminalProperties.h"
#include "sefo/_std/ZyrpReasonCodes.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::_pi::terminal {

using zyr::terminal::ZyrTerminal;
using zyr::terminal::ZyrTerminalConnectProperties;
using zyr::terminal::ZyrTerminalProperties;

namespace {}  // namespace

ZyrTerminalProxyTerminalContext* ZyrTerminalProxyTerminalContext::createInstance(
    uint16_t termId, ZyrTerminalProxySender* sender, const __ZYRTPIPC_CMD_REQ_TERM_CREATE* request,
    const std::string& baseDir) {
    try {
        std::unique_ptr<ZyrTerminalProperties> properties(ZyrTerminalProperties::createInstance());
        if (zyr_terminal_create_prop_setup(properties.get(), request) != 0) return nullptr;
        std::unique_ptr<ZyrTerminal> terminal(ZyrTerminal::createInstance(*properties));
        auto* context = new (std::nothrow) ZyrTerminalProxyTerminalContext(termId, sender, terminal.get());
        if (context == nullptr) return nullptr;
        terminal.release();
        context->_baseDir = baseDir;
        context->_securityHandler.setup(termId, sender);
        context->_eventListener.setup(context, sender);
        context->_statisticsProxy.setup(context, sender, properties->isStatisticsLogTransport(), baseDir);
        context->_tcpStatistics.setup(&context->_statisticsProxy);
        context->_kelvStatistics.setup(&context->_statisticsProxy);
        context->_wsStatistics.setup(&context->_statisticsProxy);
        return context;
    } catch (const sefo::_rt::SefoException& e) {
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "%s", e.what());
    } catch (const std::exception& e) {
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "%s", e.what());
    }
    return nullptr;
}

ZyrTerminalProxyTerminalContext::ZyrTerminalProxyTerminalContext(uint16_t termId, ZyrTerminalProxySender* sender,
                                                                 ZyrTerminal* terminal)
    : _termId(termId), _sender(sender), _terminal(terminal) {}

ZyrTerminalProxyTerminalContext::~ZyrTerminalProxyTerminalContext() {
    // A question still open would hold the connect thread for good.
    _securityHandler.teardown();
    _joinConnect();
    _teardown();
    _releaseOperations();
    _terminal.reset();
}

template <class Call>
uint16_t ZyrTerminalProxyTerminalContext::_callTerminal(const char* what, Call call) {
    if (!_terminal) return 2;
    try {
        call(*_terminal);
        return 0;
    } catch (const sefo::_rt::SefoException& e) {
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "%s failed : %s", what, e.what());
    } catch (const std::exception& e) {
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "%s failed : %s", what, e.what());
    }
    return 127;
}

void ZyrTerminalProxyTerminalContext::_teardown() {
    _securityHandler.teardown();
    _eventListener.teardown();
    _statisticsProxy.teardown();
    _tcpStatistics.teardown();
    _kelvStatistics.teardown();
    _wsStatistics.teardown();
}

uint16_t ZyrTerminalProxyTerminalContext::connectStart(const __ZYRTPIPC_CMD_REQ_TERM_CONNECT_START* request) {
    if (_connectProperties) return 2;
    try {
        std::unique_ptr<ZyrTerminalConnectProperties> properties(ZyrTerminalConnectProperties::createInstance());
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "Connect props setting ...");
        const uint16_t result = zyr_terminal_connect_prop_setup(properties.get(), request);
        if (result != 0) return result;
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "Connect props setting done.");
        _connectProperties = std::move(properties);
        _startConnect();
        return 0;
    } catch (const sefo::_rt::SefoException& e) {
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "%s", e.what());
    } catch (const std::exception& e) {
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "%s", e.what());
    }
    return 127;
}

void ZyrTerminalProxyTerminalContext::_startConnect() {
    if (_connectThread)
        throw sefo::_rt::SefoIllegalStateException(TERMINAL_CONTEXT_TAG_, __LINE__, "Already connecting.");
    _connecting.store(true);
    try {
        _connectThread = std::make_unique<std::thread>([this] { _run(); });
    } catch (const std::exception&) {
        _connecting.store(false);
        throw sefo::_rt::SefoException(TERMINAL_CONTEXT_TAG_, __LINE__, "The connect thread could not be started.");
    }
}

void ZyrTerminalProxyTerminalContext::_run() {
    try {
        if (!_terminal || !_connectProperties) {
            throw sefo::_rt::SefoIllegalStateException(TERMINAL_CONTEXT_TAG_, __LINE__,
                                                       "No terminal or no connect settings.");
        }
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "Connecting ... (%u, %p)", _connectProperties->getStrictHostKeyChecking(),
                    static_cast<void*>(&_securityHandler));
        _terminal->connect(*_connectProperties, &_securityHandler, &_eventListener, &_eventListener, &_eventListener,
                           &_eventListener, &_tcpStatistics, &_kelvStatistics, &_wsStatistics, nullptr);
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "Connected");
        _connectResult.store(0);
        _connected.store(true);
    } catch (const zyr::terminal::ZyrTerminalException& e) {
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "Connecting failed : %u", _terminal->getReason());
        _connectResult.store(e.getReason());
    } catch (const zyr::terminal::ZyrTerminalIOException& e) {
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "Connecting failed : %u", _terminal->getReason());
        _connectResult.store(e.getReason());
    } catch (const sefo::_rt::SefoException& e) {
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "Connecting failed : %s", e.what());
        _connectResult.store(ZyrpReasonCodes::REASON_GENERAL_ERROR);
    } catch (...) {
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "Connecting failed");
        _connectResult.store(ZyrpReasonCodes::REASON_GENERAL_ERROR);
    }
    _connecting.store(false);
}

void ZyrTerminalProxyTerminalContext::_joinConnect() {
    if (_connectThread && _connectThread->joinable()) _connectThread->join();
    _connectThread.reset();
}

uint16_t ZyrTerminalProxyTerminalContext::connectIsWorking(bool& working) {
    if (!_terminal) return 2;
    working = _connecting.load();
    return 0;
}

uint16_t ZyrTerminalProxyTerminalContext::connectGetResult(uint16_t& reason) {
    if (!_terminal) return 2;
    while (_connecting.load()) {
        // The answer could only come through the loop that waits here.
        if (_securityHandler.cancel())
            ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "An open question was released: the result is awaited.");
        std::this_thread::sleep_for(WAIT_STEP);
    }
    _joinConnect();
    reason = _connectResult.load();
    return 0;
}

uint16_t ZyrTerminalProxyTerminalContext::isWorking(bool& working) {
    return _callTerminal("isWorking", [&](ZyrTerminal& t) { working = t.isWorking(); });
}

uint16_t ZyrTerminalProxyTerminalContext::modifyBwlimit(const __ZYRTPIPC_CMD_REQ_TERM_MODIFY_BWLIMIT* request) {
    if (request == nullptr) return 22;
    const int64_t send = request->send_limit.unset ? -1 : speedLimitOf(request->send_limit.value);
    const int64_t recv = request->recv_limit.unset ? -1 : speedLimitOf(request->recv_limit.value);
    const uint16_t result = _callTerminal("updateBandwidthManagement",
                                          [&](ZyrTerminal& t) { t.updateBandwidthManagement(send, recv, -1, -1); });
    return result == 127 ? 0 : result;
}

void ZyrTerminalProxyTerminalContext::liftLimits() {
    if (!_connected.load()) return;
    _callTerminal("updateBandwidthManagement", [](ZyrTerminal& t) { t.updateBandwidthManagement(-1, -1, -1, -1); });
}

uint16_t ZyrTerminalProxyTerminalContext::close() {
    if (_connecting.load()) {
        // A close while the connect runs ends the connect: its open question
        // fails and the session is aborted, so the connect thread returns
        // now instead of after the transport's time-out.
        _securityHandler.teardown();
        _callTerminal("abort", [](ZyrTerminal& t) { t.abort(0); });
        _joinConnect();
        _teardown();
        return 0;
    }
    if (!_connected.load()) return 0;
    // Operations still running are stopped first, while their session runs:
    // a logout leaves such an operation performing for good, and the stop
    // its release makes afterwards waited on it for ever, with the engine's
    // receiver loop inside the close.
    _releaseOperations();
    const uint16_t result = _callTerminal("close", [](ZyrTerminal& t) { t.close(); });
    if (result == 0) _teardown();
    return result;
}

uint16_t ZyrTerminalProxyTerminalContext::abort(uint16_t reason) {
    const uint16_t result = _callTerminal("abort", [&](ZyrTerminal& t) { t.abort(reason); });
    if (result == 0) _teardown();
    return result;
}

uint16_t ZyrTerminalProxyTerminalContext::onAbort(uint16_t reason) {
    const uint16_t result = _callTerminal("onAbort", [&](ZyrTerminal& t) { t.onAbort(reason); });
    if (result == 0) _teardown();
    return result;
}

void ZyrTerminalProxyTerminalContext::abandon() {
    _securityHandler.teardown();
    _abandonOperations();
    if (_connecting.load() || _connected.load()) {
        _callTerminal("abort", [](ZyrTerminal& t) { t.abort(0); });
    }
    _teardown();
}

bool ZyrTerminalProxyTerminalContext::notifyUsername(const __ZYRTPIPC_CMD_RESP& answer, const std::string& username) {
    return _securityHandler.notifyUsername(answer, username);
}

bool ZyrTerminalProxyTerminalContext::notifyPassphrase(const __ZYRTPIPC_CMD_RESP& answer,
                                                       const std::string& passphrase) {
    return _securityHandler.notifyPassphrase(answer, passphrase);
}

bool ZyrTerminalProxyTerminalContext::notifyUnknownServerKeyAccepted(const __ZYRTPIPC_CMD_RESP& answer, bool accepted) {
    return _securityHandler.notifyUnknownServerKeyAccepted(answer, accepted);
}

}  // namespace _zyr::_pi::terminal
