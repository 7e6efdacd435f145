#pragma once

namespace zyr::evt {

// The root of the event records the tools API hands its listeners. A record
// lives for one listener call; a listener copies what it keeps.
class ZyrEvent {
public:
    virtual ~ZyrEvent() = default;
};

// The root of the listener interfaces. Every operation of a listener has an
// empty default, must return quickly and must not throw: reports arrive on
// the session's and the operation's threads.
class ZyrEventListener {
public:
    virtual ~ZyrEventListener() = default;
};

}  // namespace zyr::evt
