#pragma once

#include <cstdint>

#include "engine/transfer/files/ZyrdtFileNames.h"

namespace _zyr::driver::transfer::responder {

class ZyrdrTransferOutputListener;
class ZyrdtrFile;

// How a received file is reported to the output listener, alike by the
// manager's notifications and by the end-of-transfer dump.
class ZyrdtrFileReport {
public:
    using Names = ZyrdtFileNames;

    // "OK". The notification reports the peer's mode, owner, group and
    // modification time (zeros when it sent none); the dump (ownAttributes)
    // the destination's own (zeros when they were not read). The item
    // changes are the file's when its own attributes were read, else zero.
    static void completed(ZyrdrTransferOutputListener& listener, const ZyrdtrFile& file, const Names& names,
                          uint16_t reason, bool ownAttributes);
    static void rejected(ZyrdrTransferOutputListener& listener, const ZyrdtrFile& file, const Names& names,
                         uint16_t reason);
    // "NG".
    static void error(ZyrdrTransferOutputListener& listener, const ZyrdtrFile& file, const Names& names,
                      uint16_t reason);
    static void waiting(ZyrdrTransferOutputListener& listener, const ZyrdtrFile& file, const Names& names,
                        const char* status);
    // "ST", while the file's data is under way.
    static void inTransfer(ZyrdrTransferOutputListener& listener, const ZyrdtrFile& file, const Names& names);

    // The peer's mode, owner, group and modification seconds, or zeros.
    struct Attributes {
        uint16_t mode = 0;
        uint32_t uid = 0;
        uint32_t gid = 0;
        int64_t modificationTime = 0;
    };
    static Attributes counterAttributesOf(const ZyrdtrFile& file);
};

}  // namespace _zyr::driver::transfer::responder
