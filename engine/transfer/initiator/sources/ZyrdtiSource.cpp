/*
 * Turns a path from the user into the source object the sending side works with. createEntry first
 * makes the path full, using baseOfRelative for a relative one, and then picks an ordinary source
 * or one that invents its files. The two directory tests decide later whether a source or file
 * that may be a link is walked.
 */
#include "engine/transfer/initiator/sources/ZyrdtiSource.h"

#include "engine/operations/VuriException.h"
#include "engine/transfer/reading/ZyrdtAllocation.h"
#include "engine/transfer/initiator/sources/ZyrdtiNoApplicationIOSource.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiSource";
constexpr uint32_t ENDLESS_NUMBER_OF_FILES = 0xFFFFFFFFu;
constexpr int64_t ENDLESS_FILE_SIZE = INT64_MAX;
}  // namespace

std::string ZyrdtiSource::baseOfRelative(const EntrySettings& s) {
    // The current directory is required even when an absolute files-from source directory would
    // replace it.
    if (s.currentDirectory.empty()) throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(1));
    const std::string& intermediate =
        s.syncExRsyncCompatible && !s.syncExFilesFrom.empty() ? s.syncExFilesFromSourceDirectory : std::string();
    if (intermediate.empty()) return s.currentDirectory;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_make_entry intermediate_path %s", intermediate.c_str());
    const _zyr::_rt::ZyrFile im(intermediate);
    // With the current directory /home/u, a files-from source directory "data" gives /home/u/data,
    // while "/data" is used as it is.
    const std::string base =
        im.isRelative() ? _zyr::_rt::ZyrFile(s.currentDirectory, intermediate).getPath() : intermediate;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_make_entry parent_from_intermediate %s, im=%s", base.c_str(),
                  intermediate.c_str());
    return base;
}

ZyrdtiSource::ZyrdtiSource(const std::string& path, const std::string& relativePath, uint32_t index)
    : VuriInputFile(path), _index(index) {
    if (!relativePath.empty()) _relativePathFile.reset(new _zyr::_rt::ZyrFile(relativePath));
}

ZyrdtiSource::ZyrdtiSource(const ZyrdtiSource& other)
    : VuriInputFile(static_cast<const _zyr::_rt::ZyrFile&>(other)), _index(other._index) {
    // Each source owns its relative path file, so a copy needs a clone of its own.
    if (other._relativePathFile) _relativePathFile.reset(other._relativePathFile->createClone());
}

ZyrdtiSource::~ZyrdtiSource() = default;

ZyrdtiSource* ZyrdtiSource::createInstance(const std::string& path, const std::string& relativePath, uint32_t index) {
    return allocateOrThrow(CLAZZ, __LINE__, [&] { return new ZyrdtiSource(path, relativePath, index); });
}

ZyrdtiSource* ZyrdtiSource::createClone() const {
    return allocateOrThrow(CLAZZ, __LINE__, [this] { return new ZyrdtiSource(*this); });
}

const _zyr::_rt::ZyrFile& ZyrdtiSource::getRelativePathFile() const {
    if (!_relativePathFile) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_relativePathFile;
}

ZyrdtiSource* ZyrdtiSource::createEntry(const std::string& path, uint32_t index, const EntrySettings& s) {
    std::string fullPath = path;
    std::string relativePath;
    if (_zyr::_rt::ZyrFile(path).isRelative()) {
        fullPath = _zyr::_rt::ZyrFile(baseOfRelative(s), path).getPath();
        // Set only for a relative path; for an absolute one it stays empty and
        // getRelativePathFile() throws.
        relativePath = path;
    }
    const _zyr::_rt::ZyrFile entry(fullPath);
    const bool directory = entry.isDirectory(false);
    // A file count of 0 does not select invented files, even with noApplicationIO on; such a path
    // goes on to the ordinary source at the end.
    if (s.noApplicationIO && s.noApplicationIONumberOfFiles != 0) {
        if (!directory && s.noApplicationIONumberOfFiles >= 2)
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "Performing file transfer without disk I/O as a file though the number of files is more "
                         "than one since the source path is a file.");
        return ZyrdtiNoApplicationIOSource::createInstance(
            fullPath, relativePath, index, directory ? s.noApplicationIONumberOfFiles : 0, s.noApplicationIOFileSize);
    }
    // A timed measurement must not run out of data, so a directory gets the highest file count and
    // each file the largest size.
    if (s.noApplicationIOTimeToMeasureInSec != 0 && s.noApplicationIOUsingSpecialDevices && !s.noApplicationIO) {
        return ZyrdtiNoApplicationIOSource::createInstance(fullPath, relativePath, index,
                                                           directory ? ENDLESS_NUMBER_OF_FILES : 0, ENDLESS_FILE_SIZE);
    }
    return createInstance(fullPath, relativePath, index);
}

bool ZyrdtiSource::asDirectory(const _zyr::_rt::ZyrFile& file, bool sync, bool followSymlinks) {
    if (!file.isDirectory(false)) return false;
    if (!file.isSymlink()) return true;
    return !sync || followSymlinks;
}

// Differs from asDirectory outside synchronisation: there a link to a directory is walked only in
// a recursive search, and only if links are followed or the source is dereferenced.
bool ZyrdtiSource::willPerformAsDirectory(bool findInRecursive, bool sync, bool followSymlinks,
                                          bool dereferenceSource) const {
    if (!isDirectory(false)) return false;
    if (!isSymlink()) return true;
    if (sync) return followSymlinks;
    return findInRecursive && (followSymlinks || dereferenceSource);
}

}  // namespace _zyr::driver::transfer::initiator
