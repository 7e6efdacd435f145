#pragma once

namespace _zyr::driver {

// The root of every operation's driver events.
class VuriEvent {
public:
    virtual ~VuriEvent() = default;
};

// The root of every operation's driver event listeners.
class VuriEventListener {
public:
    virtual ~VuriEventListener() = default;
};

}  // namespace _zyr::driver
