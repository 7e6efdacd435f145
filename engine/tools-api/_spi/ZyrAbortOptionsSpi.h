#pragma once

namespace zyr::_spi {

// The options of an abort request: immediately signals the peer at once
// instead of finishing what is queued.
class ZyrAbortOptionsSpi {
public:
    virtual ~ZyrAbortOptionsSpi() = default;
    void setImmediately(bool on) { _immediately = on; }
    bool isImmediately() const { return _immediately; }

private:
    bool _immediately = false;
};

}  // namespace zyr::_spi
