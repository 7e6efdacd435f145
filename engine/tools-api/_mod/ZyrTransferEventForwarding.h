#pragma once
// What both sides' transfer event adapters share: a framework file, sync or
// transfer event into the public record of its side, with only the fields
// the report carries, and one call of the public listener.
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "engine/transfer/files/ZyrdtEvent.h"
#include "engine/transfer/files/ZyrdtFileEvent.h"
#include "engine/tools-api/_mod/ZyrFilledRecord.h"
#include "engine/tools-api/evt/transfer/ZyrTransferEventListener.h"

namespace zyr::_mod::transfer {

// The fields a file report carries besides index, sequence, types, link
// switch and paths.
enum ZyrFileReportFields : uint8_t { NONE_ = 0, SIZE_ = 1, AMOUNT_ = 2, RESUME_ = 4, REASON_ = 8 };

// The bytes a side's progress reports have moved so far in this run, per
// file: each report adds its step, and a file's total goes with its end.
class ZyrProgressTotals {
public:
    int64_t add(uint32_t sequence, int64_t step) {
        std::lock_guard<std::mutex> hold(_lock);
        return _totals[sequence] += step;
    }
    void forget(uint32_t sequence) {
        std::lock_guard<std::mutex> hold(_lock);
        _totals.erase(sequence);
    }

private:
    std::mutex _lock;
    std::unordered_map<uint32_t, int64_t> _totals;
};

template <class Listener, class Record, class Event>
void forwardFile(Listener* listener, void (Listener::*report)(const Record&), const Event& event, int64_t amount,
                 uint8_t fields) {
    if (listener == nullptr) return;
    ZyrFilledRecord<Record> record;
    record.setValues({event.getSourceIndex(), event.getSequence(), event.getOperationType(), event.getPerformAsLink(),
                      event.getFileReferentType(), event.getPath(), event.getSourcePath(), event.getDestinationPath(),
                      (fields & REASON_) != 0 ? event.getReason() : uint16_t{0},
                      (fields & SIZE_) != 0 ? event.getSize() : 0, (fields & AMOUNT_) != 0 ? amount : 0,
                      (fields & RESUME_) != 0 ? event.getResumePosition() : 0});
    (listener->*report)(record);
}

template <class Listener, class Record>
void forwardSync(Listener* listener, void (Listener::*report)(const Record&),
                 const _zyr::driver::transfer::ZyrdtSyncFileEvent& event, bool withReason) {
    if (listener == nullptr) return;
    ZyrFilledRecord<Record> record;
    record.setValues(event.getSequence(), event.getPath(), withReason ? event.getReason() : uint16_t{0});
    (listener->*report)(record);
}

template <class Listener>
void forwardTransfer(Listener* listener,
                     void (evt::transfer::ZyrTransferEventListener::*report)(const evt::transfer::ZyrTransferEvent&),
                     const _zyr::driver::transfer::ZyrdtEvent& event) {
    if (listener == nullptr) return;
    ZyrFilledRecord<evt::transfer::ZyrTransferEvent> record;
    record.setValues(event.getReason());
    (listener->*report)(record);
}

}  // namespace zyr::_mod::transfer
