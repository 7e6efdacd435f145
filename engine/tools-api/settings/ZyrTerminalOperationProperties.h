#pragma once

#include "engine/tools-api/_prop/ZyrOperationPublicAccessors.h"

namespace zyr::terminal {

// The settings every operation on a terminal shares. Each operation's own
// settings class derives from it and hands it its store; the terminal picks
// the operation by that class. Every accessor is the store's.
class ZyrTerminalOperationProperties {
public:
    static constexpr const char* CLAZZ_ = "zyr::terminal::ZyrTerminalOperationProperties";

    virtual ~ZyrTerminalOperationProperties() { _store = nullptr; }
    virtual ZyrTerminalOperationProperties* createClone() const = 0;

    ZYR_OPERATION_PUBLIC_ACCESSORS
    // The terminal form reads neither device.
    void setNoApplicationIO(bool on, uint32_t numberOfFiles, int64_t fileSize, uint32_t timeToMeasureInSec) {
        _checked().setNoApplicationIO(on, numberOfFiles, fileSize, timeToMeasureInSec, false, false);
    }

protected:
    explicit ZyrTerminalOperationProperties(_prop::ZyrOperationProperties* store) : _store(store) {}
    ZyrTerminalOperationProperties(const ZyrTerminalOperationProperties&) = delete;
    ZyrTerminalOperationProperties& operator=(const ZyrTerminalOperationProperties&) = delete;

private:
    // SefoIllegalStateException without a store.
    _prop::ZyrOperationProperties& _checked() const;

    _prop::ZyrOperationProperties* _store;
};

}  // namespace zyr::terminal
