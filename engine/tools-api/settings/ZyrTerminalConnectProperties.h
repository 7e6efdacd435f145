#pragma once

#include "engine/tools-api/_prop/ZyrSessionPropertiesUsing.h"

namespace zyr::terminal {

// Everything about the connection of a terminal to one server: host and
// port, transport, the encodings, digests and ciphers offered, credentials
// and keys, Kelv and WebSocket options, certificate checks, bandwidth and
// environment changes. Every accessor is its store's, which checks the
// coded values.
class ZyrTerminalConnectProperties : private _prop::ZyrSessionProperties {
public:
    ZyrTerminalConnectProperties() = default;
    ~ZyrTerminalConnectProperties() override = default;

    // New heap objects owned by the caller; a clone is a deep copy.
    static ZyrTerminalConnectProperties* createInstance();
    virtual ZyrTerminalConnectProperties* createClone() const;

    ZYR_SESSION_PUBLIC_ACCESSORS
};

}  // namespace zyr::terminal
