#include "_zyr/_pi/terminal/ZyrTerminalProxyContext.h"

#include <new>
#include <vector>

#include "_zyr/_pi/terminal/ZyrTerminalProxyReceiver.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxyTerminalContext.h"

namespace _zyr::_pi::terminal {

namespace {
const char PROXY_CONTEXT_TAG_[] = "_zyr/_pi/terminal/ZyrTerminalProxyContext";
}  // namespace

ZyrTerminalProxyContext* ZyrTerminalProxyContext::createInstance(ZYRTPIPC_FILTER* filter, const std::string& baseDir) {
    return new (std::nothrow) ZyrTerminalProxyContext(filter, baseDir);
}

ZyrTerminalProxyContext::ZyrTerminalProxyContext(ZYRTPIPC_FILTER* filter, std::string baseDir)
    : _filter(filter), _baseDir(std::move(baseDir)) {}

ZyrTerminalProxyContext::~ZyrTerminalProxyContext() {
    std::vector<ZyrTerminalProxyTerminalContext*> left;
    {
        std::lock_guard<std::mutex> lock(_terminalsMutex);
        for (auto& [id, terminal] : _terminals) left.push_back(terminal);
        _terminals.clear();
    }
    for (ZyrTerminalProxyTerminalContext* terminal : left) delete terminal;
    _receiver.reset();
    _sender.reset();
    _filter = nullptr;
}

int ZyrTerminalProxyContext::setup() {
    _receiver.reset(ZyrTerminalProxyReceiver::createInstance(this, _filter));
    if (!_receiver) {
        ZYRTP_TRACE(PROXY_CONTEXT_TAG_, "Creating a receiver on the pipe filter was failed.");
        return -1;
    }
    _sender.reset(ZyrTerminalProxySender::createInstace(_filter));
    if (!_sender) {
        ZYRTP_TRACE(PROXY_CONTEXT_TAG_, "Creating a sender on the pipe filter was failed.");
        return -1;
    }
    _receiver->setup(_sender.get());
    return 0;
}

int ZyrTerminalProxyContext::run() {
    if (!_receiver || !_sender) return -1;
    const int started = _sender->start();
    if (started != 0) return started;
    const int ended = _receiver->run();
    // Outside the map's lock: an abort may wait for threads that look
    // operations up. Terminals go only on this thread.
    std::vector<ZyrTerminalProxyTerminalContext*> left;
    if (ended != 0) {
        std::lock_guard<std::mutex> lock(_terminalsMutex);
        for (auto& [id, terminal] : _terminals) left.push_back(terminal);
    }
    // A command on its own thread may wait for what only the client could
    // give (a shutdown waits for the run's end, and so for the answer to
    // its open question): the terminals are abandoned (their questions
    // fail, their operations and sessions are aborted) before those
    // threads are waited for.
    for (ZyrTerminalProxyTerminalContext* terminal : left) terminal->abandon();
    const int result = _receiver->finishPending() ? ended : -1;
    _sender->stop();
    _sender->join();
    return result;
}

ZyrTerminalProxyTerminalContext* ZyrTerminalProxyContext::createTerminal(
    const __ZYRTPIPC_CMD_REQ_TERM_CREATE* request) {
    uint16_t id = 0;
    {
        std::lock_guard<std::mutex> lock(_terminalsMutex);
        id = _terminalIds.next([this](uint16_t candidate) { return _terminals.count(candidate) != 0; });
    }
    if (id == 0) return nullptr;
    ZyrTerminalProxyTerminalContext* terminal =
        ZyrTerminalProxyTerminalContext::createInstance(id, _sender.get(), request, _baseDir);
    if (terminal == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(_terminalsMutex);
    _terminals.emplace(id, terminal);
    return terminal;
}

ZyrTerminalProxyTerminalContext* ZyrTerminalProxyContext::findTerminal(uint16_t termId) {
    std::lock_guard<std::mutex> lock(_terminalsMutex);
    const auto found = _terminals.find(termId);
    return found == _terminals.end() ? nullptr : found->second;
}

int ZyrTerminalProxyContext::removeTerminal(uint16_t termId) {
    ZyrTerminalProxyTerminalContext* terminal = nullptr;
    {
        std::lock_guard<std::mutex> lock(_terminalsMutex);
        const auto found = _terminals.find(termId);
        if (found == _terminals.end()) return 0;
        terminal = found->second;
        _terminals.erase(found);
    }
    // Its connect thread is waited for outside the map's lock.
    delete terminal;
    return 0;
}

}  // namespace _zyr::_pi::terminal
