#include "client/session-operations/VeskSessionTransferOperations.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <exception>
#include <string>
#include <vector>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"
#include "client/files/QFileItem.h"
#include "client/session-operations/VeskPassedOverCount.h"
#include "client/shell/VeskUtility.h"

namespace {

std::string utf8(const QString& s) {
    return s.toUtf8().toStdString();
}

// The one blocking call of a run, with every failure it throws logged; the
// operation's state comes from what the call reported before. A call that
// throws before the run could report its end (an operation the engine
// refused to create) ends it here, failed or disconnected, so that the
// operation never waits for an end that cannot come.
template <typename Call>
void runLogged(const char* tag, VeskSessionOperation::Progress* progress, Call call) {
    qDebug("kob::cmdr::%s::thread::run ...", tag);
    bool disconnected = false, thrown = true;
    std::string text;
    try {
        call();
        thrown = false;
    } catch (const fs::KobFileSystemException& e) {
        disconnected = e.disconnected();
        text = e.what();
        qInfo("kob::cmdr::%s::thread::run aborted [fs_exception, %s].", tag, e.what());
    } catch (const std::exception& e) {
        text = e.what();
        qInfo("kob::cmdr::%s::thread::run aborted [std_exception, %s].", tag, e.what());
    } catch (...) {
        qInfo("kob::cmdr::%s::thread::run aborted [thrown].", tag);
    }
    if (thrown && !progress->ended()) {
        progress->onFailureText(text);
        disconnected ? progress->onDisconnected() : progress->onFailed();
    }
    qDebug("kob::cmdr::%s::thread::run done.", tag);
}

// The run only lists what it would do.
constexpr uint32_t kListingOnly = 0x10;

// Whether a synchronisation makes links (as links, or what they lead to).
bool keepsLinks(const fs::KobZyrTransferOptions& options) {
    return options.hasFlags(0x20000) || options.hasFlags(0x40000);
}

// What a synchronisation leaves out, by its options: the hidden entries
// without "Show hidden files", the links without its links option, the
// devices and the FIFOs and sockets without theirs.
PassedOverRule leftOutBy(const fs::KobZyrTransferOptions& options) {
    PassedOverRule rule;
    rule.hidden = !options.hasFlags(0x2000) && !options.hasFlags(0x4000);
    rule.everyLink = !keepsLinks(options);
    rule.devices = !options.hasFlags(0x10000000);
    rule.specials = !options.hasFlags(0x20000000);
    return rule;
}

// A remote destination that does not exist yet is made, its last folder
// only, as rsync makes it; without it the engine fails on every entry. A
// folder whose parent is missing is left to the run, which says so.
void makeLastFolder(fs::KobZyrFileSystem& fileSystem, const std::string& folder) {
    fs::KobZyrRemoteFile* entry = nullptr;
    try {
        fileSystem.statFile(folder, entry);
        delete entry;
        return;
    } catch (const fs::KobFileSystemException& e) {
        if (e.disconnected()) throw;
    }
    try {
        fileSystem.createDirectory(folder, false);
        qInfo("kob::cmdr::sync2remote_op::thread::run destination_made %s.", folder.c_str());
    } catch (const fs::KobFileSystemException& e) {
        if (e.disconnected()) throw;
        qInfo("kob::cmdr::sync2remote_op::thread::run destination_not_made [%s].", e.what());
    }
}

// A download's or a sync's remote folders are counted once the run has
// completed: counted before, every run would wait for the walk at its
// start, one that then fails or is aborted too; counted after, the end
// text, which is made when the completion is told, still has it.
// Whatever the count meets (a lost engine), and a cancel or suspend asked
// for while it walks, leave the completed run as it is, without a count.
// Each remote folder comes with the local one its run writes it into;
// withLinks when the run leaves out every link.
void countPassedOverAtCompletion(const char* tag, VeskSessionOperation::Progress* progress,
                                 VeskSessionOperation* operation, fs::KobZyrFileSystem* fileSystem,
                                 std::vector<std::pair<std::string, std::string>> folders,
                                 const PassedOverRule& rule = {}) {
    progress->setBeforeCompleted([tag, progress, operation, fileSystem, folders = std::move(folders), rule] {
        const auto stopped = [progress] { return progress->wasCanceled(); };
        try {
            PassedOver count;
            for (const auto& pair : folders) {
                // Named, not bound: a lambda may not capture a structured
                // binding under clang 14.
                const std::string& folder = pair.first;
                const std::string& into = pair.second;
                const std::string remote = folder.empty() || folder.back() == '/' ? folder : folder + '/';
                // Whether the run made (or found) the entry of a remote path.
                const auto keptAt = [&remote, &into](const std::string& path) {
                    if (path.compare(0, remote.size(), remote) != 0) return true;
                    const QString local = QString::fromStdString(into + '/' + path.substr(remote.size()));
                    return QFileInfo(local).isSymLink() || QFileInfo::exists(local);
                };
                count += countPassedOver(*fileSystem, folder, stopped, keptAt, rule);
            }
            if (stopped()) {
                qInfo("kob::cmdr::%s::thread::run passed_over_not_counted [canceled].", tag);
                return;
            }
            operation->setPassedOver(count, rule);
            qDebug("kob::cmdr::%s::thread::run passed_over %llu.", tag,
                   static_cast<unsigned long long>(count.entries + count.special));
        } catch (const std::exception& e) {
            qInfo("kob::cmdr::%s::thread::run passed_over_not_counted [%s].", tag, e.what());
        }
    });
}

class CopyWorkerThread : public QThread {
public:
    CopyWorkerThread(bool upload, QList<QFileItem*> sources, QString destination, QString resumeInfoPath,
                     fs::KobZyrTransferOptions options, VeskSessionOperation* operation,
                     VeskSessionOperation::Progress* progress, fs::KobZyrFileSystem* fileSystem)
        : _upload(upload),
          _sources(std::move(sources)),
          _destination(std::move(destination)),
          _resumeInfoPath(std::move(resumeInfoPath)),
          _options(options),
          _operation(operation),
          _progress(progress),
          _fileSystem(fileSystem) {}

protected:
    void run() override {
        runLogged(_upload ? "upld_op" : "dwld_op", _progress, [this] {
            fs::KobZyrTransferOptions options = _options;
            // A record the engine no longer has (an engine of an earlier
            // connection removed it) cannot be resumed from: the run is
            // then a whole one, which the engine refuses otherwise.
            if (!_resumeInfoPath.isEmpty() && QFileInfo::exists(_resumeInfoPath)) {
                options.setResumeInfoPath(utf8(_resumeInfoPath));
            } else if (!_resumeInfoPath.isEmpty()) {
                qInfo("kob::cmdr::%s::thread::run record_missing, whole run.", _upload ? "upld_op" : "dwld_op");
            }
            std::list<std::string> paths;
            int64_t total = 0;
            bool determined = true;
            for (const QFileItem* item : _sources) {
                paths.push_back(utf8(QFileInfo(item->directory(), item->filename()).filePath()));
                // A folder's own entry size is no byte to send. Counted, it
                // can make the total larger than what the engine lists, and
                // that listing is then refused: the row stays "Listing ..."
                // to the end.
                if (item->isDirectory()) {
                    determined = false;
                } else {
                    total += item->size();
                }
            }
            _operation->setTotalSize(total, _sources.size(), determined);
            if (!determined) options.addFlags(0x8);
            if (_fileSystem == nullptr) return _progress->onDisconnected();
            // The hidden entries the run leaves out are counted, so that its
            // end can say so.
            if (!options.hasFlags(0x10) && !options.hasFlags(0x20)) {
                PassedOver passedOver;
                std::vector<std::pair<std::string, std::string>> remoteFolders;
                for (const QFileItem* item : _sources) {
                    if (!item->isDirectory()) continue;
                    const QString folder = QFileInfo(item->directory(), item->filename()).filePath();
                    if (_upload) {
                        passedOver += countPassedOver(folder);
                    } else {
                        // A folder goes into the destination under its name.
                        remoteFolders.emplace_back(utf8(folder), utf8(QDir(_destination).filePath(item->filename())));
                    }
                }
                if (_upload) {
                    _operation->setPassedOver(passedOver);
                } else {
                    countPassedOverAtCompletion("dwld_op", _progress, _operation, _fileSystem, remoteFolders);
                }
            }
            // The destination is a folder, the pane's or the one dropped
            // on, and goes to the engine ending with a separator: a folder
            // removed meanwhile then fails the run with its reason (not a
            // directory), as cp does for "dir/", where the bare name would
            // have the engine write the first file under the folder's name.
            const std::string destination = utf8(VeskUtility::ensureEndingCommonPathSeparator(_destination));
            qDebug("kob::cmdr::%s::thread::run transfer ...", _upload ? "upld_op" : "dwld_op");
            auto transfer = [&] {
                if (_upload) {
                    _fileSystem->copyTo(destination, &paths, &options, _progress);
                } else {
                    _fileSystem->copyFrom(&paths, destination, &options, _progress);
                }
            };
            try {
                transfer();
            } catch (const fs::KobFileSystemException& e) {
                // An engine of a later connection may refuse the record an
                // earlier one left (cut off with its connection): the run
                // is then made whole once, rather than not at all.
                if (_progress->ended() || options.resumeInfoPath().empty() || e.disconnected()) throw;
                qInfo("kob::cmdr::%s::thread::run resume_refused, whole run.", _upload ? "upld_op" : "dwld_op");
                options.setResumeInfoPath(std::string());
                transfer();
            }
        });
    }

private:
    const bool _upload;
    const QList<QFileItem*> _sources;
    const QString _destination, _resumeInfoPath;
    const fs::KobZyrTransferOptions _options;
    VeskSessionOperation* const _operation;
    VeskSessionOperation::Progress* const _progress;
    fs::KobZyrFileSystem* const _fileSystem;
};

class SyncWorkerThread : public QThread {
public:
    SyncWorkerThread(bool toRemote, QString source, QString destination, fs::KobZyrTransferOptions options,
                     bool totalUnknown, VeskSessionOperation* operation, VeskSessionOperation::Progress* progress,
                     fs::KobZyrFileSystem* fileSystem)
        : _toRemote(toRemote),
          _source(std::move(source)),
          _destination(std::move(destination)),
          _options(options),
          _totalUnknown(totalUnknown),
          _operation(operation),
          _progress(progress),
          _fileSystem(fileSystem) {}

protected:
    void run() override {
        runLogged(_toRemote ? "sync2remote_op" : "sync2local_op", _progress, [this] {
            fs::KobZyrTransferOptions options = _options;
            if (_totalUnknown) options.addFlags(0x1000);
            const std::string source = utf8(VeskUtility::ensureEndingCommonPathSeparator(_source));
            const std::string destination = utf8(VeskUtility::ensureEndingCommonPathSeparator(_destination));
            if (_fileSystem == nullptr) return _progress->onDisconnected();
            qDebug("kob::cmdr::%s::thread::run synchronize ...", _toRemote ? "sync2remote_op" : "sync2local_op");
            const PassedOverRule rule = leftOutBy(options);
            // The remote folder comes first in both calls.
            if (_toRemote) {
                if (!options.hasFlags(kListingOnly)) makeLastFolder(*_fileSystem, utf8(_destination));
                // The entries the run leaves out are counted, so that its
                // end can say so.
                if (!options.hasFlags(kListingOnly) && rule.any())
                    _operation->setPassedOver(countPassedOver(_operation->sourcePrefix(), rule), rule);
                _fileSystem->syncTo(destination, source, &options, _progress);
            } else {
                if (!options.hasFlags(kListingOnly) && rule.any()) {
                    countPassedOverAtCompletion("sync2local_op", _progress, _operation, _fileSystem,
                                                {{source, utf8(_destination)}}, rule);
                }
                _fileSystem->syncFrom(source, destination, &options, _progress);
            }
        });
    }

private:
    const bool _toRemote;
    const QString _source, _destination;
    const fs::KobZyrTransferOptions _options;
    const bool _totalUnknown;
    VeskSessionOperation* const _operation;
    VeskSessionOperation::Progress* const _progress;
    fs::KobZyrFileSystem* const _fileSystem;
};

}  // namespace

VeskSessionUploadOperation::VeskSessionUploadOperation(QObject* sessionWidget, QObject* parent)
    : VeskSessionOperation(SESS_OP_TYPE_UPLOAD, SESS_OP_LOCAL_DISK_IO_TYPE_READ, tr("Upload"), sessionWidget, parent) {}

VeskSessionDownloadOperation::VeskSessionDownloadOperation(QObject* sessionWidget, QObject* parent)
    : VeskSessionOperation(SESS_OP_TYPE_DOWNLOAD, SESS_OP_LOCAL_DISK_IO_TYPE_WRITE, tr("Download"), sessionWidget,
                           parent) {}

VeskSessionSynchronizeToRemoteOperation::VeskSessionSynchronizeToRemoteOperation(QObject* sessionWidget,
                                                                                 QObject* parent)
    : VeskSessionOperation(SESS_OP_TYPE_SYNC_TO_REMOTE, SESS_OP_LOCAL_DISK_IO_TYPE_READ, tr("Sync to Remote"),
                           sessionWidget, parent) {}

VeskSessionSynchronizeToLocalOperation::VeskSessionSynchronizeToLocalOperation(QObject* sessionWidget, QObject* parent)
    : VeskSessionOperation(SESS_OP_TYPE_SYNC_TO_LOCAL, SESS_OP_LOCAL_DISK_IO_TYPE_WRITE, tr("Sync to Local"),
                           sessionWidget, parent) {}

#define COPY_SET_PARAMETERS(Class)                                                                                     \
    void Class::setParameters(fs::KobZyrFileSystem* fileSystem, const QString& sourcePrefix,                           \
                              const QList<QFileItem*>& sources, const QString& destinationPath,                        \
                              const fs::KobZyrTransferOptions& options) {                                              \
        _setFileSystem(fileSystem);                                                                                    \
        _sourcePrefix = sourcePrefix;                                                                                  \
        _sources = sources;                                                                                            \
        _destinationPath = destinationPath;                                                                            \
        _options = options;                                                                                            \
        auto filter = [](const std::string& text) {                                                                    \
            return text.empty() ? QRegularExpression() : VeskUtility::regexFromWildcard(QString::fromStdString(text)); \
        };                                                                                                             \
        _fileFilter.includeFilesRegex = filter(options.filterIncludeFiles());                                          \
        _fileFilter.excludeFilesRegex = filter(options.filterExcludeFiles());                                          \
        _fileFilter.includeDirsRegex = filter(options.filterIncludeDirs());                                            \
        _fileFilter.excludeDirsRegex = filter(options.filterExcludeDirs());                                            \
    }
COPY_SET_PARAMETERS(VeskSessionUploadOperation)
COPY_SET_PARAMETERS(VeskSessionDownloadOperation)
#undef COPY_SET_PARAMETERS

// A synchronisation's engine names its files below the synchronised
// folder: that folder is the prefix of the names its rows show.
namespace {

QString syncedFolder(const QString& prefix, const QString& folder) {
    if (folder.startsWith(QLatin1Char('/')) || prefix.isEmpty()) return QDir::cleanPath(folder);
    return QDir::cleanPath(prefix + QLatin1Char('/') + folder);
}

}  // namespace

#define SYNC_SET_PARAMETERS(Class)                                                                 \
    void Class::setParameters(fs::KobZyrFileSystem* fileSystem, const QString& sourcePrefix,       \
                              const QString& sourceDirectory, const QString& destinationDirectory, \
                              const fs::KobZyrTransferOptions& options) {                          \
        _setFileSystem(fileSystem);                                                                \
        _sourceDirectory = sourceDirectory;                                                        \
        _destinationDirectory = destinationDirectory;                                              \
        _options = options;                                                                        \
        _sourcePrefix = syncedFolder(sourcePrefix, sourceDirectory);                               \
        _destinationPath = destinationDirectory;                                                   \
    }
SYNC_SET_PARAMETERS(VeskSessionSynchronizeToRemoteOperation)
SYNC_SET_PARAMETERS(VeskSessionSynchronizeToLocalOperation)
#undef SYNC_SET_PARAMETERS

void VeskSessionUploadOperation::start() {
    qDebug("kob::cmdr::upld_op::start ...");
    Progress* progress = _beginRun();
    _startRun(std::make_unique<CopyWorkerThread>(true, _sources, _destinationPath, recordingPath(), _options, this,
                                                 progress, fileSystem()));
    qDebug("kob::cmdr::upld_op::start done.");
}

void VeskSessionDownloadOperation::start() {
    qDebug("kob::cmdr::dwld_op::start ...");
    Progress* progress = _beginRun();
    _startRun(std::make_unique<CopyWorkerThread>(false, _sources, _destinationPath, recordingPath(), _options, this,
                                                 progress, fileSystem()));
    qDebug("kob::cmdr::dwld_op::start done.");
}

void VeskSessionSynchronizeToRemoteOperation::start() {
    qDebug("kob::cmdr::sync2remote_op::start ...");
    Progress* progress = _beginRun();
    _startRun(std::make_unique<SyncWorkerThread>(true, _sourceDirectory, _destinationDirectory, _options,
                                                 totalSizeUnknown(), this, progress, fileSystem()));
    qDebug("kob::cmdr::sync2remote_op::start done.");
}

void VeskSessionSynchronizeToLocalOperation::start() {
    qDebug("kob::cmdr::sync2local_op::start ...");
    Progress* progress = _beginRun();
    _startRun(std::make_unique<SyncWorkerThread>(false, _sourceDirectory, _destinationDirectory, _options,
                                                 totalSizeUnknown(), this, progress, fileSystem()));
    qDebug("kob::cmdr::sync2local_op::start done.");
}
