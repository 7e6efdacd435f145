#pragma once

#include <cstdint>
#include <string>

#include "engine/transfer/files/ZyrdtFileNames.h"

namespace _zyr::driver::transfer {
class ZyrdtOutputRecord;
}

namespace _zyr::driver::transfer::initiator {

class ZyrdiTransferOutputListener;
class ZyrdtiFile;

// How a file is reported to the output listener: the names every report
// carries and the outcome reports, made alike by the manager's
// notifications and by the end-of-transfer dump.
class ZyrdtiFileReport {
public:
    static constexpr const char* OK_ = "OK";
    static constexpr const char* NG_ = "NG";

    using Names = ZyrdtFileNames;

    // "NG" for a rejection with the reason's top bit set, else "OK".
    static const char* wordOfRejection(uint16_t reason) { return rejectionStatusOf(reason); }

    // "OK". With an earlier run's record, the record's path stands for the
    // file and the other names are empty.
    static void completed(ZyrdiTransferOutputListener& listener, const ZyrdtiFile& file, const Names& names,
                          uint16_t reason, const ZyrdtOutputRecord* record = nullptr);
    static void rejected(ZyrdiTransferOutputListener& listener, const ZyrdtiFile& file, const Names& names,
                         uint16_t reason);
    // "NG".
    static void error(ZyrdiTransferOutputListener& listener, const ZyrdtiFile& file, const Names& names,
                      uint16_t reason);
    static void waiting(ZyrdiTransferOutputListener& listener, const ZyrdtiFile& file, const Names& names,
                        const char* status);
    // "ST", while the file's data is under way.
    static void inTransfer(ZyrdiTransferOutputListener& listener, const ZyrdtiFile& file, const Names& names);
};

}  // namespace _zyr::driver::transfer::initiator
