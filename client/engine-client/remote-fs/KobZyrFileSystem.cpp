#include "client/engine-client/remote-fs/KobZyrFileSystem.h"

#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>
#include <exception>
#include <QScopeGuard>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "client/engine-client/ZyrTerminalProxyClientWorkingCheck.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientOperations.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientTransfer.h"
#include "client/shell/VeskDebugUtility.h"
#include "client/shell/VeskUtility.h"
#include "sefo/_std/ZyrpReasonCodes.h"

namespace fs {

using R = _zyr::proto::msg::ZyrpReasonCodes;

using zyrtpc::ZyrTerminalProxyClient;
using zyrtpc::ZyrTerminalProxyClientOperation;

namespace {

const char kLsOptions[] = "-al --full-time --group-directories-first";
// Names printed with backslash escapes: a name's blanks, line breaks and
// bytes that are no UTF-8 come back whole, and " -> " between a link and its
// target cannot be confused with the same text inside a name.
const char kLsNameQuoting[] = " --quoting-style=escape";

// Releases an operation that an exception ends, then lets the exception go;
// the run's end line, when given, is logged first.
struct Releaser {
    ZyrTerminalProxyClientOperation* operation;
    const char* abortedLine = nullptr;
    ~Releaser() {
        if (operation == nullptr) return;
        if (abortedLine != nullptr) qDebug("%s", abortedLine);
        operation->_release(true);
    }
    void releaseNow() {
        ZyrTerminalProxyClientOperation* o = operation;
        operation = nullptr;
        o->_release(false);
    }
};

// Starts the listing and hands each line it prints to each, in order, up
// to its end; true when it started. Every line the engine sent came before
// its answer that the operation stopped: once nothing more is queued, the
// listing is whole, with or without its exit message. A failed one is read
// to its end too, for the remote's own error line.
bool readListing(zyrtpc::ZyrTerminalProxyClientListRaw* ls, uint8_t& exitCode, uint16_t& reason,
                 const std::function<void(const std::string&)>& each) {
    const bool started = ls->start();
    if (started) {
        const QDateTime mark = VeskDebugUtility::startWatch();
        zyrtpc::ZyrTerminalProxyClientWorkingCheck check;
        bool shutDown = false;
        std::string line;
        for (;;) {
            bool timedOut = false;
            // Once the engine said the listing stopped, what it printed came
            // before that answer and is taken without waiting.
            if (!ls->nextLine(line, timedOut, shutDown ? std::chrono::milliseconds(0) : check.untilDue())) break;
            ls->handleErrors();
            if (!timedOut) {
                each(line);
                continue;
            }
            if (shutDown) break;
            if (!check.due()) continue;
            if (ls->isWorking()) {
                check.stillWorking();
                continue;
            }
            ls->shutdown(false);
            shutDown = true;
            ls->queryResult(exitCode, reason);
        }
        if (!shutDown) ls->shutdown(false);
        VeskDebugUtility::endWatch(mark, QStringLiteral("zfs::read_dir::parse_txts"));
    }
    if (exitCode == 0 && reason == 0) ls->queryResult(exitCode, reason);
    return started;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

KobZyrFileSystem::KobZyrFileSystem(ZyrTerminalProxyClient* client) : _client(client) {}

KobZyrFileSystem::~KobZyrFileSystem() {
    delete _client;
}

std::string KobZyrFileSystem::getBanner() {
    return ZyrTerminalProxyClient::getBanner();
}

void KobZyrFileSystem::_checkZyrTerminalProxyClient() const {
    if (_client == nullptr) throw KobFileSystemException("Illegal state (zyr terminal proxy object is null).", false);
}

void KobZyrFileSystem::open() {
    _checkZyrTerminalProxyClient();
    if (_client->_connect()) _detectListCmdOptions();
}

namespace {

// The exit code the engine gives an unavailable connection.
constexpr uint8_t kExitConnectionUnavailable = 73;

}  // namespace

void KobZyrFileSystem::touch() {
    _checkZyrTerminalProxyClient();
    if (_client->_touch()) {
        // The engine answers, and says its connection to the server is
        // gone: the session ends as one whose connection failed under a
        // command does, with the reason of an unavailable connection.
        if (_client->connectionGone()) {
            ZyrTerminalProxyClient::throwFatal("The connection of this session to the server was lost.",
                                               kExitConnectionUnavailable, R::REASON_NET_UNAVAIL);
        }
        return;
    }
    // A keep-alive that failed because the engine is gone (its channel
    // broken or closed, or it left the keep-alive unanswered) ends the
    // session: the handler's check throws it as disconnected. One that
    // only waited for another request's answer says nothing.
    if (zyrtpc::ZyrTerminalProxyClientHandler* handler = _client->handler()) handler->checkErrors();
}

void KobZyrFileSystem::close() {
    _checkZyrTerminalProxyClient();
    _client->_close();
}

std::string KobZyrFileSystem::_normalizePathOut(const std::string& path, bool raw) const {
    return _win32Dir && !raw ? replaced(path, "\\", "/") : path;
}

std::string KobZyrFileSystem::_normalizePathInto(const std::string& path, bool raw) const {
    return _win32Dir && !raw ? replaced(path, "/", "\\") : path;
}

void KobZyrFileSystem::_handleOperationErrorsCommon(bool started, uint8_t exitCode, uint16_t reason) {
    if ((reason == 0 && !started) || reason == R::REASON_BUSY || reason == R::REASON_CONNECTION_FAILURE ||
        reason == R::REASON_NET_UNAVAIL) {
        ZyrTerminalProxyClient::throwFatal("Connection error or starting operation was failed.", exitCode, reason);
    }
}

namespace {

template <class Proxy>
Proxy* createdOperation(Proxy* proxy) {
    if (proxy == nullptr) ZyrTerminalProxyClient::throwFatal("Creating an operation was failed.", false);
    return proxy;
}

// While it lives, a cancel of the progress wakes the operation's waiting
// caller.
class CancelWake {
public:
    CancelWake(KobZyrTransferProgress* progress, ZyrTerminalProxyClientOperation* operation) : _progress(progress) {
        if (_progress != nullptr) _progress->setCancelWake([operation] { operation->wake(); });
    }
    ~CancelWake() {
        if (_progress != nullptr) _progress->setCancelWake(nullptr);
    }
    CancelWake(const CancelWake&) = delete;
    CancelWake& operator=(const CancelWake&) = delete;

private:
    KobZyrTransferProgress* _progress;
};

// Asks the engine whether the operation still works until it has ended.
// The engine tells no end of its own; the questions come as the check
// says, and a channel that breaks ends the wait between two at once.
void waitWhileWorking(ZyrTerminalProxyClientOperation* operation, zyrtpc::ZyrTerminalProxyClientHandler& handler) {
    zyrtpc::ZyrTerminalProxyClientWorkingCheck check;
    while (operation->isWorking()) {
        check.stillWorking();
        operation->handleErrors();
        handler.waitForReceiverEnd(check.untilDue());
    }
}

}  // namespace

void KobZyrFileSystem::_runForeground(ZyrTerminalProxyClientOperation* operation, const char* tag,
                                      const std::string& failureText, const std::function<void()>& succeeded,
                                      const char* doneTag) {
    Releaser releaser{operation};
    // A failure ends under the operation's own tag.
    const auto done = qScopeGuard([&, inFlight = std::uncaught_exceptions()] {
        const bool failed = std::uncaught_exceptions() > inFlight;
        qDebug("kob::fs::zyr_fs::%s done.", failed || doneTag == nullptr ? tag : doneTag);
    });
    const bool started = operation->start();
    if (started) {
        // A client is made with its handler (its making fails without).
        waitWhileWorking(operation, *_client->handler());
        operation->shutdown(false);
    }
    uint8_t exitCode = 0;
    uint16_t reason = 0;
    operation->queryResult(exitCode, reason);
    qDebug("kob::fs::zyr_fs::%s op_done (exit=%u, reason=%04X).", tag, exitCode, reason);
    if (exitCode != 0 || !started) {
        _handleOperationErrorsCommon(started, exitCode, reason);
        ZyrTerminalProxyClient::throwError(failureText, exitCode, reason, false);
    }
    if (succeeded) succeeded();
    releaser.releaseNow();
}

// ---- working directory

void KobZyrFileSystem::readWorkingDirectory() {
    qDebug("kob::fs::zyr_fs::read_workdir ...");
    _checkZyrTerminalProxyClient();
    // Marks before the creation, before the run, after the waiting and
    // after storing, each reported at the end.
    QDateTime marks[4];
    marks[0] = VeskDebugUtility::startWatch();
    auto* pwd = createdOperation(_client->createPrintWorkingDirectoryOperation());
    marks[1] = VeskDebugUtility::startWatch();
    _runForeground(pwd, "read_workdir", VeskUtility::formatTStringPwdAborted(), [&] {
        marks[2] = VeskDebugUtility::startWatch();
        _client->setCurrentDirectory(pwd->getWorkingDirectory());
        marks[3] = VeskDebugUtility::startWatch();
    });
    for (int i = 0; i < 4; ++i) {
        VeskDebugUtility::endWatch(marks[i], QStringLiteral("zfs::read_workdir::sw%1").arg(i + 1));
    }
    qDebug("kob::fs::zyr_fs::read_workdir done.");
}

std::string KobZyrFileSystem::getWorkingDirectory() {
    _checkZyrTerminalProxyClient();
    return _normalizePathOut(_client->getCurrentDirectory(), false);
}

void KobZyrFileSystem::changeDirectory(const std::string& path) {
    qDebug("kob::fs::zyr_fs::chdir %s ...", path.c_str());
    _checkZyrTerminalProxyClient();
    _runForeground(createdOperation(_client->createChangeWorkingDirectoryOperation(_normalizePathInto(path, false))),
                   "chdir", VeskUtility::formatTStringCwdAborted(path));
}

void KobZyrFileSystem::changeDirectory() {
    qDebug("kob::fs::zyr_fs::chdir_to_home ...");
    _checkZyrTerminalProxyClient();
    _runForeground(createdOperation(_client->createChangeWorkingDirectoryOperation(std::string())), "chdir_to_home",
                   VeskUtility::formatTStringCwdAborted(std::string()));
}

// ---- listing

void KobZyrFileSystem::_detectListCmdOptions() {
    qDebug("kob::fs::zyr_fs::detect_list_cmd_options ...");
    _checkZyrTerminalProxyClient();
    auto* ls = createdOperation(_client->createListRawOperation(std::string(), std::string(), true));
    Releaser releaser{ls, "kob::fs::zyr_fs::detect_list_cmd_options done."};
    std::string first, second;
    uint8_t exitCode = 0;
    uint16_t reason = 0;
    const bool started =
        readListing(ls, exitCode, reason, [&](const std::string& line) { (first.empty() ? first : second) = line; });
    qDebug("kob::fs::zyr_fs::detect_list_cmd_options op_done (exit=%u, reason=%04X).", exitCode, reason);
    if (exitCode != 0 || !started || (ls->hasExitCode() && ls->getExitCode() != 0) || !second.empty()) {
        _handleOperationErrorsCommon(started, exitCode, reason);
        ZyrTerminalProxyClient::throwError(std::string(), exitCode, reason, false);
    }
    releaser.releaseNow();
    if (QString::fromStdString(first).compare(QLatin1String("dir"), Qt::CaseInsensitive) == 0) {
        _listOptions = "/-C";
        _win32Dir = true;
    } else {
        _listOptions = std::string(kLsOptions) + kLsNameQuoting;
        _escapedNames = true;
        _win32Dir = false;
    }
    qDebug("kob::fs::zyr_fs::detect_list_cmd_options done (win32_dir=%d).", _win32Dir);
}

KobZyrRemoteFile* KobZyrFileSystem::_createRemoteFile(const std::string& line, bool hidden, const std::string& needle,
                                                      int& width) {
    auto* entry = new KobZyrRemoteFile();
    entry->setText(line, _win32Dir, hidden, false, QString::fromStdString(needle), &width, _escapedNames);
    return entry;
}

void KobZyrFileSystem::listFiles(const std::string& path, std::vector<KobZyrRemoteFile*>& files, int64_t& symbolicLinks,
                                 bool printGoBackHomeHelp, bool showHiddenSystem, bool win32ShowOwner) {
    qDebug("kob::fs::zyr_fs::list_files_ex ...");
    _checkZyrTerminalProxyClient();
    const std::string remotePath = _normalizePathInto(path, false);
    std::string options = _listOptions;
    if (_win32Dir && win32ShowOwner) options += " /Q";
    symbolicLinks = 0;
    int width = 0;
    const bool dotFiltering = !_win32Dir && !showHiddenSystem;
    const int passes = _win32Dir && showHiddenSystem ? 2 : 1;
    std::string errorText;
    for (int pass = 1; pass <= passes; ++pass) {
        if (pass == 2) options += " /AH";
        auto* ls = createdOperation(_client->createListRawOperation(remotePath, options, false));
        Releaser releaser{ls, "kob::fs::zyr_fs::list_files_ex aborted."};
        uint8_t exitCode = 0;
        uint16_t reason = 0;
        const bool started = readListing(ls, exitCode, reason, [&](const std::string& line) {
            if (line.empty() || KobZyrRemoteFile::isHead(line, _win32Dir)) return;
            std::unique_ptr<KobZyrRemoteFile> entry(_createRemoteFile(line, pass == 2, std::string(), width));
            if (entry->hasErrorMessage()) {
                errorText = entry->errorMessage().toStdString();
                return;
            }
            if (dotFiltering && entry->hidden()) return;
            if (pass == 1 && entry->isSymlink()) ++symbolicLinks;
            files.push_back(entry.release());
        });
        qDebug("kob::fs::zyr_fs::list_files_ex op_done (exit=%u, reason=%04X).", exitCode, reason);
        const bool failed =
            exitCode != 0 || !started || (ls->hasExitCode() && ls->getExitCode() != 0) || !errorText.empty();
        if (failed && (passes == 1 || (pass == 2 && files.empty()))) {
            _handleOperationErrorsCommon(started, exitCode, reason);
            std::string message = VeskUtility::formatTStringLsAborted(path, true);
            if (!errorText.empty()) message += "\n\n" + errorText;
            ZyrTerminalProxyClient::throwError(
                message, exitCode, reason,
                printGoBackHomeHelp ? VeskUtility::formatTStringGoBackToHome() : std::string(),
                reason == R::REASON_FILE_NOT_FOUND && _win32Dir);
        }
        releaser.releaseNow();
    }
    qDebug("kob::fs::zyr_fs::list_files_ex done.");
}

void KobZyrFileSystem::listTree(const std::string& path,
                                const std::function<void(std::vector<std::unique_ptr<KobZyrRemoteFile>>&)>& listed) {
    qDebug("kob::fs::zyr_fs::list_tree %s ...", path.c_str());
    _checkZyrTerminalProxyClient();
    auto* ls =
        createdOperation(_client->createListRawOperation(_normalizePathInto(path, false), _listOptions + " -R", false));
    Releaser releaser{ls, "kob::fs::zyr_fs::list_tree aborted."};
    uint8_t exitCode = 0;
    uint16_t reason = 0;
    int width = 0;
    std::string errorText;
    std::vector<std::unique_ptr<KobZyrRemoteFile>> entries;
    // ls -R names each folder on a line of its own (the first line, and
    // each after a blank one), then lists it.
    bool named = false, heading = true;
    const bool started = readListing(ls, exitCode, reason, [&](const std::string& line) {
        if (line.empty()) {
            heading = true;
        } else if (heading) {
            if (named) listed(entries);
            entries.clear();
            named = true;
            heading = false;
        } else if (!KobZyrRemoteFile::isHead(line, _win32Dir)) {
            std::unique_ptr<KobZyrRemoteFile> entry(_createRemoteFile(line, false, std::string(), width));
            if (entry->hasErrorMessage()) {
                errorText = entry->errorMessage().toStdString();
            } else {
                entries.push_back(std::move(entry));
            }
        }
    });
    if (named) listed(entries);
    qDebug("kob::fs::zyr_fs::list_tree op_done (exit=%u, reason=%04X).", exitCode, reason);
    if (exitCode != 0 || !started || (ls->hasExitCode() && ls->getExitCode() != 0) || !errorText.empty()) {
        _handleOperationErrorsCommon(started, exitCode, reason);
        std::string message = VeskUtility::formatTStringLsAborted(path, true);
        if (!errorText.empty()) message += "\n\n" + errorText;
        ZyrTerminalProxyClient::throwError(message, exitCode, reason, false);
    }
    releaser.releaseNow();
    qDebug("kob::fs::zyr_fs::list_tree done.");
}

void KobZyrFileSystem::statFile(const std::string& path, KobZyrRemoteFile*& entry) {
    qDebug("kob::fs::zyr_fs::stat_file %s ...", path.c_str());
    _checkZyrTerminalProxyClient();
    _statFile(path, _listOptions, entry);
    qDebug("kob::fs::zyr_fs::stat_file done.");
}

void KobZyrFileSystem::statSymlink(const std::string& path, KobZyrRemoteFile*& entry) {
    qDebug("kob::fs::zyr_fs::stat_symlink %s ...", path.c_str());
    _checkZyrTerminalProxyClient();
    _statFile(path, _listOptions, entry);
    qDebug("kob::fs::zyr_fs::stat_symlink done.");
}

bool KobZyrFileSystem::leadsNowhere(const std::string& link) {
    qDebug("kob::fs::zyr_fs::leads_nowhere %s ...", link.c_str());
    _checkZyrTerminalProxyClient();
    // The line of a link names only its target's text; ls -H looks at the
    // path as stat() does, every link on the way followed, and -d names a
    // folder it reaches without listing it.
    std::string errorLine;
    KobZyrRemoteFile* entry = nullptr;
    try {
        _statFile(link, _listOptions + " -dH", entry, &errorLine);
    } catch (const KobFileSystemException& e) {
        if (e.disconnected()) throw;
        // The causes a stat() through a link that leads nowhere fails with
        // (ls speaks the C locale on the server); any other (a folder on
        // the way the user may not enter) says nothing of the target.
        bool nowhere = false;
        for (const char* cause :
             {": No such file or directory", ": Not a directory", ": Too many levels of symbolic links"}) {
            nowhere = nowhere || errorLine.find(cause) != std::string::npos;
        }
        qDebug("kob::fs::zyr_fs::leads_nowhere done (%d, %s).", nowhere ? 1 : 0, errorLine.c_str());
        return nowhere;
    }
    delete entry;
    qDebug("kob::fs::zyr_fs::leads_nowhere done (0).");
    return false;
}

void KobZyrFileSystem::_statFile(const std::string& path, const std::string& options, KobZyrRemoteFile*& entry,
                                 std::string* errorLine) {
    qDebug("kob::fs::zyr_fs::stat_file %s ...", path.c_str());
    const std::string remotePath = _normalizePathInto(path, false);
    int width = 0;
    auto* ls = createdOperation(_client->createListRawOperation(remotePath, options, false));
    Releaser releaser{ls, "kob::fs::zyr_fs::stat_file done."};
    uint8_t exitCode = 0;
    uint16_t reason = 0;
    // Handed to the caller only once the listing has succeeded: a failed
    // stat (a missing path's error line is a line too) leaves no entry.
    std::unique_ptr<KobZyrRemoteFile> found;
    // Every line is taken before the result is looked at: a failed stat's
    // error line may come after the engine has stopped.
    bool dotTaken = false;
    const bool started = readListing(ls, exitCode, reason, [&](const std::string& line) {
        if (dotTaken || line.empty() || KobZyrRemoteFile::isHead(line, _win32Dir)) return;
        // A folder's listing holds its contents too, and one of them may
        // sort before its "." (the first line would give a sub-folder's
        // name and mode): a folder answers with its ".", anything else
        // with its first line.
        std::unique_ptr<KobZyrRemoteFile> read(_createRemoteFile(line, false, remotePath, width));
        if (errorLine != nullptr && read->hasErrorMessage()) *errorLine = line;
        dotTaken = read->fileNameBytes() == ".";
        if (!found || dotTaken) found = std::move(read);
    });
    qDebug("kob::fs::zyr_fs::stat_file op_done (exit=%u, reason=%04X).", exitCode, reason);
    if (exitCode != 0 || !started || (ls->hasExitCode() && ls->getExitCode() != 0)) {
        _handleOperationErrorsCommon(started, exitCode, reason);
        ZyrTerminalProxyClient::throwError(VeskUtility::formatTStringLsAborted(path, false), exitCode, reason,
                                           reason == R::REASON_FILE_NOT_FOUND && _win32Dir);
    }
    releaser.releaseNow();
    if (found) entry = found.release();
}

// ---- transfers

void KobZyrFileSystem::_runTransfer(zyrtpc::ZyrTerminalProxyClientTransfer* transfer, const char* tag,
                                    const std::string& failureText, KobZyrTransferProgress* progress) {
    Releaser releaser{transfer};
    bool completed = false, failed = false, aborted = false;
    try {
        const bool started = transfer->start();
        if (started) {
            // The worker sleeps until the engine's next notice and handles
            // what came in batches; the engine is asked whether the
            // transfer still works only when the check is due. Once it has
            // stopped, the last events are taken and the run ends, with or
            // without the engine's end notice: they came before its answer,
            // so they are queued already. A cancel, and the engine's loss,
            // end the worker's sleep at once.
            const CancelWake cancelWake(progress, transfer);
            zyrtpc::ZyrTerminalProxyClientWorkingCheck check;
            for (;;) {
                transfer->handleEvents(progress, completed, failed, aborted, check.untilDue());
                if (transfer->endNoticed()) check.endNear();
                if (!check.due()) continue;
                if (!transfer->isWorking()) {
                    while (transfer->handleEvents(progress, completed, failed, aborted, std::chrono::milliseconds(0))) {
                    }
                    break;
                }
                check.stillWorking();
            }
            transfer->shutdownRun();
        }
        uint8_t exitCode = 0;
        uint16_t reason = 0;
        transfer->queryResult(exitCode, reason);
        qDebug("kob::fs::zyr_fs::%s op_done (exit=%u, reason=%04X, completed=%d, failed=%d, aborted=%d).", tag,
               exitCode, reason, completed, failed, aborted);
        // Files left out by the size bounds end the run with their reason
        // when nothing else failed: the run did what it was asked.
        const bool onlySizeSkips = started && exitCode != 0 && reason == R::REASON_FILE_SIZE_OVER_LIMIT;
        if ((exitCode != 0 && !onlySizeSkips) || !started) {
            _handleOperationErrorsCommon(started, exitCode, reason);
            if (!started) ZyrTerminalProxyClient::throwError(failureText, exitCode, reason, false);
            // The engine's reason says why the run failed where no file of
            // it did (a source or a destination folder that is not there):
            // the end of the transfer has nothing else to tell.
            if (progress != nullptr)
                progress->onFailureText(ZyrTerminalProxyClient::makeErrorMessage(exitCode, reason));
            failed = true;
        } else if (!completed && !failed && !aborted) {
            // The engine stopped without its end notice: its result says.
            completed = true;
        }
        releaser.releaseNow();
    } catch (const KobFileSystemException& e) {
        // Not a scope guard: the progress listener hears of each kind of
        // failure apart.
        if (progress != nullptr) {
            progress->onFailureText(e.what());
            e.disconnected() ? progress->onDisconnected() : progress->onFailed();
        }
        qDebug("kob::fs::zyr_fs::%s aborted [fs_except, disconnected=%d].", tag, e.disconnected());
        throw;
    } catch (...) {
        if (progress != nullptr) progress->onFailed();
        qDebug("kob::fs::zyr_fs::%s aborted [except].", tag);
        throw;
    }
    if (progress != nullptr) {
        if (aborted) {
            progress->onAborted();
        } else if (failed) {
            progress->onFailed();
        } else if (completed) {
            progress->onCompleted();
        }
    }
    qDebug("kob::fs::zyr_fs::%s done.", tag);
}

void KobZyrFileSystem::copyFrom(const std::list<std::string>* remotePaths, const std::string& localFolder,
                                const KobZyrTransferOptions* options, KobZyrTransferProgress* progress) {
    qDebug("kob::fs::zyr_fs::copy_from ...");
    _checkZyrTerminalProxyClient();
    std::list<std::string> sources;
    for (const std::string& p : *remotePaths) sources.push_back(_normalizePathInto(p, false));
    _runTransfer(createdOperation(_client->createTransferOperationToLocal(sources, localFolder, options, progress,
                                                                          options != nullptr && _win32Dir)),
                 "copy_from", VeskUtility::formatTStringCopyToLocalAborted(localFolder), progress);
}

void KobZyrFileSystem::copyTo(const std::string& remoteFolder, const std::list<std::string>* localPaths,
                              const KobZyrTransferOptions* options, KobZyrTransferProgress* progress) {
    qDebug("kob::fs::zyr_fs::copy_to ...");
    _checkZyrTerminalProxyClient();
    _runTransfer(createdOperation(_client->createTransferOperationToRemote(
                     *localPaths, _normalizePathInto(remoteFolder, false), options, progress, false)),
                 "copy_to", VeskUtility::formatTStringCopyToRemoteAborted(remoteFolder), progress);
}

void KobZyrFileSystem::syncFrom(const std::string& remoteFolder, const std::string& localFolder,
                                const KobZyrTransferOptions* options, KobZyrTransferProgress* progress) {
    qDebug("kob::fs::zyr_fs::sync_from ...");
    _checkZyrTerminalProxyClient();
    _runTransfer(createdOperation(_client->createSynchronizeOperationToLocal(
                     localFolder, _normalizePathInto(remoteFolder, false), options, progress, false)),
                 "sync_from", VeskUtility::formatTStringSyncToLocalAborted(localFolder, remoteFolder), progress);
}

void KobZyrFileSystem::syncTo(const std::string& remoteFolder, const std::string& localFolder,
                              const KobZyrTransferOptions* options, KobZyrTransferProgress* progress) {
    qDebug("kob::fs::zyr_fs::sync_to ...");
    _checkZyrTerminalProxyClient();
    _runTransfer(createdOperation(_client->createSynchronizeOperationToRemote(
                     localFolder, _normalizePathInto(remoteFolder, false), options, progress, false)),
                 "sync_to", VeskUtility::formatTStringSyncToRemoteAborted(localFolder, remoteFolder), progress);
}

// ---- session values

std::string KobZyrFileSystem::getUsername() const {
    _checkZyrTerminalProxyClient();
    return _client->getUsername();
}

std::string KobZyrFileSystem::getServerKeyAlgorithm() const {
    _checkZyrTerminalProxyClient();
    return _client->getServerKeyAlgorithm();
}

std::string KobZyrFileSystem::getServerKeyFingerPrint() const {
    _checkZyrTerminalProxyClient();
    return _client->getServerKeyFingerPrint();
}

std::string KobZyrFileSystem::getEncryptionCipher() const {
    _checkZyrTerminalProxyClient();
    return _client->getEncryptionCipher();
}

std::string KobZyrFileSystem::getSpeedLimitAsFormatted() const {
    _checkZyrTerminalProxyClient();
    return _client->getSpeedLimitAsFormatted();
}

void KobZyrFileSystem::notifySpeedLimit(int64_t limit, const std::string& formatted) {
    _checkZyrTerminalProxyClient();
    _client->notifySpeedLimit(limit, formatted);
}

// ---- single-file operations

void KobZyrFileSystem::copyFile(const std::string& source, const std::string& destination) {
    qDebug("kob::fs::zyr_fs::cp_file %s -> %s ...", source.c_str(), destination.c_str());
    _checkZyrTerminalProxyClient();
    _runForeground(createdOperation(_client->createTransferOperationAtRemote(_normalizePathInto(source, false),
                                                                             _normalizePathInto(destination, false))),
                   "cp_file", VeskUtility::formatTStringDupAborted(source, destination));
}

void KobZyrFileSystem::changeFileProperties(const std::string& path, const KobZyrRemoteFile* entry,
                                            const KobZyrModificationOptions& options) {
    qDebug("kob::fs::zyr_fs::change_file_props %s ...", path.c_str());
    _checkZyrTerminalProxyClient();
    _runForeground(
        createdOperation(_client->createChangeAttributeOperation(_normalizePathInto(path, false), entry, options)),
        "change_file_props", VeskUtility::formatTStringChattrAborted(path));
}

void KobZyrFileSystem::createDirectory(const std::string& path, bool parents) {
    qDebug("kob::fs::zyr_fs::mkdir %s ...", path.c_str());
    _checkZyrTerminalProxyClient();
    _runForeground(createdOperation(_client->createMakeDirectoryOperation(_normalizePathInto(path, false), parents)),
                   "mkdir", VeskUtility::formatTStringMkdirAborted(path));
}

void KobZyrFileSystem::createLink(const std::string& linkName, const std::string& target, bool symbolic) {
    qDebug("kob::fs::zyr_fs::mklnk %s -> %s, symbolic %s ...", linkName.c_str(), target.c_str(),
           symbolic ? "true" : "false");
    _checkZyrTerminalProxyClient();
    _runForeground(createdOperation(_client->createLinkOperation(linkName, target, symbolic)), "mklnk",
                   symbolic ? VeskUtility::formatTStringMksymlinkAborted(linkName, target)
                            : VeskUtility::formatTStringMkhardlinkAborted(linkName, target));
}

void KobZyrFileSystem::renameFile(const std::string& oldPath, const std::string& newPath) {
    qDebug("kob::fs::zyr_fs::rename_file %s -> %s ...", oldPath.c_str(), newPath.c_str());
    _checkZyrTerminalProxyClient();
    _runForeground(createdOperation(_client->createRenameOperation(_normalizePathInto(oldPath, false),
                                                                   _normalizePathInto(newPath, false))),
                   "rename_file", VeskUtility::formatTStringMvAborted(oldPath, newPath));
}

void KobZyrFileSystem::moveFiles(const std::list<std::string>* paths, const std::string& folder) {
    qDebug("kob::fs::zyr_fs::mvfiles %zu files -> %s ...", paths->size(), folder.c_str());
    _checkZyrTerminalProxyClient();
    std::list<std::string> sources;
    for (const std::string& p : *paths) sources.push_back(_normalizePathInto(p, false));
    _runForeground(createdOperation(_client->createMoveOperation(sources, _normalizePathInto(folder, false))),
                   "mvfiles",
                   VeskUtility::formatTStringMvAborted(std::vector<std::string>(paths->begin(), paths->end()), folder),
                   {}, "mvfiles_file");
}

void KobZyrFileSystem::deleteFiles(const std::list<std::string>* paths) {
    qDebug("kob::fs::zyr_fs::delfiles ...");
    _checkZyrTerminalProxyClient();
    std::list<std::string> targets;
    for (const std::string& p : *paths) targets.push_back(_normalizePathInto(p, false));
    _runForeground(createdOperation(_client->createRemoveOperation(targets)), "delfiles",
                   VeskUtility::formatTStringRmAborted());
}

}  // namespace fs
