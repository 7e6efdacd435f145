#pragma once

#include <cstdint>
#include <mutex>

#include "engine/operations/files/VuriInputFileListElement.h"

namespace _zyr::driver {

// The input paths of an operation, filled by one module (the supplier) while
// another (the walker) reads them, possibly before the supply is complete: a
// walker that has caught up receives the next file added. The list owns its
// files. Each operation takes the list's mutex and calls its unlocked twin.
class VuriInputFileList {
public:
    VuriInputFileList() = default;
    virtual ~VuriInputFileList();

    VuriInputFileList(const VuriInputFileList&) = delete;
    VuriInputFileList& operator=(const VuriInputFileList&) = delete;

    virtual uint64_t size();
    virtual void resetIterator();
    virtual bool hasNext();
    // The next file, still owned by the list; past the end throws
    // SefoIllegalStateException.
    virtual VuriInputFile* next();
    // The number of files returned by next() so far, minus 1.
    virtual uint64_t getIndex();
    // Takes the file; null throws SefoNullPointerException.
    virtual void add(VuriInputFile* file);
    virtual void finishSupply();
    virtual bool isSupplyFinished();

    virtual uint64_t _size() const { return _count; }
    virtual void _resetIterator() { _cursor = _head; }
    virtual bool _hasNext() const { return _cursor != nullptr; }
    virtual VuriInputFile* _next();
    virtual uint64_t _getIndex() const { return _returned - 1; }
    virtual void _add(VuriInputFile* file);
    virtual void _finishSupply() { _supplyFinished = true; }
    virtual bool _isSupplyFinished() const { return _supplyFinished; }

    void _destruct();
    void _destructElements();

private:
    std::mutex _mutex;
    VuriInputFileListElement* _head = nullptr;
    VuriInputFileListElement* _tail = nullptr;
    VuriInputFileListElement* _cursor = nullptr;
    uint64_t _count = 0;
    uint64_t _returned = 0;
    bool _supplyFinished = false;
};

}  // namespace _zyr::driver
