#pragma once
// The life cycle of one session window's connection, without widgets: the
// engine client and the remote file system are made and connected on the
// session's own worker thread, every remote call runs there one after the
// other, and every result comes back to the GUI thread as a signal. Closing
// ends the session (logout, terminal close, the engine process ended) on
// the worker and tells its end with closed(); nothing of it waits on the
// GUI thread. A disconnect lets the file system go the same way and keeps
// the worker for a reconnect, which connects anew with the user name and
// passphrase the session keeps in memory (never logged). The owner destroys
// the object only after closed() (or one never started). What the
// session counted (connect time, cipher, server key, bytes sent and
// received) is kept for the session information.
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
class VeskEPServerConfiguration;
class VeskPreferences;

namespace fs {
class KobZyrFileSystem;
class KobZyrRemoteFile;
class KobZyrSessionConfiguration;
}  // namespace fs
namespace zyrtpc {
class ZyrConnectListener;
class ZyrTerminalProxyClient;
}  // namespace zyrtpc

class VeskSession : public QObject {
    Q_OBJECT
public:
    enum State {
        STATE_NEW,
        STATE_CONNECTING,
        STATE_CONNECTED,
        STATE_FAILED,
        STATE_CLOSED,
        // The file system gone or going after a disconnect; reconnect()
        // may follow.
        STATE_DISCONNECTED,
        // close() asked; closed() follows.
        STATE_CLOSING,
    };
    // Whether the work that still uses the file system (transfer runs, the
    // foreground queue) has ended, so that it may be closed; asked on the
    // GUI thread.
    using Ready = std::function<bool()>;

    struct Information {
        QString siteName, hostname, username;
        QDateTime connectedAt;
        std::string cipher, fingerprint, algorithm;
        uint64_t bytesSent = 0, bytesReceived = 0;
        QString enginePid, socketPath;
    };

    // The session takes the site; the listener (which answers the engine's
    // questions; borrowed, it must outlive the connect) gets every callback
    // after the session has noted what it counts. The password is wiped in
    // the caller's string.
    VeskSession(std::unique_ptr<VeskEPServerConfiguration> site, QString& password,
                zyrtpc::ZyrConnectListener* listener, QObject* parent = nullptr);
    ~VeskSession() override;

    // Tests run the engine program of the build folder.
    void setEnginePath(const std::string& path) { _enginePath = path; }
    // For a server whose certificate is signed by no known authority (tests).
    void setIgnoreUnknownCa(bool ignore) { _ignoreUnknownCa = ignore; }

    // Connects on the worker thread; connectFinished tells the outcome.
    void start();
    // The remote pane's model, whose folder cache answers a change of
    // directory before the server is asked (borrowed: it must outlive the
    // session's worker); set before start.
    void setFolderCache(const VeskFileListModel* model) { _folderCache = model; }
    // Lists a remote folder (empty: the working directory, read afresh)
    // after changing into it; remoteListed tells the outcome.
    void listRemote(const QString& path);
    // Ends the session without waiting: at once nothing more runs on it
    // (isConnected is false); once ready answers true (asked every few
    // milliseconds on the GUI thread) the worker closes the file system,
    // ends the engine and closed() follows. Never throws.
    void close(Ready ready = {});
    // Lets the file system go the same way, keeping the session for a
    // reconnect; fileSystemClosed() follows.
    void closeFileSystem(Ready ready = {});
    // Ends the connect now running, as a cancelled question would: the
    // connect reports itself aborted, and one whose engine is still
    // starting is skipped. Returns at once; connectFinished follows.
    void abortConnect();
    // Ends the engine process at once (SIGKILL): a close that its engine
    // holds up (it stopped answering) then ends without it.
    void killEngine();
    // Connects again after a disconnect or a failed connect, with the user
    // name and passphrase of the first connect; the listener (borrowed, it
    // must outlive the connection; null: the one used before) gets the
    // callbacks from now on. connectFinished tells the outcome. False when
    // the session is not disconnected.
    bool reconnect(zyrtpc::ZyrConnectListener* listener = nullptr);
    // Until close() has finished.
    bool isClosed() const { return _state == STATE_CLOSED; }
    // A disconnect's close of the file system not yet done.
    bool isFileSystemClosing() const { return _fileSystemClosing; }
    // Runs one remote command on the calling thread (the session window's
    // queue thread), never beside another call of the file system; with a
    // folder, lists the working directory afterwards from the server into
    // folder, items (made for the GUI thread, the caller's) and listing.
    // False when the session is not connected; the file system's failures
    // are thrown.
    bool runCommand(const std::function<void(fs::KobZyrFileSystem& fsys)>& call, QString* folder = nullptr,
                    QList<QFileItem*>* items = nullptr, VeskFileListModel::RemoteListing* listing = nullptr);
    // So too for a command on names of the folder the remote pane showed
    // when it was asked (askedIn): the names are the server's relative to
    // its working directory, so a change of folder that came first (one
    // asked while the pane still showed the old rows, or while the
    // command's question was open) makes it fail with nothing done, never
    // act on the new folder's entries of those names.
    bool runCommandIn(const QString& askedIn, const std::function<void(fs::KobZyrFileSystem& fsys)>& call,
                      QString* folder = nullptr, QList<QFileItem*>* items = nullptr,
                      VeskFileListModel::RemoteListing* listing = nullptr);

    State state() const { return _state; }
    bool isConnected() const { return _state == STATE_CONNECTED; }
    // Whether the connection is gone (lost, disconnected, failed, closed)
    // and not yet asked for again: it moves nothing now.
    bool connectionGone() const {
        const State state = _state;
        return state == STATE_DISCONNECTED || state == STATE_FAILED || state == STATE_CLOSING || state == STATE_CLOSED;
    }
    // Whether the user typed a user name, a passphrase, for the last connect.
    bool usernameTyped() const { return _usernameTyped; }
    bool passphraseTyped() const { return _passphraseTyped; }
    // The last connect failed because the site's stored private key could
    // not be provided (nothing was started).
    bool keyLoadingFailed() const { return _keyLoadingFailed; }
    const VeskEPServerConfiguration* site() const { return _site.get(); }
    Information information() const;
    // The engine's process id and socket while connected (0 and empty
    // otherwise), for the session information and the tests.
    int64_t enginePid() const { return _enginePid; }
    QString socketPath() const;
    QString remoteWorkingDirectory() const;
    // What the connected server's listing style offers.
    bool hasSymbolicLinkFeature() const { return !_win32Dir; }
    bool hasCreateLinkOperation() const { return !_win32Dir; }
    // The remote file system while connected (null otherwise), for the
    // transfers, which call it on their own worker threads.
    fs::KobZyrFileSystem* fileSystem() const { return isConnected() ? _fsys.get() : nullptr; }

    // The items of a remote listing in the given folder; "." is left out.
    // Made on the calling thread; the caller owns them.
    static QList<QFileItem*> toFileItems(const std::vector<fs::KobZyrRemoteFile*>& files, const QString& folder,
                                         bool noSeconds);
    // The same for a whole listing, a big one made by a few threads at
    // once, the items belonging to the GUI thread. It takes the records:
    // each is freed as soon as it is a row (its place in files left empty),
    // and the heap pages they held go back to the system, so that a big
    // folder does not keep the memory of its listing as well as its rows.
    static QList<QFileItem*> takeFileItems(std::vector<fs::KobZyrRemoteFile*>& files, const QString& folder,
                                           bool noSeconds);
    // What a remote link's target (a path, absolute or against the
    // folder) is: a folder or not, or a link that leads nowhere (dead).
    // Runs on the calling thread; a failure that ended the connection is
    // thrown.
    static void resolveLink(fs::KobZyrFileSystem& fsys, const std::string& target, bool& folder, bool& dead);
    // The link item takes what its target was found to be.
    static void setLinkTarget(QFileItem& item, bool folder, bool dead);

signals:
    void connectFinished(bool connected, const QString& message);
    // The items (owned by the receiver, on the GUI thread) of the folder
    // listed and how they were read; a non-empty error means the listing
    // failed and items is empty; lost, that the failure ended the
    // connection.
    void remoteListed(const QString& folder, const QList<QFileItem*>& items,
                      const VeskFileListModel::RemoteListing& listing, const QString& error, bool lost);
    void closed();
    void fileSystemClosed();
    // The engine of the connection in use ended without being asked to
    // (killed, exited, its socket closed or broken): what happened, in the
    // user's words. Only while that connection is the connected one.
    void engineLost(const QString& message);

private:
    class Recorder;
    void _runOnWorker(std::function<void()> job);
    void _connectOnWorker();
    // The connect's steps on the worker: the settings from the preferences
    // and the site with its key loaded (throws when the key cannot be); the
    // engine client started with the file system over it (closing: a close
    // was asked meanwhile); the remote home read, when the server tells it.
    void _loadConfigurationOnWorker();
    zyrtpc::ZyrTerminalProxyClient* _startEngineOnWorker(bool& closing);
    void _readRemoteHomeOnWorker();
    void _listOnWorker(const QString& path);
    void _closeOnWorker();
    // Runs then once ready answers true (GUI thread, polled).
    void _whenReady(Ready ready, std::function<void()> then);
    void _closeWhenReady(Ready ready, std::function<void()> done);
    // The working directory listed (held _fsysLock), from the folder cache
    // when asked and it holds the folder.
    void _listWorkingDirectory(QString& folder, QList<QFileItem*>& items, VeskFileListModel::RemoteListing& listing,
                               bool fromCache);

    std::unique_ptr<VeskEPServerConfiguration> _site;
    std::unique_ptr<VeskPreferences> _preferences;
    // The passphrase and user name of the connect, kept for a reconnect;
    // wiped when the session goes.
    QString _password;
    // The speed limit of the last connection (worker thread only), which a
    // reconnect keeps.
    std::optional<std::pair<int64_t, std::string>> _keptSpeedLimit;
    QString _usernameCache;
    std::atomic<bool> _usernameTyped{false}, _passphraseTyped{false};
    // The HTTP proxy's user name and password the user gave in this
    // session, which a reconnect through the proxy answers with unasked
    // (under _lock; wiped when the session goes or a connect fails).
    std::string _proxyUsername, _proxyPassword;
    void _forgetProxyCredentials();
    // A user name typed for the connect replaces the site's in memory, so
    // that the session is titled by it (GUI thread, once connected).
    void _takeTypedUsername();
    std::unique_ptr<Recorder> _recorder;
    std::unique_ptr<fs::KobZyrSessionConfiguration> _configuration;
    std::unique_ptr<fs::KobZyrFileSystem> _fsys;
    std::string _enginePath;
    const VeskFileListModel* _folderCache = nullptr;
    bool _ignoreUnknownCa = false;
    QThread _worker;
    QObject* _workerContext = nullptr;
    std::atomic<State> _state{STATE_NEW};
    std::atomic<int64_t> _enginePid{0};
    // Counts the connects, so that an older connection's loss is not taken
    // for the current one's.
    std::atomic<int> _connection{0};
    std::atomic<bool> _win32Dir{false};
    // The connect now starting or running was aborted (held _lock).
    bool _connectAborted = false;
    // The last connect could not provide the site's stored private key.
    std::atomic<bool> _keyLoadingFailed{false};
    // A disconnect's close not yet done (GUI thread).
    bool _fileSystemClosing = false;
    mutable QMutex _lock;
    // Held around every use of _fsys after the connect, so that the queue
    // thread's commands and the worker's listings take turns; never taken
    // while _lock is held.
    QMutex _fsysLock;
    Information _information;
    QString _remoteWorkingDirectory;
};
