#pragma once

namespace zyr::terminal {

// How an operation is asked to abort: immediately signals the peer at once
// instead of finishing what is queued.
class ZyrTerminalAbortOptions {
public:
    virtual ~ZyrTerminalAbortOptions() = default;
    void setImmediately(bool on) { _immediately = on; }
    bool isImmediately() const { return _immediately; }

private:
    bool _immediately = false;
};

}  // namespace zyr::terminal
