#pragma once

#include "engine/operations/VuriOperationFile.h"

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

}  // namespace _zyr::driver::transfer
