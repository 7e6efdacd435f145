#include "engine/transfer/session/VuriTransferFilesFromFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <utility>

#include "engine/operations/VuriException.h"
#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "sefo/_std/log.h"
#include "sefo/_std/tfile.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::session {

using _zyr::driver::VuriDocumentRoot;
using _zyr::driver::VuriDocumentRoots;
using sefo::io::SefoFileNotFoundException;

namespace {
constexpr const char* kClazz = "_zyr::driver::transfer::session::VuriTransferFilesFromFile";

// Closes the descriptor unless it was handed on.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};
}  // namespace

VuriTransferFilesFromFile* VuriTransferFilesFromFile::createInstance(const std::string& name, bool nulSeparated) {
    try {
        return new VuriTransferFilesFromFile(name, nulSeparated);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

VuriTransferFilesFromFile* VuriTransferFilesFromFile::createInstance(const _zyr::_rt::ZyrFile& list,
                                                                     VuriDocumentRoots& roots, bool canonical,
                                                                     bool nulSeparated) {
    const auto refused = [&](const char* why, uint16_t reason) {
        return VuriException(kClazz, __LINE__, "The files-from list (" + safe(list.getPath()) + ") was refused: " + why,
                             reason);
    };
    Descriptor descriptor{-1};
    VuriDocumentRoot::DOC_RJT_REASON reason = VuriDocumentRoot::DOC_RJT_NONE_;
    bool granted = false;
    try {
        granted = roots.acquire(list, VuriDocumentRoot::DOC_ACC_READ_, reason, canonical);
        // Without O_NONBLOCK the open of a FIFO would wait for a writer.
        if (granted) descriptor.fd = roots.openBeneath(list, O_RDONLY | O_NOCTTY | O_NONBLOCK, 0, canonical);
    } catch (const sefo::io::SefoIOException& e) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "files_from not_opened %s (%s)", list.getPath().c_str(), e.what());
        if (e.getErrno() == EACCES || e.getErrno() == EPERM)
            throw refused("it may not be read.", ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
        throw refused("it is not there.", ZyrpReasonCodes::REASON_FILE_NOT_FOUND);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "files_from not_opened %s (%s)", list.getPath().c_str(), e.what());
        throw refused("it is not there.", ZyrpReasonCodes::REASON_FILE_NOT_FOUND);
    }
    if (!granted) {
        const bool outside = reason == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_;
        throw refused(
            outside ? "it is outside the document roots." : "it is not readable in the document roots.",
            outside ? ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT : ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
    }
    struct stat status {};
    if (::fstat(descriptor.fd, &status) != 0)
        throw refused("it could not be read.", ZyrpReasonCodes::REASON_READ_ERROR);
    if (S_ISDIR(status.st_mode)) throw refused("it is a directory.", ZyrpReasonCodes::REASON_IS_DIR);
    if (!S_ISREG(status.st_mode)) throw refused("it is no regular file.", ZyrpReasonCodes::REASON_READ_ERROR);
    Stream stream(::fcntl(descriptor.fd, F_SETFL, 0) == 0 ? ::fdopen(descriptor.fd, "r") : nullptr);
    if (!stream) throw refused("it could not be read.", ZyrpReasonCodes::REASON_READ_ERROR);
    descriptor.release();
    try {
        return new VuriTransferFilesFromFile(std::move(stream), list.getPath(), nulSeparated);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

VuriTransferFilesFromFile::VuriTransferFilesFromFile(const std::string& name, bool nulSeparated)
    : VuriTransferFilesFromFile(_openLocal(name), name, nulSeparated) {}

VuriTransferFilesFromFile::VuriTransferFilesFromFile(Stream stream, const std::string& name, bool nulSeparated)
    : _name(name), _stream(std::move(stream)), _nulSeparated(nulSeparated) {}

VuriTransferFilesFromFile::~VuriTransferFilesFromFile() = default;

VuriTransferFilesFromFile::Stream VuriTransferFilesFromFile::_openLocal(const std::string& name) {
    Stream stream(name == "-" ? stdin : sefo::_std::tfopen(name.c_str(), "r"));
    if (!stream) {
        throw SefoFileNotFoundException(kClazz, __LINE__);
    }
    return stream;
}

_zyr::_rt::ZyrFile* VuriTransferFilesFromFile::createClone() const {
    _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
    throw sefo::_rt::SefoRuntimeException(kClazz, __LINE__);
}

bool VuriTransferFilesFromFile::hasNextPath() const {
    if (_failed) {
        _fail(__LINE__, "The files-from list " + _name + " could not be read.");
    }
    while (_pending.empty() && !_ended) {
        std::string entry;
        if (!_readEntry(entry)) {
            _ended = true;
            break;
        }
        if (!entry.empty() && entry.front() == '/') {
            entry.erase(0, 1);
        }
        if (entry.empty()) {
            continue;
        }
        if (_numberOfPaths == MAXIMUM_NUMBER_OF_PATHS_) {
            _fail(__LINE__, "The files-from list " + _name + " holds more than " +
                                std::to_string(MAXIMUM_NUMBER_OF_PATHS_) + " paths.");
        }
        ++_numberOfPaths;
        _pending = std::move(entry);
    }
    return !_pending.empty();
}

std::string VuriTransferFilesFromFile::getNextPath() const {
    if (!hasNextPath()) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__, "No further path in the files-from list.");
    }
    return std::exchange(_pending, std::string());
}

bool VuriTransferFilesFromFile::_readEntry(std::string& entry) const {
    FILE* stream = _stream.get();
    const int separator = _nulSeparated ? '\0' : '\n';
    size_t length = 0;
    bool cut = false;
    for (int c = getc_unlocked(stream);; c = getc_unlocked(stream)) {
        if (c == EOF) {
            if (std::ferror(stream)) {
                _fail(__LINE__, "The files-from list " + _name + " could not be read.", errno);
            }
            return length > 0;
        }
        _count();
        if (c == separator) {
            return true;
        }
        if (++length > MAXIMUM_ENTRY_LENGTH_) {
            _fail(__LINE__, "An entry of the files-from list " + _name + " is longer than " +
                                std::to_string(MAXIMUM_ENTRY_LENGTH_) + " bytes.");
        }
        // In a line, a CR or a NUL ends the entry's text; what follows up to
        // the line feed is read and dropped.
        if (!_nulSeparated && (c == '\r' || c == '\0')) {
            cut = true;
        }
        if (!cut) {
            entry.push_back(static_cast<char>(c));
        }
    }
}

void VuriTransferFilesFromFile::_count() const {
    if (++_length > MAXIMUM_LIST_LENGTH_) {
        _fail(__LINE__,
              "The files-from list " + _name + " is longer than " + std::to_string(MAXIMUM_LIST_LENGTH_) + " bytes.");
    }
}

void VuriTransferFilesFromFile::_fail(int32_t line, const std::string& message, int errorNumber) const {
    _failed = true;
    _pending.clear();
    throw sefo::io::SefoIOException(kClazz, line, message, errorNumber);
}

bool VuriTransferFilesFromFile::isRemotePath(const std::string& name) {
    return !name.empty() && name.front() == ':';
}

std::string VuriTransferFilesFromFile::getPathPart(const std::string& name) {
    return isRemotePath(name) ? name.substr(1) : name;
}

}  // namespace _zyr::driver::transfer::session
