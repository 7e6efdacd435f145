#pragma once
// A concrete transfer file for the tests, counting the records deleted so
// that a test sees exactly when the last hold let go.

#include <atomic>
#include <string>

#include "engine/transfer/files/ZyrdtFile.h"

namespace transfertest {

inline std::atomic<int>& filesDeleted() {
    static std::atomic<int> count{0};
    return count;
}

class TestFile : public _zyr::driver::transfer::ZyrdtFile {
public:
    using ZyrdtFile::ZyrdtFile;
    // A receiving-side record of the given size.
    static _zyr::driver::transfer::ZyrdtFileRef make(uint64_t size, uint32_t sequence = 1) {
        return _zyr::driver::transfer::ZyrdtFileRef(
            new TestFile("f" + std::to_string(sequence), size, sequence, 0, false, false, false), false);
    }

    uint8_t updateState(uint8_t state, uint8_t* previous = nullptr) override {
        _lock();
        _updateState(state, previous);
        _unlock();
        return state;
    }
    uint8_t updateState(uint8_t state, uint16_t reason, uint8_t* previous = nullptr) override {
        _lock();
        _updateState(state, reason, previous);
        _unlock();
        return state;
    }

protected:
    ~TestFile() override { ++filesDeleted(); }
};

}  // namespace transfertest
