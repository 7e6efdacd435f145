#pragma once
// The engine's side of the channel after the process-begin exchange: the
// receiver, whose loop on the main thread is the only reader; the sender,
// whose thread is the only writer; and the registry of the client's
// terminals under their 16-bit ids.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "_zyr/_pi/terminal/ZyrTerminalProxyReceiver.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxySequenceGenerator.h"
#include "zyrtpipc/cmd/term/term.h"
#include "zyrtpipc/filter.h"

namespace _zyr::_pi::terminal {

class ZyrTerminalProxyOperationContext;
class ZyrTerminalProxyReceiver;
class ZyrTerminalProxySender;
class ZyrTerminalProxyTerminalContext;

class ZyrTerminalProxyContext {
public:
    // Over the filter (not owned); baseDir is where the terminals' statistics
    // files go. Null when memory is short.
    static ZyrTerminalProxyContext* createInstance(ZYRTPIPC_FILTER* filter, const std::string& baseDir);
    // Deletes the terminals still registered, then the receiver and the
    // sender.
    virtual ~ZyrTerminalProxyContext();
    ZyrTerminalProxyContext(const ZyrTerminalProxyContext&) = delete;
    ZyrTerminalProxyContext& operator=(const ZyrTerminalProxyContext&) = delete;

    // Makes the receiver and the sender; 0 or -1.
    int setup();
    // Starts the sender, runs the receiver loop, stops and joins the sender:
    // 0 after terminal-close, -1 when the loop failed (the client went away
    // or broke the protocol; every terminal still registered is then
    // abandoned: its questions fail and its session is aborted).
    int run();

    // A new terminal under the next free id, registered; null when it could
    // not be made (or every id is in use).
    ZyrTerminalProxyTerminalContext* createTerminal(const __ZYRTPIPC_CMD_REQ_TERM_CREATE* request);
    // The registered terminal, or null. Terminals are created and deleted on
    // the receiver loop only, so the pointer stays valid there.
    ZyrTerminalProxyTerminalContext* findTerminal(uint16_t termId);
    // The operation with one reference added for the caller, or null; from
    // any thread.
    ZyrTerminalProxyOperationContext* findOperation(uint16_t termId, uint16_t operationId);
    // Deletes the terminal when registered; 0.
    int removeTerminal(uint16_t termId);
    // The number of operations removed.
    int removeOperation(uint16_t termId, uint16_t operationId);

private:
    ZyrTerminalProxyContext(ZYRTPIPC_FILTER* filter, std::string baseDir);

    ZYRTPIPC_FILTER* _filter;
    const std::string _baseDir;
    std::unique_ptr<ZyrTerminalProxyReceiver> _receiver;
    std::unique_ptr<ZyrTerminalProxySender> _sender;
    ZyrTerminalProxySequenceGenerator _terminalIds;
    std::mutex _terminalsMutex;
    std::unordered_map<uint16_t, ZyrTerminalProxyTerminalContext*> _terminals;
};

}  // namespace _zyr::_pi::terminal
