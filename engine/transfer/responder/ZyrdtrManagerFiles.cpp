// The receiving-side manager's file maps: where an offered file waits (the
// listing map, with ahead listing) and where it is worked on (the working
// map), and the end-of-transfer report of the files left.
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrManager";

// What the working map may hold beyond the session's buffer, and how many
// files each map holds with ahead listing.
constexpr uint64_t WORKING_CAPACITY_BEYOND_BUFFER = uint64_t{1} << 30;
constexpr size_t AHEAD_LISTING_CAPACITY_IN_COUNT = 50000;

ZyrdtrFileRef ownFile(ZyrdtFileRef file) {
    return ZyrdtrFileRef(static_cast<ZyrdtrFile*>(file.get()));
}
}  // namespace

void ZyrdtrManager::_setupFileMaps() {
    _listingMap.setCapacity(UINT64_MAX);
    _workingMap.setCapacity(_dataBufferCapacity + WORKING_CAPACITY_BEYOND_BUFFER);
    if (_properties.getAheadListing()) {
        _listingMap.setCapacityInCount(AHEAD_LISTING_CAPACITY_IN_COUNT);
        _workingMap.setCapacityInCount(AHEAD_LISTING_CAPACITY_IN_COUNT);
    }
    _workingMap.setDumpConfiguration(_properties.getNumberOfSources(), _properties.isLoopback());
}

ZyrdtrFile::Backup ZyrdtrManager::_fileBackup() const {
    ZyrdtrFile::Backup backup;
    backup.directory = getBackupDirSuffix();
    backup.suffix = getBackupSuffix();
    backup.directorySuffix = getBackupSuffixWithoutDefault();
    backup.rsyncCompatible = _properties.isSyncExRsyncCompatible() && _properties.isSyncExBackup();
    // Besides the overwrite modes, rsync's backups keep what a file
    // replaces: renamed with the suffix, or moved into the backup directory.
    const bool inDirectory = !_properties.getSyncExBackupDirectory().empty();
    backup.byRenaming = isRenameIfDestExists() || (backup.rsyncCompatible && !inDirectory);
    backup.byMoving = isMoveIfDestExists() || (backup.rsyncCompatible && inDirectory);
    return backup;
}

ZyrdtrFileRef ZyrdtrManager::ensureFile(const std::string& path, uint32_t sequence, uint32_t sourceIndex, uint64_t size,
                                        bool directoryEnter, bool directoryExit) {
    ZyrdtrWorkingFileMap& map = _properties.getAheadListing() ? _listingMap : _workingMap;
    if (ZyrdtFileRef present = map.get(sequence)) return ownFile(std::move(present));
    const int32_t modifyWindow = _properties.isSyncExRsyncCompatible() ? _properties.getSyncExModifyWindow() : 0;
    ZyrdtrFileRef file = ZyrdtrFile::createInstance(path, size, sequence, _fileBackup(), getAccessRightsToken(),
                                                    sourceIndex, directoryEnter, directoryExit, modifyWindow);
    if (!map.put(sequence, file.get())) return {};
    return file;
}

ZyrdtrFileRef ZyrdtrManager::queryFile(uint32_t sequence) const {
    if (_properties.getAheadListing()) {
        if (ZyrdtFileRef listed = _listingMap.get(sequence)) return ownFile(std::move(listed));
    }
    if (ZyrdtFileRef working = _workingMap.get(sequence)) return ownFile(std::move(working));
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "query_file expected_not_found (seq=%u).", sequence);
    return {};
}

bool ZyrdtrManager::moveListingToWorking(uint32_t sequence) {
    if (!_properties.getAheadListing()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const ZyrdtFileRef file = _listingMap.get(sequence);
    if (!file) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (!_workingMap.put(sequence, file.get())) return false;
    if (!_listingMap.remove(sequence)) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return true;
}

ZyrdtFileRef ZyrdtrManager::removeFile(uint32_t sequence) {
    if (_properties.getAheadListing()) _listingMap.remove(sequence);
    return _workingMap.remove(sequence);
}

void ZyrdtrManager::notifyUnloaded() {
    const uint16_t result = _workingMap.dumpFilesRemaining(getReason(), _outputListener.load());
    if (result != 0) _setReason(result);
    ZyrdtManager::notifyUnloaded();
}

}  // namespace _zyr::driver::transfer::responder
