#include "client/session/VeskSession.h"

#include <openssl/crypto.h>

#include <QCoreApplication>
#include <QFile>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTimer>
#include <csignal>
#include <algorithm>
#include <malloc.h>
#include <memory>
#include <thread>
#include <utility>
#include <QScopeGuard>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"
#include "client/files/QFileItem.h"
#include "client/files/VeskFileTypeNames.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

namespace {

// A listing's items on their way to the GUI thread: whoever takes them
// owns them; those nobody takes (the session gone before the queued call
// ran, or nobody listening) are deleted with the holder.
struct HeldItems {
    QList<QFileItem*> items;
    HeldItems() = default;
    HeldItems(const HeldItems&) = delete;
    HeldItems& operator=(const HeldItems&) = delete;
    ~HeldItems() { qDeleteAll(items); }
    QList<QFileItem*> take() { return std::exchange(items, {}); }
};

}  // namespace

// Notes what the session counts, then passes every callback on to the
// caller's listener (replaced on the worker before a reconnect, while no
// engine client calls it).
class VeskSession::Recorder : public zyrtpc::ZyrConnectListener {
public:
    Recorder(VeskSession* session, zyrtpc::ZyrConnectListener* next) : _session(session), _next(next) {}
    void setNext(zyrtpc::ZyrConnectListener* next) { _next = next; }

    void onHostnameResolving(const std::string& hostname) override { _next.load()->onHostnameResolving(hostname); }
    void onConnecting(const std::string& hostname) override { _next.load()->onConnecting(hostname); }
    void onConnectionNegotiated(const std::string& hostname, int error, const std::string& cipher,
                                const std::string& description) override {
        _next.load()->onConnectionNegotiated(hostname, error, cipher, description);
    }
    void onSessionNegotiated(uint16_t reason, const std::string& cipher, const std::string& fingerprint,
                             const std::string& algorithm) override {
        {
            QMutexLocker l(&_session->_lock);
            _session->_information.cipher = cipher;
            _session->_information.fingerprint = fingerprint;
            _session->_information.algorithm = algorithm;
        }
        _next.load()->onSessionNegotiated(reason, cipher, fingerprint, algorithm);
    }
    void onAuthenticating() override { _next.load()->onAuthenticating(); }
    void onAuthenticationNegotiated(bool success, const std::string& username, uint16_t reason) override {
        _next.load()->onAuthenticationNegotiated(success, username, reason);
    }
    void onStatNotified(const std::string& kind, const std::string& text, uint64_t sent, uint64_t received) override {
        {
            QMutexLocker l(&_session->_lock);
            _session->_information.bytesSent = sent;
            _session->_information.bytesReceived = received;
        }
        _next.load()->onStatNotified(kind, text, sent, received);
    }
    void onStatRecordingPathNotified(const std::string& path) override {
        _next.load()->onStatRecordingPathNotified(path);
    }
    bool onUsernameRequested(const std::string& hostname, std::string& username) override {
        const bool answered = _next.load()->onUsernameRequested(hostname, username);
        if (answered) {
            // A reconnect logs in as the user answered.
            QMutexLocker l(&_session->_lock);
            _session->_usernameCache = QString::fromStdString(username);
            _session->_usernameTyped = true;
        }
        return answered;
    }
    bool onPassphraseRequested(const std::string& hostname, const std::string& username, const std::string& prompt,
                               std::string& passphrase) override {
        const bool answered = _next.load()->onPassphraseRequested(hostname, username, prompt, passphrase);
        if (answered) {
            // A reconnect logs in with what the user answered, unasked.
            QMutexLocker l(&_session->_lock);
            _session->_password.fill(QChar(0));
            _session->_password = QString::fromStdString(passphrase);
            _session->_passphraseTyped = true;
        }
        return answered;
    }
    HostKeyDecision onKnownHostRequested(const std::string& hostname, const std::string& algorithm,
                                         const std::string& fingerprint, bool changedKey) override {
        return _next.load()->onKnownHostRequested(hostname, algorithm, fingerprint, changedKey);
    }
    bool onProxyCredentialsRequested(const std::string& proxy, const std::string& question, std::string& username,
                                     std::string& password) override {
        {
            QMutexLocker l(&_session->_lock);
            if (!_session->_proxyUsername.empty() || !_session->_proxyPassword.empty()) {
                username = _session->_proxyUsername;
                password = _session->_proxyPassword;
                return true;
            }
        }
        if (!_next.load()->onProxyCredentialsRequested(proxy, question, username, password)) return false;
        QMutexLocker l(&_session->_lock);
        _session->_proxyUsername = username;
        _session->_proxyPassword = password;
        return true;
    }
    void onQuestionTimedOut() override { _next.load()->onQuestionTimedOut(); }
    void onQuestionAbandoned() override { _next.load()->onQuestionAbandoned(); }
    bool sessionNegotiatedNotified() override { return _next.load()->sessionNegotiatedNotified(); }
    bool waitForSessionNegotiatedNotified(std::chrono::milliseconds bound) override {
        return _next.load()->waitForSessionNegotiatedNotified(bound);
    }
    void onFinished(bool connected, bool aborted, bool authFailed, uint16_t reason) override {
        // Credentials of a connect that failed may be what the proxy
        // refused: the next connect asks again.
        if (!connected) _session->_forgetProxyCredentials();
        _next.load()->onFinished(connected, aborted, authFailed, reason);
    }

private:
    VeskSession* _session;
    std::atomic<zyrtpc::ZyrConnectListener*> _next;
};

VeskSession::VeskSession(std::unique_ptr<VeskEPServerConfiguration> site, QString& password,
                         zyrtpc::ZyrConnectListener* listener, QObject* parent)
    : QObject(parent), _site(std::move(site)), _password(password), _recorder(new Recorder(this, listener)) {
    password.fill(QChar(0));
    password.clear();
    _information.siteName = _site->name();
    _information.hostname = _site->host();
    _information.username = _site->username();
    _worker.setObjectName(QStringLiteral("kob-session"));
    // The worker ends only at the close's end (it is never restarted).
    connect(&_worker, &QThread::finished, this, [this] {
        _state = STATE_CLOSED;
        emit closed();
    });
}

VeskSession::~VeskSession() {
    // The owner destroys a session once closed() has come, or one never
    // started: no thread of it runs any more, and nothing here waits.
    if (_state != STATE_NEW && _state != STATE_CLOSED) {
        qFatal("kob::session: destroyed before its close ended");
    }
    _worker.wait();
    _password.fill(QChar(0));
    _usernameCache.fill(QChar(0));
    _forgetProxyCredentials();
}

void VeskSession::_forgetProxyCredentials() {
    QMutexLocker l(&_lock);
    for (std::string* secret : {&_proxyUsername, &_proxyPassword}) {
        OPENSSL_cleanse(secret->data(), secret->size());
        secret->clear();
    }
}

void VeskSession::_runOnWorker(std::function<void()> job) {
    QMetaObject::invokeMethod(_workerContext, std::move(job), Qt::QueuedConnection);
}

void VeskSession::start() {
    if (_state != STATE_NEW) {
        return;
    }
    _state = STATE_CONNECTING;
    // The worker's context goes with its thread's end.
    _workerContext = new QObject;
    _workerContext->moveToThread(&_worker);
    connect(&_worker, &QThread::finished, _workerContext, &QObject::deleteLater);
    _worker.start();
    _runOnWorker([this] { _connectOnWorker(); });
}

void VeskSession::_loadConfigurationOnWorker() {
    _preferences.reset(VeskPersistentUtility::loadPreferences(nullptr));
    if (!_preferences) {
        _preferences.reset(VeskPreferences::asEmpty(nullptr));
    }
    _configuration = std::make_unique<fs::KobZyrSessionConfiguration>();
    QFile keyFile;
    // The kept passphrase stays for a reconnect; the copy handed over
    // (its own buffer, not a shared one) is wiped.
    QString password;
    QString username;
    {
        QMutexLocker l(&_lock);
        password = QString(_password.constData(), _password.size());
        username = _usernameCache.isEmpty() ? _site->username() : _usernameCache;
    }
    const bool loaded = _configuration->load(*_preferences, *_site, _site->host(), username, password, keyFile);
    password.fill(QChar(0));
    // A reconnect keeps the speed limit the user chose for the session.
    if (loaded && _keptSpeedLimit) {
        _configuration->updateSpeedLimit(_keptSpeedLimit->first, _keptSpeedLimit->second);
    }
    _keyLoadingFailed = !loaded;
    if (!loaded) {
        throw fs::KobFileSystemException(
            QObject::tr("Loading the private key for the site configuration was failed.").toStdString(), false);
    }
    if (_ignoreUnknownCa) {
        _configuration->setIgnoreUnknownCa(true);
    }
}

zyrtpc::ZyrTerminalProxyClient* VeskSession::_startEngineOnWorker(bool& closing) {
    zyrtpc::ZyrTerminalProxyClient* client =
        zyrtpc::ZyrTerminalProxyClient::createInstance(_configuration.get(), _recorder.get(), _enginePath);
    // The engine's loss is told at once, on the engine client's thread,
    // and reaches the GUI thread as a signal.
    const int connection = ++_connection;
    client->setEngineLostHandler([this, connection](const std::string& text) {
        const QString message = QString::fromStdString(text);
        QMetaObject::invokeMethod(
            this,
            [this, connection, message] {
                if (connection == _connection && _state == STATE_CONNECTED) emit engineLost(message);
            },
            Qt::QueuedConnection);
    });
    {
        // A close asked from now on aborts the connect; one asked before
        // (while the engine started) skips it.
        QMutexLocker l(&_lock);
        _fsys = std::make_unique<fs::KobZyrFileSystem>(client);
        _information.socketPath = QString::fromStdString(client->socketPath());
        closing = _state == STATE_CLOSING || _connectAborted;
    }
    _enginePid = client->enginePid();
    return client;
}

void VeskSession::_readRemoteHomeOnWorker() {
    QString home;
    try {
        _fsys->readWorkingDirectory();
        home = QString::fromStdString(_fsys->getWorkingDirectory());
    } catch (const fs::KobFileSystemException& e) {
        // An engine that is gone (or stopped answering) ends the connect:
        // the session would be connected to nothing.
        if (e.disconnected()) throw;
        qDebug("kob::cmdr::sess::connect home_unknown (%s).", e.what());
    }
    QMutexLocker l(&_lock);
    _remoteWorkingDirectory = home;
}

void VeskSession::_connectOnWorker() {
    QString message;
    bool connected = false;
    // The steps of the connect as the session window's log names them;
    // what failed is told by the step reached.
    qDebug("kob::cmdr::sess_wdgt::just_connect %s ...", qUtf8Printable(_site->host()));
    const char* failedStep = "mk_term_proxy_fs_except";
    bool thrown = false;
    _usernameTyped = false;
    _passphraseTyped = false;
    try {
        _loadConfigurationOnWorker();
        qDebug("kob::cmdr::sess_wdgt::just_connect params_setup.");
        bool closing = false;
        zyrtpc::ZyrTerminalProxyClient* client = _startEngineOnWorker(closing);
        if (!closing) {
            failedStep = "fs_open_fs_except";
            _fsys->open();
            qDebug("kob::cmdr::sess_wdgt::just_connect fs_open_done.");
            const bool opened = client->isConnected();
            _win32Dir = _fsys->win32Dir();
            // The folder the server logged the user in at: the remote home
            // (unknown when the server does not tell it; the first listing
            // then stands for it).
            if (opened) _readRemoteHomeOnWorker();
            connected = opened;
        }
        if (!connected) {
            message = closing ? tr("The connect was canceled.") : tr("The connection could not be made.");
        }
    } catch (const fs::KobFileSystemException& e) {
        message = QString::fromStdString(e.what());
        thrown = true;
        qInfo().noquote().nospace() << "kob::cmdr::sess_wdgt::just_connect msg_box title " << tr("Connect error")
                                    << " text " << message;
        qDebug("kob::cmdr::sess_wdgt::just_connect skipped [%s].", failedStep);
    } catch (const std::exception&) {
        // Anything else the engine client throws ends the connect as well:
        // escaping, it would end the program from the worker's event loop.
        // No box: the pane's footer says the connection could not be made.
        connected = false;
        thrown = true;
        qDebug("kob::cmdr::sess_wdgt::just_connect skipped [%s].",
               qstrcmp(failedStep, "fs_open_fs_except") == 0 ? "fs_open_std_except" : "mk_term_proxy_std_except");
    } catch (...) {
        connected = false;
        thrown = true;
        qDebug("kob::cmdr::sess_wdgt::just_connect skipped [%s].",
               qstrcmp(failedStep, "fs_open_fs_except") == 0 ? "fs_open_error" : "mk_term_proxy_error");
    }
    if (connected) {
        qDebug("kob::cmdr::sess_wdgt::just_connect connected.");
        QMutexLocker l(&_lock);
        _information.connectedAt = QDateTime::currentDateTime();
    } else if (!thrown) {
        qDebug("kob::cmdr::sess_wdgt::just_connect skipped [not_connected].");
    }
    if (!connected && _fsys) {
        _closeOnWorker();
    }
    // A close asked meanwhile stays asked: its job follows on this thread.
    State connecting = STATE_CONNECTING;
    _state.compare_exchange_strong(connecting, connected ? STATE_CONNECTED : STATE_FAILED);
    QMetaObject::invokeMethod(
        this,
        [this, connected, message] {
            if (connected) _takeTypedUsername();
            emit connectFinished(connected, message);
        },
        Qt::QueuedConnection);
}

void VeskSession::_takeTypedUsername() {
    QMutexLocker l(&_lock);
    if (!_usernameCache.isEmpty() && _usernameCache != _site->username()) {
        _site->setUsername(_usernameCache);
        _information.username = _usernameCache;
    }
}

// A change of folder, and a refresh, is no operation of the session's
// queue: it runs on the session's worker and waits there for the file
// system, so it is never refused and no box names it ("Change Directory").
void VeskSession::listRemote(const QString& path) {
    if (_state != STATE_CONNECTED) {
        return;
    }
    _runOnWorker([this, path] { _listOnWorker(path); });
}

QList<QFileItem*> VeskSession::toFileItems(const std::vector<fs::KobZyrRemoteFile*>& files, const QString& folder,
                                           bool noSeconds) {
    QList<QFileItem*> items;
    items.reserve(static_cast<qsizetype>(files.size()));
    const QLocale locale = VeskPersistentUtility::locale();
    const QString format = noSeconds ? QStringLiteral("yyyy/MM/dd HH:mm") : QStringLiteral("yyyy/MM/dd HH:mm:ss");
    for (const fs::KobZyrRemoteFile* file : files) {
        if (file == nullptr || file->fileNameBytes() == ".") {
            continue;
        }
        const bool folderEntry = file->isDirectory();
        const bool link = file->isSymlink();
        const QString type = folderEntry ? QStringLiteral("Directory")
                             : link      ? QStringLiteral("SymLink")
                                         : QStringLiteral("File");
        const QString name = file->fileName();
        const QString typeName = folderEntry ? VeskFileTypeNames::folder()
                                 : link      ? VeskFileTypeNames::symbolicLink()
                                             : VeskFileTypeNames::file(name, false);
        // Folders and links show no size.
        const bool plain = !folderEntry && !link;
        const int64_t size = plain ? file->size() : 0;
        const QDateTime modified = file->lastModified();
        items.append(new QFileItem(true, folder, name, file->symLinkTo(), size,
                                   plain ? locale.toString(static_cast<qlonglong>(size)) : QString(), type, typeName,
                                   QString(), QString(), modified, modified.toString(format), file->modes(),
                                   file->owner(), file->group(), false, file->hidden(), false));
    }
    return items;
}

void VeskSession::resolveLink(fs::KobZyrFileSystem& fsys, const std::string& target, bool& folder, bool& dead) {
    // The target is read as an entry of its own, and a target that is a
    // link again is followed, a few steps at most; what cannot be read is
    // a link that leads nowhere.
    std::string path = target;
    folder = false;
    dead = true;
    for (int step = 0; step < 8; ++step) {
        fs::KobZyrRemoteFile* read = nullptr;
        try {
            fsys.statFile(path, read);
        } catch (const fs::KobFileSystemException& e) {
            if (e.disconnected()) {
                throw;
            }
        }
        const std::unique_ptr<fs::KobZyrRemoteFile> entry(read);
        if (!entry || entry->hasErrorMessage()) {
            return;
        }
        if (!entry->isSymlink()) {
            folder = entry->isDirectory();
            dead = false;
            return;
        }
        const std::string next = entry->symLinkToBytes();
        if (next.empty()) {
            return;
        }
        if (next.front() == '/') {
            path = next;
        } else {
            const size_t slash = path.rfind('/');
            path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + next;
        }
    }
}

void VeskSession::setLinkTarget(QFileItem& item, bool folder, bool dead) {
    item.setTypeSymLinkTo(folder ? QStringLiteral("Directory") : QStringLiteral("File"),
                          folder ? VeskFileTypeNames::folder()
                                 : VeskFileTypeNames::file(item.symLinkTo().section(QLatin1Char('/'), -1), false),
                          dead);
}

QList<QFileItem*> VeskSession::takeFileItems(std::vector<fs::KobZyrRemoteFile*>& files, const QString& folder,
                                             bool noSeconds) {
    // A big folder's items are made by a few threads at once, each moving
    // its own items to the GUI thread (only an object's thread may move it).
    QThread* gui = QCoreApplication::instance()->thread();
    const size_t threads = files.size() < 4096 ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    const size_t chunk = (files.size() + threads - 1) / std::max<size_t>(threads, 1);
    std::vector<QList<QFileItem*>> parts(threads);
    auto convert = [&](size_t part) {
        const size_t begin = std::min(files.size(), part * chunk), end = std::min(files.size(), begin + chunk);
        parts[part] = toFileItems(std::vector<fs::KobZyrRemoteFile*>(files.begin() + static_cast<std::ptrdiff_t>(begin),
                                                                     files.begin() + static_cast<std::ptrdiff_t>(end)),
                                  folder, noSeconds);
        for (size_t i = begin; i < end; ++i) {
            delete files[i];
            files[i] = nullptr;
        }
        for (QFileItem* item : parts[part]) {
            item->moveToThread(gui);
        }
    };
    std::vector<std::thread> workers;
    for (size_t part = 1; part < threads; ++part) {
        workers.emplace_back(convert, part);
    }
    convert(0);
    for (std::thread& worker : workers) {
        worker.join();
    }
    QList<QFileItem*> items;
    items.reserve(static_cast<qsizetype>(files.size()));
    for (const QList<QFileItem*>& part : parts) {
        items.append(part);
    }
    // The records' blocks lie below the rows' in the heap: without this the
    // process would keep their pages resident, unused, until it ends.
    malloc_trim(0);
    return items;
}

void VeskSession::_listOnWorker(const QString& path) {
    QList<QFileItem*> items;
    VeskFileListModel::RemoteListing listing;
    QString error, folder;
    bool lost = false;
    try {
        QMutexLocker fsysLock(&_fsysLock);
        if (!_fsys) {
            throw fs::KobFileSystemException(tr("The session is closed.").toStdString(), true);
        }
        if (path.isEmpty()) {
            // A refresh reads the folder again.
            _listWorkingDirectory(folder, items, listing, false);
        } else {
            const std::string previous = _fsys->getWorkingDirectory();
            _fsys->changeDirectory(path.toStdString());
            try {
                // A change of directory may be answered by the cache.
                _listWorkingDirectory(folder, items, listing, true);
            } catch (const fs::KobFileSystemException& e) {
                // The remote side goes back to the folder the pane still
                // shows, so that a refresh lists that one.
                if (!e.disconnected() && !previous.empty()) {
                    try {
                        _fsys->changeDirectory(previous);
                        _fsys->readWorkingDirectory();
                    } catch (const fs::KobFileSystemException&) {}
                }
                throw;
            }
        }
    } catch (const fs::KobFileSystemException& e) {
        error = QString::fromStdString(e.what());
        lost = e.disconnected();
        // A refresh says "exec" where a change of directory says "aborted".
        if (path.isEmpty()) {
            qDebug("kob::cmdr::refresh_op::exec exec [fs_exception, (disconnected=%d)].", lost ? 1 : 0);
        } else {
            qDebug("kob::cmdr::chdir_op::exec aborted [fs_exception, (disconnected=%d)].", lost ? 1 : 0);
        }
        if (error.isEmpty()) {
            error = tr("The folder could not be listed.");
        }
    }
    if (error.isEmpty()) {
        if (path.isEmpty()) {
            qDebug("kob::cmdr::refresh_op::exec performed (files=%ld).", static_cast<long>(items.size()));
        } else {
            qDebug("kob::cmdr::chdir_op::exec performed (files=%ld, cache=%d).", static_cast<long>(items.size()),
                   listing.fromCache ? 1 : 0);
        }
        QMutexLocker l(&_lock);
        _remoteWorkingDirectory = folder;
    }
    auto held = std::make_shared<HeldItems>();
    held->items = std::move(items);
    QMetaObject::invokeMethod(
        this,
        [this, folder, held, listing, error, lost] {
            if (!isSignalConnected(QMetaMethod::fromSignal(&VeskSession::remoteListed))) return;
            emit remoteListed(folder, held->take(), listing, error, lost);
        },
        Qt::QueuedConnection);
}

void VeskSession::_listWorkingDirectory(QString& folder, QList<QFileItem*>& items,
                                        VeskFileListModel::RemoteListing& listing, bool fromCache) {
    std::vector<fs::KobZyrRemoteFile*> files;
    // The remote records are the listing's only until the items are made
    // of them.
    const auto deleteFiles = qScopeGuard([&] { qDeleteAll(files); });
    _fsys->readWorkingDirectory();
    folder = QString::fromStdString(_fsys->getWorkingDirectory());
    // Hidden entries as the preferences say (shown when they cannot be
    // read).
    const std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
    listing.showHiddenSystem = !prefs || prefs->fileViewerShowHiddenSystemFiles();
    listing.win32ShowOwner = !prefs || prefs->advancedFileViewShowWin32FileOwnerNamesOnRemote();
    listing.fromCache = fromCache && _folderCache != nullptr &&
                        _folderCache->queryCache(folder, listing.showHiddenSystem, listing.win32ShowOwner, items,
                                                 listing.symbolicLinksUnresolved);
    if (listing.fromCache) {
        // The copies were made here; the GUI thread takes them.
        for (QFileItem* item : items) {
            item->moveToThread(QCoreApplication::instance()->thread());
        }
        return;
    }
    int64_t links = 0;
    // Listed with a trailing "/", so that a folder reached through a
    // link lists what it holds, not the link itself.
    _fsys->listFiles(VeskUtility::ensureEndingUnixPathSeparator(folder).toStdString(), files, links, false,
                     listing.showHiddenSystem, listing.win32ShowOwner);
    items = takeFileItems(files, folder, !_fsys->hasModifiedTimeSecondField());
    // Links are looked up while listing unless the preferences leave
    // them to the user (they are then resolved on demand).
    if (_fsys->hasSymbolicLinkFeature() &&
        !(prefs && prefs->advancedFileViewNoResolveLinuxSymlinksDuringListFilesOnRemote())) {
        for (QFileItem* item : items) {
            if (!item->isSymLink()) continue;
            QString target = item->symLinkTo();
            if (!target.startsWith(QLatin1Char('/'))) {
                target = VeskUtility::ensureEndingUnixPathSeparator(folder) + target;
            }
            bool isFolder = false, dead = false;
            resolveLink(*_fsys, target.toStdString(), isFolder, dead);
            setLinkTarget(*item, isFolder, dead);
            links = std::max<int64_t>(links - 1, 0);
        }
    }
    listing.symbolicLinksUnresolved = links;
}

bool VeskSession::runCommand(const std::function<void(fs::KobZyrFileSystem&)>& call, QString* folder,
                             QList<QFileItem*>* items, VeskFileListModel::RemoteListing* listing) {
    QMutexLocker fsysLock(&_fsysLock);
    if (_state != STATE_CONNECTED || !_fsys) {
        return false;
    }
    call(*_fsys);
    if (folder != nullptr && items != nullptr) {
        VeskFileListModel::RemoteListing read;
        _listWorkingDirectory(*folder, *items, read, false);
        if (listing != nullptr) {
            *listing = read;
        }
        QMutexLocker l(&_lock);
        _remoteWorkingDirectory = *folder;
    }
    return true;
}

bool VeskSession::runCommandIn(const QString& askedIn, const std::function<void(fs::KobZyrFileSystem&)>& call,
                               QString* folder, QList<QFileItem*>* items, VeskFileListModel::RemoteListing* listing) {
    return runCommand(
        [&](fs::KobZyrFileSystem& fsys) {
            if (QString::fromStdString(fsys.getWorkingDirectory()) != askedIn) {
                qInfo("kob::cmdr::sess::run_command_in skipped [folder_changed, %s].", qPrintable(askedIn));
                throw fs::KobFileSystemException(
                    tr("The remote pane went to another folder before the command ran; nothing was done in '%1'.")
                        .arg(askedIn)
                        .toStdString(),
                    false);
            }
            call(fsys);
        },
        folder, items, listing);
}

void VeskSession::_closeOnWorker() {
    QMutexLocker fsysLock(&_fsysLock);
    if (!_fsys) {
        return;
    }
    try {
        _fsys->close();
    } catch (const fs::KobFileSystemException&) {}
    QMutexLocker l(&_lock);
    _fsys.reset();
    if (_configuration) {
        _keptSpeedLimit.emplace(_configuration->speedLimit(), _configuration->speedLimitAsFormatted());
    }
    _configuration.reset();
    _enginePid = 0;
}

void VeskSession::_whenReady(Ready ready, std::function<void()> then) {
    if (!ready || ready()) {
        then();
        return;
    }
    auto* poll = new QTimer(this);
    poll->setInterval(10);
    connect(poll, &QTimer::timeout, this, [poll, ready = std::move(ready), then = std::move(then)] {
        if (!ready()) return;
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start();
}

void VeskSession::close(Ready ready) {
    const State before = _state.exchange(STATE_CLOSING);
    if (before == STATE_CLOSED || before == STATE_CLOSING) {
        _state = before;
        return;
    }
    if (before == STATE_NEW) {
        _state = STATE_CLOSED;
        QMetaObject::invokeMethod(this, &VeskSession::closed, Qt::QueuedConnection);
        return;
    }
    if (before == STATE_CONNECTING) {
        // The close's job below runs on the worker only after the connect.
        abortConnect();
    }
    // The worker ends after the file system's close; closed() tells of it
    // once its thread has finished.
    _whenReady(std::move(ready), [this] {
        _runOnWorker([this] {
            _closeOnWorker();
            _worker.quit();
        });
    });
}

void VeskSession::abortConnect() {
    // The connect may wait on a question or the network: its abort is sent
    // by the connecting thread between two exchanges.
    QMutexLocker l(&_lock);
    _connectAborted = true;
    if (_fsys && _fsys->client()) {
        _fsys->client()->abort();
    }
}

void VeskSession::killEngine() {
    const int64_t pid = _enginePid;
    if (pid > 0) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
}

void VeskSession::closeFileSystem(Ready ready) {
    State connected = STATE_CONNECTED;
    if (!_state.compare_exchange_strong(connected, STATE_DISCONNECTED)) {
        return;
    }
    _fileSystemClosing = true;
    _closeWhenReady(std::move(ready), [this] {
        _fileSystemClosing = false;
        emit fileSystemClosed();
    });
}

// Once ready holds, the file system closes on the worker, and then done
// runs on the GUI thread.
void VeskSession::_closeWhenReady(Ready ready, std::function<void()> done) {
    _whenReady(std::move(ready), [this, done = std::move(done)]() mutable {
        _runOnWorker([this, done = std::move(done)]() mutable {
            _closeOnWorker();
            QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
        });
    });
}

bool VeskSession::reconnect(zyrtpc::ZyrConnectListener* listener) {
    // The last connection's file system goes first.
    if (_fileSystemClosing || (_state != STATE_DISCONNECTED && _state != STATE_FAILED)) {
        return false;
    }
    _state = STATE_CONNECTING;
    {
        QMutexLocker l(&_lock);
        _connectAborted = false;
    }
    _runOnWorker([this, listener] {
        if (listener != nullptr) {
            _recorder->setNext(listener);
        }
        _connectOnWorker();
    });
    return true;
}

VeskSession::Information VeskSession::information() const {
    QMutexLocker l(&_lock);
    Information copy = _information;
    copy.enginePid = _enginePid ? QString::number(_enginePid) : QString();
    return copy;
}

QString VeskSession::socketPath() const {
    QMutexLocker l(&_lock);
    return _information.socketPath;
}

QString VeskSession::remoteWorkingDirectory() const {
    QMutexLocker l(&_lock);
    return _remoteWorkingDirectory;
}
