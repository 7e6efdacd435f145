#pragma once

#include <cstdint>
#include <string>

#include "engine/transfer/files/ZyrdtSyncFile.h"

namespace _zyr::driver::transfer::responder {

class ZyrdrTransferDelayedDeleteFiles;

// One destination path under a mirroring query, from the destination finder
// to its end: the path itself, its sequence and its specifier, the path
// relative to the destination as the finder wrote it ("./dir/name", "./dir/"
// for a directory, a bare name for a single-file destination), which is
// what the query names and what a deletion acts on beneath the destination.
class ZyrdtrSyncFile : public ZyrdtSyncFile {
public:
    static constexpr uint8_t STATE_WAITING_ = 0x00;
    static constexpr uint8_t STATE_CONFIRMING_ = 0x01;
    static constexpr uint8_t STATE_ACCEPTED_ = 0x12;
    static constexpr uint8_t STATE_SYNCING_ = 0x21;
    static constexpr uint8_t STATE_COMPLETED_ = 0x7F;
    static constexpr uint8_t STATE_REJECTED_ = 0xFE;
    static constexpr uint8_t STATE_ERROR_ = 0xFF;

    // A new record owned by the caller; memory running out throws
    // SefoStdException.
    static ZyrdtrSyncFile* createInstance(const _zyr::_rt::ZyrFile& file, uint32_t sequence,
                                          const std::string& specifier);
    // As createInstance, taking the file and the specifier over: the
    // destination finder hands on each entry it listed, whose look the
    // record keeps, rather than a clone of it.
    static ZyrdtrSyncFile* createInstanceTaking(_zyr::_rt::ZyrFile&& file, uint32_t sequence, std::string specifier);
    ZyrdtrSyncFile(const _zyr::_rt::ZyrFile& file, uint32_t sequence, std::string specifier);
    ZyrdtrSyncFile(_zyr::_rt::ZyrFile&& file, uint32_t sequence, std::string specifier);
    ~ZyrdtrSyncFile() override;

    // Appends the record's line to the list, with its state and reason; the
    // list's exceptions pass through.
    void _export(ZyrdrTransferDelayedDeleteFiles& list) const;
    // The next record of the list as a new sync file owned by the caller,
    // with the stored state and reason; null at the end of the list. The
    // list's exceptions pass through.
    static ZyrdtrSyncFile* createInstanceByImport(ZyrdrTransferDelayedDeleteFiles& list);
};

}  // namespace _zyr::driver::transfer::responder
