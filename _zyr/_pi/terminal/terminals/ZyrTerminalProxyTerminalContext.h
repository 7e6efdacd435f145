#pragma once
// One terminal the client created: the tools API's terminal with its
// connection settings, the handler that asks the client the session's
// questions, the listeners that forward its events and statistics, the
// thread that runs the blocking connect, and the map of its operations.
// Results are 16-bit codes: 0 done, 2 no terminal or already connecting,
// 12 out of memory, 22 a null argument, 127 the tools API failed, or the
// code of a property set-up.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "_zyr/_pi/terminal/ZyrTerminalProxySequenceGenerator.h"
#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxySecurityInteractionHandler.h"
#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxyTerminalEventListener.h"
#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxyTerminalStatisticsProxy.h"
#include "zyrtpipc/cmd/operation/create.h"
#include "zyrtpipc/cmd/term/connect_start.h"
#include "zyrtpipc/cmd/term/term.h"

namespace zyr::terminal {
class ZyrTerminal;
class ZyrTerminalConnectProperties;
class ZyrTerminalOperationProperties;
}  // namespace zyr::terminal

namespace _zyr::_pi::terminal {

// The tag of the terminal context's log lines, in each of its files.
inline constexpr char TERMINAL_CONTEXT_TAG_[] = "_zyr/_pi/terminal/ZyrTerminalProxyTerminalContext";

class ZyrTerminalProxyOperationContext;
class ZyrTerminalProxySender;

class ZyrTerminalProxyTerminalContext {
public:
    // Null when the request's settings are refused or the terminal cannot
    // be made. baseDir is where statistics files go. The context keeps no
    // pointer to the receiver loop: the loop calls the context, and the
    // answers to the terminal's questions come to it through those calls,
    // so nothing here would ever use one.
    static ZyrTerminalProxyTerminalContext* createInstance(uint16_t termId, ZyrTerminalProxySender* sender,
                                                           const __ZYRTPIPC_CMD_REQ_TERM_CREATE* request,
                                                           const std::string& baseDir);
    // Ends the connect (a question still open fails) and waits for it.
    virtual ~ZyrTerminalProxyTerminalContext();
    ZyrTerminalProxyTerminalContext(const ZyrTerminalProxyTerminalContext&) = delete;
    ZyrTerminalProxyTerminalContext& operator=(const ZyrTerminalProxyTerminalContext&) = delete;

    uint16_t getId() const { return _termId; }
    bool isConnected() const { return _connected.load(); }

    // Fills the connection settings and starts the connect thread.
    uint16_t connectStart(const __ZYRTPIPC_CMD_REQ_TERM_CONNECT_START* request);
    uint16_t connectIsWorking(bool& working);
    // Waits for the connect thread. A question the connect waits for cannot
    // be answered while this waits, so it is released as unanswered and the
    // connect ends with its failure.
    uint16_t connectGetResult(uint16_t& reason);
    uint16_t isWorking(bool& working);
    uint16_t modifyBwlimit(const __ZYRTPIPC_CMD_REQ_TERM_MODIFY_BWLIMIT* request);
    // Lifts a connected terminal's limits, as its close does first.
    void liftLimits();
    // Closes a connected terminal; during the connect, aborts the connect and
    // waits for its thread (promptly); 0 when there is nothing to close.
    uint16_t close();
    uint16_t abort(uint16_t reason);
    uint16_t onAbort(uint16_t reason);
    // The client has gone: every question fails, every operation is
    // aborted without being waited for and the session is aborted.
    void abandon();

    bool notifyUsername(const __ZYRTPIPC_CMD_RESP& answer, const std::string& username);
    bool notifyPassphrase(const __ZYRTPIPC_CMD_RESP& answer, const std::string& passphrase);
    bool notifyUnknownServerKeyAccepted(const __ZYRTPIPC_CMD_RESP& answer, bool accepted);

    // The operation creators (ZyrTerminalProxyTerminalContextOperations.cpp):
    // each fills its kind's properties from the request and registers the
    // new operation under the next free id; *created is the operation with
    // the creator's reference. 0, 12 for a local copy (the tools API makes
    // none on a terminal) or no memory, 22 a null argument, 127 the tools
    // API refused, or the property set-up's code.
    uint16_t createTransferOperation(const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER* request,
                                     ZyrTerminalProxyOperationContext** created);
    uint16_t createRemoveOperation(const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_REMOVE* request,
                                   ZyrTerminalProxyOperationContext** created);
    uint16_t createListRawOperation(const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_LISTRAW* request,
                                    ZyrTerminalProxyOperationContext** created);
    uint16_t createMakeDirectoryOperation(const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_MKD* request,
                                          ZyrTerminalProxyOperationContext** created);
    uint16_t createPrintWorkingDirectoryOperation(const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_PWD* request,
                                                  ZyrTerminalProxyOperationContext** created);
    uint16_t createChangeWorkingDirectoryOperation(const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_CWD* request,
                                                   ZyrTerminalProxyOperationContext** created);
    uint16_t createRenameOperation(const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_RENAME* request,
                                   ZyrTerminalProxyOperationContext** created);
    uint16_t createLinkOperation(const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_LINK* request,
                                 ZyrTerminalProxyOperationContext** created);
    uint16_t createChangeAttributeOperation(const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_CHATTR* request,
                                            ZyrTerminalProxyOperationContext** created);
    uint16_t createRemoteOperationOperation(const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_ROP* request,
                                            ZyrTerminalProxyOperationContext** created);

    // The operation with one reference added for the caller, or null.
    ZyrTerminalProxyOperationContext* findOperation(uint16_t operationId);
    // The number of entries removed (0 or 1).
    int removeOperation(uint16_t operationId);

private:
    ZyrTerminalProxyTerminalContext(uint16_t termId, ZyrTerminalProxySender* sender,
                                    zyr::terminal::ZyrTerminal* terminal);
    // Runs call on the terminal; 127 when the tools API throws.
    template <class Call>
    uint16_t _callTerminal(const char* what, Call call);
    void _teardown();
    void _startConnect();
    void _run();
    void _joinConnect();
    // Drops the map's reference of every operation still registered.
    void _releaseOperations();
    // Aborts every operation at once, without waiting for it, and answers
    // its open questions no.
    void _abandonOperations();
    template <class Props, class Request, class Setup>
    uint16_t _createOperation(const Request* request, Setup setup, ZyrTerminalProxyOperationContext** created);
    uint16_t _createOperationContext(const zyr::terminal::ZyrTerminalOperationProperties& properties, bool fileFilter,
                                     ZyrTerminalProxyOperationContext** created);

    const uint16_t _termId;
    ZyrTerminalProxySender* const _sender;
    // Where the operations' recording files go.
    std::string _baseDir;
    std::unique_ptr<zyr::terminal::ZyrTerminal> _terminal;
    std::unique_ptr<zyr::terminal::ZyrTerminalConnectProperties> _connectProperties;
    ZyrTerminalProxySequenceGenerator _operationIds;
    ZyrTerminalProxySecurityInteractionHandler _securityHandler;
    ZyrTerminalProxyTerminalEventListener _eventListener;
    ZyrTerminalProxyTerminalStatisticsProxy _statisticsProxy;
    ZyrTerminalProxyTerminalTcpStatisticsListener _tcpStatistics;
    ZyrTerminalProxyTerminalKelvStatisticsListener _kelvStatistics;
    ZyrTerminalProxyTerminalWsStatisticsListener _wsStatistics;

    std::mutex _operationsMutex;
    std::unordered_map<uint16_t, ZyrTerminalProxyOperationContext*> _operations;

    std::unique_ptr<std::thread> _connectThread;
    std::atomic<bool> _connecting{false};
    std::atomic<uint16_t> _connectResult{0};
    std::atomic<bool> _connected{false};
};

}  // namespace _zyr::_pi::terminal
