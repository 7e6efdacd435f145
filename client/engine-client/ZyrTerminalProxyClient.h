#pragma once
// The engine client of one session (ZyrTerminalProxyClient) and the
// listener through which its connect reaches the user (ZyrConnectListener).

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "client/engine-client/ZyrTerminalProxyClientChannel.h"
#include "client/engine-client/ZyrTerminalProxyClientConnectSignals.h"
#include "client/engine-client/ZyrTerminalProxyClientEngineProcess.h"

namespace fs {
class KobZyrSessionConfiguration;
class KobZyrTransferOptions;
class KobZyrTransferProgress;
class KobZyrRemoteFile;
class KobZyrDateTime;
struct KobZyrFileConfirmation;
class KobZyrModificationOptions;
}  // namespace fs

namespace zyrtpc {

class ZyrTerminalProxyClientHandler;
struct ZyrTerminalProxyClientAnswer;
class ZyrTerminalProxyClientTransfer;
class ZyrTerminalProxyClientRemoteOperation;
class ZyrTerminalProxyClientRename;
class ZyrTerminalProxyClientRemove;
class ZyrTerminalProxyClientMakeDirectory;
class ZyrTerminalProxyClientLink;
class ZyrTerminalProxyClientListRaw;
class ZyrTerminalProxyClientChangeAttribute;
class ZyrTerminalProxyClientChangeWorkingDirectory;
class ZyrTerminalProxyClientPrintWorkingDirectory;

// What the user sees of a connect and how the engine's questions reach
// the user: the connect dialog implements it; the callbacks come on the
// handler's threads. Each question answers with a value, or with nothing
// when the user cancels, which cancels the connect.
class ZyrConnectListener {
public:
    // The user's decision on a server host key. A changed key (one that
    // differs from the known entry) is accepted only with kReplaceKnownKey,
    // an unknown one with either of the two.
    enum class HostKeyDecision { kRefuse, kTrustNewKey, kReplaceKnownKey };

    virtual ~ZyrConnectListener();
    virtual void onHostnameResolving(const std::string& hostname);
    virtual void onConnecting(const std::string& hostname);
    virtual void onConnectionNegotiated(const std::string& hostname, int error, const std::string& cipher,
                                        const std::string& description);
    virtual void onSessionNegotiated(uint16_t reason, const std::string& cipher, const std::string& fingerprint,
                                     const std::string& algorithm);
    virtual void onAuthenticating();
    virtual void onAuthenticationNegotiated(bool success, const std::string& username, uint16_t reason);
    virtual void onStatNotified(const std::string& kind, const std::string& text, uint64_t sent, uint64_t received);
    virtual void onStatRecordingPathNotified(const std::string& path);
    // false: cancelled. The answer is wiped by the caller after use.
    virtual bool onUsernameRequested(const std::string& hostname, std::string& username) = 0;
    virtual bool onPassphraseRequested(const std::string& hostname, const std::string& username,
                                       const std::string& prompt, std::string& passphrase) = 0;
    virtual HostKeyDecision onKnownHostRequested(const std::string& hostname, const std::string& algorithm,
                                                 const std::string& fingerprint, bool changedKey) = 0;
    // The user name and password for the HTTP proxy (its address) that
    // asks for them; question is the engine's words for it, naming the
    // proxy and its realm. false: none (this default), which ends the
    // connect. Both answers are wiped by the caller after use.
    virtual bool onProxyCredentialsRequested(const std::string& proxy, const std::string& question,
                                             std::string& username, std::string& password);
    // The open question went unanswered for the connect's time-out and the
    // connect was ended: the prompt is to be closed (its answer is no
    // longer used).
    virtual void onQuestionTimedOut();
    // The client's threads are stopping (the connect failed, the engine
    // ended, the session closes): the open question and any asked from now
    // on end at once, unanswered, and the prompt is to be closed.
    virtual void onQuestionAbandoned();
    virtual bool sessionNegotiatedNotified();
    // Waits at most bound for the session's negotiation to have been shown
    // and answers whether it has; a listener that shows nothing answers at
    // once.
    virtual bool waitForSessionNegotiatedNotified(std::chrono::milliseconds bound);
    virtual void onFinished(bool connected, bool aborted, bool authFailed, uint16_t reason);
};

// The engine client of one session: starts its own engine process,
// connects to its socket, runs process-begin, the handler and
// terminal-create, connects the terminal and ends it all again. Its
// failure helpers are the one place where an engine reason code becomes
// the user's text and the flag that the connection is gone; each throws
// fs::KobFileSystemException. It owns the parts that stand apart: the
// engine process, the channel with its bare exchanges, the handler with
// its three threads and what the connect learns from those threads; its
// requests go through ZyrTerminalProxyClientExchange.h. Its own work is in
// this file's .cpp (start and shutdown), ...Connect.cpp, ...Callbacks.cpp,
// ...Factories.cpp (operations and session values) and ...Failures.cpp.
class ZyrTerminalProxyClient {
public:
    // Starts the engine (the bundle's, or enginePath when given) and
    // creates the terminal; throws fs::KobFileSystemException.
    static ZyrTerminalProxyClient* createInstance(fs::KobZyrSessionConfiguration* configuration,
                                                  ZyrConnectListener* listener,
                                                  const std::string& enginePath = std::string());
    ZyrTerminalProxyClient(fs::KobZyrSessionConfiguration* configuration, ZyrConnectListener* listener);
    virtual ~ZyrTerminalProxyClient();
    ZyrTerminalProxyClient(const ZyrTerminalProxyClient&) = delete;
    ZyrTerminalProxyClient& operator=(const ZyrTerminalProxyClient&) = delete;

    // The whole connect; true when connected and authenticated.
    bool _connect();
    // Terminal is-working; never throws. True when the engine answered 0.
    bool _touch();
    // A touch's answer said the terminal no longer works: its connection to
    // the server is gone.
    bool connectionGone() const { return _connectionGone; }
    // The normal end: terminal-close, the threads stopped, process-end.
    void _close();
    // Ends a connect or the terminal's work; never throws. From a thread
    // other than the one that made the client it only asks the connect to
    // end and returns at once (it waits for nothing and runs no events).
    void abort(uint16_t reason = 0);

    uint16_t getTerminalId() const { return _terminalId; }
    bool isConnected() const { return _connected; }
    uint16_t reason() const { return _reason; }
    pid_t enginePid() const { return _engine.pid(); }
    const std::string& socketPath() const { return _engine.socketPath(); }
    ZyrTerminalProxyClientHandler* handler() const { return _handler; }
    fs::KobZyrSessionConfiguration* configuration() const { return _configuration; }
    // The operation factories (ZyrTerminalProxyClientFactories.cpp): each
    // hands its proxy the handler, the configuration and the terminal id,
    // and the proxy creates its engine operation at once. The caller owns
    // the proxy and releases it. Before a successful connect and after the
    // close each throws "Not connected." (not disconnected) and touches
    // nothing; a failed creation throws the engine client's failure.
    // Options may be null (the defaults); keepDotEntries is handed to the
    // transfer unchanged.
    ZyrTerminalProxyClientTransfer* createTransferOperationToRemote(const std::list<std::string>& localSources,
                                                                    const std::string& remoteDestination,
                                                                    const fs::KobZyrTransferOptions* options,
                                                                    fs::KobZyrTransferProgress* progress,
                                                                    bool keepDotEntries);
    ZyrTerminalProxyClientTransfer* createTransferOperationToLocal(const std::list<std::string>& remoteSources,
                                                                   const std::string& localDestination,
                                                                   const fs::KobZyrTransferOptions* options,
                                                                   fs::KobZyrTransferProgress* progress,
                                                                   bool keepDotEntries);
    // The local folder into the remote one.
    ZyrTerminalProxyClientTransfer* createSynchronizeOperationToRemote(const std::string& localFolder,
                                                                       const std::string& remoteFolder,
                                                                       const fs::KobZyrTransferOptions* options,
                                                                       fs::KobZyrTransferProgress* progress,
                                                                       bool keepDotEntries);
    // The remote folder into the local one.
    ZyrTerminalProxyClientTransfer* createSynchronizeOperationToLocal(const std::string& localFolder,
                                                                      const std::string& remoteFolder,
                                                                      const fs::KobZyrTransferOptions* options,
                                                                      fs::KobZyrTransferProgress* progress,
                                                                      bool keepDotEntries);
    // A copy the server makes from one of its paths to another.
    ZyrTerminalProxyClientRemoteOperation* createTransferOperationAtRemote(const std::string& source,
                                                                           const std::string& destination);
    ZyrTerminalProxyClientRename* createRenameOperation(const std::string& source, const std::string& destination);
    ZyrTerminalProxyClientRename* createMoveOperation(const std::list<std::string>& sources,
                                                      const std::string& destinationFolder);
    ZyrTerminalProxyClientRemove* createRemoveOperation(const std::list<std::string>& paths);
    ZyrTerminalProxyClientMakeDirectory* createMakeDirectoryOperation(const std::string& path, bool parents = false);
    ZyrTerminalProxyClientLink* createLinkOperation(const std::string& linkNameOrDirectory, const std::string& target,
                                                    bool symbolic);
    ZyrTerminalProxyClientListRaw* createListRawOperation(const std::string& path, const std::string& commandOptions,
                                                          bool queryCommandName);
    // The mode bits of the options; recursive only when the options ask
    // for it and the entry, when given, is a folder.
    ZyrTerminalProxyClientChangeAttribute* createChangeAttributeOperation(const std::string& path,
                                                                          const fs::KobZyrRemoteFile* entry,
                                                                          const fs::KobZyrModificationOptions& options);
    // An empty path is the user's home folder.
    ZyrTerminalProxyClientChangeWorkingDirectory* createChangeWorkingDirectoryOperation(const std::string& path);
    ZyrTerminalProxyClientPrintWorkingDirectory* createPrintWorkingDirectoryOperation();

    // A transfer's questions, forwarded by the handler from its dispatcher
    // thread to the transfer's progress relay; the relay's answer (1 yes,
    // 0 no). The options are the transfer's own.
    uint8_t handleOverwriteConfirmation(const std::string& sourcePath, int64_t sourceSize,
                                        const fs::KobZyrDateTime& sourceTime, const std::string& targetPath,
                                        int64_t targetSize, const fs::KobZyrDateTime& targetTime,
                                        const std::string& text, const fs::KobZyrTransferOptions& options,
                                        fs::KobZyrTransferProgress* progress, bool& toAll);
    uint8_t handleFileConfirmation(const fs::KobZyrFileConfirmation& question, const fs::KobZyrTransferOptions& options,
                                   fs::KobZyrTransferProgress* progress);

    // The session's values. The working directory is the handler's
    // ("Illegal state" without one); the others are the configuration's
    // ("illegal state" without one), but for the user name, which the
    // authentication reported.
    std::string getCurrentDirectory() const;
    void setCurrentDirectory(const std::string& directory);
    std::string getUsername() const;
    void setUsername(const std::string& username);
    std::string getServerKeyAlgorithm() const;
    std::string getServerKeyFingerPrint() const;
    std::string getEncryptionCipher() const;
    std::string getSpeedLimitAsFormatted() const;
    // The session's speed limit in bytes a second (0: none), both ways:
    // kept in the configuration with its text, then told to the engine.
    void notifySpeedLimit(int64_t limit, const std::string& formatted);
    // One modify-speed-limit exchange with the engine.
    void _notifySpeedLimit(int64_t limit);

    // Told once, on the handler's receiver thread, when the engine's channel
    // ends without the client having asked for it (the engine killed or
    // exited, its socket closed, or input the client cannot read), with
    // the user's text of what happened. May be set at any time; the client
    // never calls it after its handler has stopped.
    void setEngineLostHandler(std::function<void(const std::string&)> handler);
    // From the handler's receiver thread.
    void onEngineLost(const std::string& technical);
    // The user's words for an engine gone, then the technical text.
    static std::string engineGoneText(const std::string& technical, bool unanswered);

    // The engine's output for --version; empty when it cannot be run.
    static std::string getBanner(const std::string& enginePath = std::string());
    // The bundle's engine program.
    static std::string defaultEnginePath();
    // Removes the socket folders this user's clients made for engines that
    // no longer run (ZYRTPIPC_RemoveLeftLocalSocketFolders).
    static void removeLeftSocketFolders();

    // Callbacks of the handler.
    void onHostnameResolving(const std::string& hostname);
    void onConnecting(const std::string& hostname);
    void onConnectionNegotiated(const std::string& hostname, uint16_t port, int error, const std::string& cipher,
                                const std::string& description);
    void onSessionNegotiated(uint16_t reason, const std::string& cipher, const std::string& fingerprint,
                             const std::string& algorithm);
    void onAuthenticating();
    void onAuthenticationNegotiated(bool success, const std::string& username, uint16_t reason);
    void onTcpStatNotified(const std::string& text, uint64_t sent, uint64_t received);
    void onKelvStatNotified(const std::string& text, uint64_t sent, uint64_t received);
    void onWsStatNotified(const std::string& text, uint64_t sent, uint64_t received);
    void onMixedStatNotified(const std::string& text, uint64_t sent, uint64_t received);
    void onStatRecordingPathNotified(const std::string& path);
    void onUsernameInputRequested(const std::string& hostname, ZyrTerminalProxyClientAnswer& answer);
    void onPassphraseInputRequested(const std::string& hostname, const std::string& username, const std::string& prompt,
                                    const std::string& prePrompt, ZyrTerminalProxyClientAnswer& answer);
    void onKnownHostRequested(const std::string& hostname, const std::string& algorithm, const std::string& fingerprint,
                              bool newUnknownHostKey, bool hitAlternativeKnownHostKey,
                              ZyrTerminalProxyClientAnswer& answer);

    [[noreturn]] static void throwFatal(const std::string& message, bool disconnected);
    [[noreturn]] static void throwFatal(const std::string& message, uint8_t exitCode, uint16_t reason);
    // The session's end because the engine stopped (or stopped answering):
    // what happened in the user's words, then the technical text.
    [[noreturn]] static void throwEngineGone(const std::string& technical, bool unanswered);
    [[noreturn]] static void throwError(const std::string& message);
    [[noreturn]] static void throwError(const std::string& message, uint8_t exitCode, uint16_t reason, bool shortForm);
    [[noreturn]] static void throwError(const std::string& message, uint8_t exitCode, uint16_t reason,
                                        const std::string& detail, bool shortForm);
    static std::string makeErrorMessage(uint8_t exitCode, uint16_t reason);
    static std::string _makeErrorMessage(uint8_t exitCode, uint16_t reason, bool shortForm);

    // True for the reasons after which the session's connection is gone.
    static bool isDisconnectingReason(uint16_t reason);

    // How long a request the engine leaves unanswered may wait before the
    // session counts as broken (the engine answers every request at once).
    static int responseTimeoutMs;
    // How long a question may stay unanswered before the connect ends with
    // the idle reason; below 0: the configuration's transport time-out.
    static int questionTimeoutMs;

private:
    void _setup(const std::string& enginePath);
    void _setupCreateFilter(const std::string& enginePath);
    bool _beginTerminalProxy();
    bool _createTerminalProxy();
    void _connectStart();
    // One connect-is-working exchange; a quiet one writes no line unless
    // its answer differs from the last one written (the poll's line once
    // per state, not once per look).
    bool _connectIsWorking(bool quiet = false);
    bool _connectCheckResult();
    // The open question has waited past the connect's time-out.
    bool _questionTimedOut() const;
    void _shutdownTerminalProxy(bool normallyClose, bool breakDown);
    void _closeTerminalProxy(bool bounded);
    bool _endTerminalProxy();
    using Step = ZyrTerminalProxyClientChannel::Step;
    void _stopHandler();
    void _reapEngine();
    void _teardown(bool breakDown);
    // The handler of a connected client, for a factory.
    ZyrTerminalProxyClientHandler* _handlerForOperation() const;
    const fs::KobZyrSessionConfiguration& _configurationForValue() const;
    bool _askProxyCredentials(const std::string& proxy, const std::string& question, std::string& joined);

    fs::KobZyrSessionConfiguration* _configuration;
    ZyrConnectListener* _listener;
    // The engine's process id and socket, and the IPC channel (the filter)
    // over that socket, are kept by these two parts rather than as fields
    // of their own: each part starts, uses and releases what it keeps.
    ZyrTerminalProxyClientEngineProcess _engine;
    ZyrTerminalProxyClientChannel _channel;
    ZyrTerminalProxyClientHandler* _handler = nullptr;
    uint16_t _terminalId = 0;
    // Written by the handler's thread during the connect.
    mutable std::mutex _usernameLock;
    std::string _username;
    bool _ipcLibStarted = false;
    bool _beginPerformed = false;
    bool _ipcClosePerformed = false;
    bool _closeAnswered = false;
    bool _endPerformed = false;
    bool _endAnswered = false;
    bool _connected = false;
    bool _authFailed = false;
    uint16_t _reason = 0;
    bool _handlerStopped = false;
    bool _aborted = false;
    // The thread that made the client runs its connect. An abort asked for
    // from any other thread is only noted in the signals: the connecting
    // thread sends it between two of its exchanges, and a connect not yet
    // begun ends at its first look.
    std::thread::id _ownerThread;
    ZyrTerminalProxyClientConnectSignals _signals;
    // The last answer of connect-is-working (connect thread only).
    bool _lastConnectWorking = false;
    bool _shutdownPerformed = false;
    std::atomic<bool> _connectionGone{false};
    std::mutex _engineLostLock;
    std::function<void(const std::string&)> _engineLostHandler;
};

}  // namespace zyrtpc
