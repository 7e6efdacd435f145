#pragma once

#include <cstdint>

#include "engine/operations/files/VuriOperationFile.h"

namespace _zyr::driver::transfer {

// Holds the lock of a file in flight for a scope. It is also a lockable, so
// a std::condition_variable_any can wait with it, giving the lock up while
// it waits.
class ZyrdtRecordLock {
public:
    explicit ZyrdtRecordLock(VuriOperationFile& record) : _record(record) { _record._lock(); }
    ~ZyrdtRecordLock() { _record._unlock(); }
    ZyrdtRecordLock(const ZyrdtRecordLock&) = delete;
    ZyrdtRecordLock& operator=(const ZyrdtRecordLock&) = delete;

    void lock() { _record._lock(); }
    void unlock() { _record._unlock(); }

private:
    VuriOperationFile& _record;
};

// Set the state (and reason) under the record's lock, hand back the previous
// state when asked and return the state set.
inline uint8_t updateStateLocked(VuriOperationFile& record, uint8_t state, uint8_t* previous) {
    ZyrdtRecordLock held(record);
    record._updateState(state, previous);
    return state;
}
inline uint8_t updateStateLocked(VuriOperationFile& record, uint8_t state, uint16_t reason, uint8_t* previous) {
    ZyrdtRecordLock held(record);
    record._updateState(state, reason, previous);
    return state;
}

}  // namespace _zyr::driver::transfer
