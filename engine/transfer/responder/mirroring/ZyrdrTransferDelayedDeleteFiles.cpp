/*
 * Keeps records in a temporary file that is written, rewound, read back through the same stream
 * and then unlinked. createInstance opens or makes the directory and creates the file relative to
 * its descriptor. _export appends until fixExport turns the list round, and createByImport reads
 * from then on; _importing and _closed guard that order, and a call out of turn throws. The
 * directory's descriptor stays open for the object's whole life, so the removal reaches the
 * directory the file was made in, even if the path names another by then.
 */
#include "engine/transfer/responder/mirroring/ZyrdrTransferDelayedDeleteFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <new>

#include "engine/operations/VuriException.h"
#include "engine/operations/driver/VuriManager.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::responder {

using _zyr::_rt::ZyrFile;
using _zyr::driver::VuriException;
using sefo::io::SefoFileNotFoundException;

namespace {
constexpr const char* kClazz = "_zyr::driver::transfer::responder::ZyrdrTransferDelayedDeleteFiles";
// Fresh names tried while a name is taken before giving up.
constexpr int kCreateAttempts = 16;
constexpr const char* kRefused =
    "Creating a directory to save information for files deleted in delay was failed due to the server access list.";
constexpr const char* kNotMade = "Creating a directory to save information for files deleted in delay was failed.";
}  // namespace

ZyrdrTransferDelayedDeleteFiles* ZyrdrTransferDelayedDeleteFiles::createInstance(const std::string& directory,
                                                                                 VuriManager& manager) {
    try {
        // Owns the list while it is set up: if _setup throws, the destructor removes a file
        // already created and closes the directory.
        std::unique_ptr<ZyrdrTransferDelayedDeleteFiles> list(new ZyrdrTransferDelayedDeleteFiles(directory));
        list->_setup(manager);
        return list.release();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

ZyrdrTransferDelayedDeleteFiles::ZyrdrTransferDelayedDeleteFiles(const std::string& directory)
    : _directory(directory) {}

// The directory's descriptor is closed last because _remove needs it. close() leaves it open, so
// it is released here in either case.
ZyrdrTransferDelayedDeleteFiles::~ZyrdrTransferDelayedDeleteFiles() {
    _stream.reset();
    // _name stays set after close(), so _closed is what prevents a second unlink.
    if (!_closed) _remove();
    if (_directoryFd >= 0) ::close(_directoryFd);
}

void ZyrdrTransferDelayedDeleteFiles::_setup(VuriManager& manager) {
    _openDirectory(manager);
    _createListFile();
    _SEFOLogDebug(kClazz, 0, __LINE__, "setup done %s", _listFile->getPath().c_str());
}

void ZyrdrTransferDelayedDeleteFiles::_openDirectory(VuriManager& manager) {
    // O_NOFOLLOW refuses a link at the last level of the path only; links above it are followed.
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    bool made = false;
    _directoryFd = ::open(_directory.c_str(), flags);
    // Only a missing directory is made, so the manager is not asked about one that already exists.
    if (_directoryFd < 0 && errno == ENOENT) {
        _makeDirectory(manager);
        made = true;
        _directoryFd = ::open(_directory.c_str(), flags);
    }
    if (_directoryFd < 0) {
        // Saved at once, since building the messages may change errno.
        const int error = errno;
        if (error == ELOOP || error == ENOTDIR) {
            const std::string message = "The directory to save information for files deleted in delay (" + _directory +
                                        ") is a symbolic link or not a directory.";
            throw VuriException(kClazz, __LINE__, message, ZyrpReasonCodes::REASON_SETUP_FAILURE);
        }
        throw SefoFileNotFoundException(kClazz, __LINE__, "The directory " + _directory + " could not be opened.",
                                        error);
    }
    struct stat status {};
    // Checks the opened descriptor and not the path, so the directory judged is the one used
    // afterwards, whatever the path names by then.
    if (::fstat(_directoryFd, &status) != 0 || status.st_uid != ::geteuid()) {
        const std::string message = "The directory to save information for files deleted in delay (" + _directory +
                                    ") is not owned by this user.";
        throw VuriException(kClazz, __LINE__, message, ZyrpReasonCodes::REASON_SETUP_FAILURE);
    }
    // mkdir narrows the mode by the umask; the directory it made is owner-only exactly.
    if (made && ::fchmod(_directoryFd, S_IRWXU) != 0) {
        throw VuriException(kClazz, __LINE__, kNotMade, ZyrpReasonCodes::REASON_SETUP_FAILURE);
    }
}

void ZyrdrTransferDelayedDeleteFiles::_makeDirectory(VuriManager& manager) {
    const ZyrFile directory(_directory);
    VuriManager::DOC_RJT_REASON reason = VuriDocumentRoot::DOC_RJT_NONE_;
    // Asked before anything is created, so a refusal leaves no parent directories behind.
    if (!manager.acquireMkdir(directory, reason, false)) {
        throw VuriException(kClazz, __LINE__, kRefused, ZyrpReasonCodes::REASON_SETUP_FAILURE);
    }
    std::unique_ptr<ZyrFile> parent(directory.createParent());
    bool parentThere = true;
    try {
        // Without a parent there is nothing to make first. A missing one is made with its own
        // parents, and an exception on the way counts as a failure.
        parentThere = parent == nullptr || parent->exists(false) || parent->mkdirs();
    } catch (const sefo::_rt::SefoException&) {
        parentThere = false;
    }
    // EEXIST is accepted because another process may have made the directory since the open
    // failed; _openDirectory then opens and checks what is there.
    if (!parentThere || (::mkdir(_directory.c_str(), S_IRWXU) != 0 && errno != EEXIST)) {
        throw VuriException(kClazz, __LINE__, kNotMade, ZyrpReasonCodes::REASON_SETUP_FAILURE);
    }
}

void ZyrdrTransferDelayedDeleteFiles::_createListFile() {
    const std::string prefix = NAME_PREFIX_ + std::to_string(static_cast<long long>(::getpid())) + ".";
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        uint32_t unique = 0;
        const int rc = _rand_s(&unique);
        if (rc != 0) throw sefo::_rt::SefoStdException(kClazz, __LINE__, rc);
        char part[9];
        // Always eight digits, which with the terminating zero fill part: 42 becomes 0000002a, and
        // for process 1234 the name ends in 1234.0000002a.
        std::snprintf(part, sizeof part, "%08" PRIx32, unique);
        _name = prefix + part;
        // O_EXCL makes the creation itself the test whether the name is free, with no gap between
        // looking and creating.
        fd = ::openat(_directoryFd, _name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      S_IRUSR | S_IWUSR);
        // Only a taken name is worth another try. Attempts run from 0 to 15; the sixteenth
        // collision, or any other error at once, ends in the exception.
        if (fd < 0 && (errno != EEXIST || attempt + 1 == kCreateAttempts)) {
            const int error = errno;
            // The name may belong to a file of someone else here; cleared, it keeps the destructor
            // from unlinking that file.
            _name.clear();
            throw SefoFileNotFoundException(
                kClazz, __LINE__, "The delayed-deletion list could not be created in " + _directory + ".", error);
        }
    }
    _listFile.reset(ZyrFile::createInstance(_directory, _name));
    // On success the stream owns fd and closes it. On failure fd still belongs to this function,
    // which closes it after saving errno.
    _stream.reset(::fdopen(fd, "w+"));
    if (!_stream) {
        const int error = errno;
        ::close(fd);
        throw SefoFileNotFoundException(
            kClazz, __LINE__, "The delayed-deletion list " + _listFile->getPath() + " could not be opened.", error);
    }
}

void ZyrdrTransferDelayedDeleteFiles::_export(const ZyrdrDelayedDeleteRecord& record) {
    // After the switch the stream stands among the lines being read, and a write would go over
    // them.
    if (_importing || _closed) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    record._export(_stream.get());
}

void ZyrdrTransferDelayedDeleteFiles::fixExport() {
    if (_importing || _closed) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    // The flush brings out write errors that buffering has hidden so far, such as a full disk. C
    // also requires a flush or a repositioning between writing to a stream and reading from it.
    if (std::fflush(_stream.get()) != 0 || std::fseek(_stream.get(), 0, SEEK_SET) != 0) {
        throw sefo::io::SefoIOException(
            kClazz, __LINE__, "The delayed-deletion list " + _listFile->getPath() + " could not be written.", errno);
    }
    // Set only once both steps succeeded, so after a failure the list still counts as being
    // written.
    _importing = true;
}

std::optional<ZyrdrDelayedDeleteRecord> ZyrdrTransferDelayedDeleteFiles::createByImport() {
    // The check for _closed also keeps a null stream from being read, since close() resets it.
    if (!_importing || _closed) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    return ZyrdrDelayedDeleteRecord::createInstanceByImport(_stream.get());
}

void ZyrdrTransferDelayedDeleteFiles::close() {
    if (_closed) return;
    _stream.reset();
    _remove();
    _closed = true;
    _SEFOLogDebug(kClazz, 0, __LINE__, "close done %s", _listFile->getPath().c_str());
}

// An empty name means that no file was created. A failure is only logged, because the destructor
// calls this too and must not throw.
void ZyrdrTransferDelayedDeleteFiles::_remove() noexcept {
    if (_directoryFd >= 0 && !_name.empty() && ::unlinkat(_directoryFd, _name.c_str(), 0) != 0) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "remove failed %s/%s (errno=%d)", _directory.c_str(), _name.c_str(), errno);
    }
}

}  // namespace _zyr::driver::transfer::responder
