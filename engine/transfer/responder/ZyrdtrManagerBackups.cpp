// The receiving side's backup texts and its rsync-compatible backups.
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/responder/writer/ZyrdtrBackup.h"
#include "engine/transfer/responder/writer/ZyrdtrBackupStamp.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrManager";
}

void ZyrdtrManager::_setupBackupTexts() {
    // Only moving overwritten files aside names a directory by the time;
    // no other transfer takes a second of the process's stamps.
    if (!_properties.isSyncEx() && _properties.getOverwriteMode() == ZyrdtOverwriteMode::MOVE) {
        _backupDirSuffix = ZyrdtrBackupStamp::take();
    }
    if (!isSyncExRsyncCompatible() || !_properties.isSyncExBackup()) return;
    if (!_properties.getSyncExBackupDirectory().empty()) _backupDirSuffix = _properties.getSyncExBackupDirectory();
    _backupSuffixWithoutDefault = _properties.getSyncExBackupSuffix();
    _backupSuffix = _backupSuffixWithoutDefault.empty() ? std::string("~") : _backupSuffixWithoutDefault;
}

bool ZyrdtrManager::backupFileRsyncCompatible(const _zyr::_rt::ZyrFile& file, const std::string& specifier,
                                              bool toBeRemoved) {
    if (!isSyncExRsyncCompatible()) throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
    if (_destination == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "backup_file_rsync_compat %s (%s, removed=%d)", file.getPath().c_str(),
                  specifier.c_str(), toBeRemoved ? 1 : 0);
    if (!_properties.getSyncExBackupDirectory().empty()) {
        return ZyrdtrBackup::moveIntoDirectory(*_destination, file.getPath(), _backupDirSuffix,
                                               _backupSuffixWithoutDefault, toBeRemoved, !_acceptingSide, *this);
    }
    return ZyrdtrBackup::renameWithSuffix(*_destination, file.getPath(), _backupSuffix);
}

std::string ZyrdtrManager::getBackupDirectoryRoot() const {
    if (_destination == nullptr || !isSyncExRsyncCompatible() || !_properties.isSyncExBackup() ||
        _properties.getSyncExBackupDirectory().empty()) {
        return std::string();
    }
    return ZyrdtrBackup::directoryRoot(*_destination, _backupDirSuffix, !_acceptingSide);
}

}  // namespace _zyr::driver::transfer::responder
