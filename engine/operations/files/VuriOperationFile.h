#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/operations/files/VuriFile.h"

namespace _zyr::driver {

// A file in flight in an operation: a path with a state and a 16-bit reason
// that the modules handling it update under its lock. Each operation gives
// the states their meaning and derives its per-file record from this one.
class VuriOperationFile : public VuriFile {
public:
    VuriOperationFile() = default;
    explicit VuriOperationFile(const _zyr::_rt::ZyrFile& file) : VuriFile(file) {}
    explicit VuriOperationFile(_zyr::_rt::ZyrFile&& file) : VuriFile(std::move(file)) {}
    ~VuriOperationFile() override;

    // An operation file is not copied: throws SefoRuntimeException.
    VuriOperationFile* createClone() const override;

    virtual uint8_t getState() const { return _state; }
    virtual uint16_t getReason() const { return _reason; }
    virtual void _lock() { _mutex.lock(); }
    virtual void _unlock() { _mutex.unlock(); }
    // Neither locks; the caller holds the lock when others may look.
    virtual void _updateState(uint8_t state, uint8_t* previous = nullptr);
    virtual void _updateState(uint8_t state, uint16_t reason, uint8_t* previous = nullptr);

    void _setStateAndReason(uint8_t state, uint16_t reason) {
        _state = state;
        _reason = reason;
    }
    void _destruct() { _setStateAndReason(0, 0); }

    // The path without one leading "./"; a path that is nothing else throws
    // SefoIllegalArgumentException.
    static std::string normalizePrefixedPathSeparator(const std::string& path);

private:
    std::mutex _mutex;
    uint8_t _state = 0;
    uint16_t _reason = 0;
};

}  // namespace _zyr::driver
