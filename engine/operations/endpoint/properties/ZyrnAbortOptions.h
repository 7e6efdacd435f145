#pragma once

namespace _zyr::node {

// How an operation endpoint is asked to abort: immediately tells the driver
// halves to signal the peer at once instead of finishing what is queued.
class ZyrnAbortOptions {
public:
    ZyrnAbortOptions() = default;
    ZyrnAbortOptions(const ZyrnAbortOptions&) = default;
    ZyrnAbortOptions& operator=(const ZyrnAbortOptions&) = default;
    virtual ~ZyrnAbortOptions() = default;

    void setImmediately(bool on) { _immediately = on; }
    bool isImmediately() const { return _immediately; }

private:
    bool _immediately = false;
};

}  // namespace _zyr::node
