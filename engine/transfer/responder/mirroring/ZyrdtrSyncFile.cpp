/*
 * Creates the sync file records of the receiving side and carries them through the delayed
 * deletion list. Export flattens a sync file into a plain record and hands it to the list; import
 * takes the next record and builds a new sync file from it. Both sides must treat the same five
 * fields, or a file would come back changed.
 */
#include "engine/transfer/responder/mirroring/ZyrdtrSyncFile.h"

#include "engine/transfer/reading/ZyrdtAllocation.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/responder/mirroring/ZyrdrTransferDelayedDeleteFiles.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrSyncFile";
}

ZyrdtrSyncFile* ZyrdtrSyncFile::createInstance(const _zyr::_rt::ZyrFile& file, uint32_t sequence,
                                               const std::string& specifier) {
    return allocateOrThrow(CLAZZ, __LINE__, [&] { return new ZyrdtrSyncFile(file, sequence, specifier); });
}

// The file and the specifier are moved on to the base class, so the caller must not count on their
// old contents afterwards.
ZyrdtrSyncFile* ZyrdtrSyncFile::createInstanceTaking(_zyr::_rt::ZyrFile&& file, uint32_t sequence,
                                                     std::string specifier) {
    return allocateOrThrow(CLAZZ, __LINE__,
                           [&] { return new ZyrdtrSyncFile(std::move(file), sequence, std::move(specifier)); });
}

ZyrdtrSyncFile::ZyrdtrSyncFile(const _zyr::_rt::ZyrFile& file, uint32_t sequence, std::string specifier)
    : ZyrdtSyncFile(file, sequence, std::move(specifier)) {}

ZyrdtrSyncFile::ZyrdtrSyncFile(_zyr::_rt::ZyrFile&& file, uint32_t sequence, std::string specifier)
    : ZyrdtSyncFile(std::move(file), sequence, std::move(specifier)) {}

ZyrdtrSyncFile::~ZyrdtrSyncFile() = default;

// Only the path string of the file object is stored, not anything else it holds.
void ZyrdtrSyncFile::_export(ZyrdrTransferDelayedDeleteFiles& list) const {
    ZyrdrDelayedDeleteRecord record;
    record.sequence = getSequence();
    record.state = getState();
    record.reason = getReason();
    record.path = getPath();
    record.specifier = getSpecifier();
    // Names may hold line ends, so both are escaped before they reach the log.
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "export seq=%u, %s(%s)", record.sequence,
                  ZyrdtSafeName::escape(record.specifier).c_str(), ZyrdtSafeName::escape(record.path).c_str());
    list._export(record);
}

ZyrdtrSyncFile* ZyrdtrSyncFile::createInstanceByImport(ZyrdrTransferDelayedDeleteFiles& list) {
    const auto record = list.createByImport();
    // Null means the end of the list, which lets a reading loop stop here; a failure arrives as an
    // exception instead.
    if (!record) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "create_inst_by_import skipped [line_empty, maybe_eof].");
        return nullptr;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "create_inst_by_import done seq=%u, %s(%s)", record->sequence,
                  ZyrdtSafeName::escape(record->specifier).c_str(), ZyrdtSafeName::escape(record->path).c_str());
    const _zyr::_rt::ZyrFile path(record->path);
    ZyrdtrSyncFile* file = createInstance(path, record->sequence, record->specifier);
    // The constructors take no state, so it is put in afterwards: a file exported with state 0x12
    // and reason 0xA001 gets both back.
    file->_setStateAndReason(record->state, record->reason);
    return file;
}

}  // namespace _zyr::driver::transfer::responder
