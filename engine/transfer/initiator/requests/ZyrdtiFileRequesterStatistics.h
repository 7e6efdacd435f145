#pragma once

#include <cstdint>

#include "engine/transfer/statistics/ZyrdtFileRoundStatistics.h"

namespace _zyr::driver::transfer::initiator {

// What the file requester counts: the files of each round and its errors,
// and the bytes and time spent making the pre-confirm and confirm requests.
class ZyrdtiFileRequesterStatistics : public ZyrdtFileRoundStatistics {
public:
    ZyrdtiFileRequesterStatistics();

    void startMakePreConfirm() { _begin(_preConfirm); }
    void endMakePreConfirm(uint64_t bytes) { _end(_preConfirm, bytes); }
    void startMakeConfirm() { _begin(_confirm); }
    void endMakeConfirm(uint64_t bytes) { _end(_confirm, bytes); }

    void query(ZyrdtiFileRequesterStatistics& other) const { _copyTo(other); }
    void printToStd() const { _print("FileRequester", ""); }

    uint64_t getMakePreConfirmSize() const { return _get(_preConfirm.bytes); }
    uint64_t getMakePreConfirmTime() const { return _get(_preConfirm.microseconds); }
    uint64_t getMakeConfirmSize() const { return _get(_confirm.bytes); }
    uint64_t getMakeConfirmTime() const { return _get(_confirm.microseconds); }
};

}  // namespace _zyr::driver::transfer::initiator
