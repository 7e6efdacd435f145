#pragma once

#include "engine/tools-api/_prop/ZyrHostPropertiesUsing.h"

namespace zyr::terminal {

// The settings of the program that runs a terminal: its application name
// and where statistics and the operations' output log go. Every accessor is
// its store's.
class ZyrTerminalProperties : private _prop::ZyrHostProperties {
public:
    ZyrTerminalProperties() = default;
    ~ZyrTerminalProperties() override = default;

    // New heap objects owned by the caller; a clone is a deep copy.
    static ZyrTerminalProperties* createInstance();
    virtual ZyrTerminalProperties* createClone() const;

    ZYR_HOST_PUBLIC_ACCESSORS
};

}  // namespace zyr::terminal
