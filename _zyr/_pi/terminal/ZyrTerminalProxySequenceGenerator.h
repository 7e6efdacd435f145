#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace _zyr::_pi::terminal {

// The 16-bit ids of terminals (one generator in the proxy context) and of
// operations (one in each terminal context): 1, 2, ... 0xFFFF, then 1 again,
// 0 never. An id still in use is skipped, so that an id that wrapped never
// names two live objects; when every id is in use there is none (0).
class ZyrTerminalProxySequenceGenerator {
public:
    ZyrTerminalProxySequenceGenerator() = default;
    virtual ~ZyrTerminalProxySequenceGenerator();
    ZyrTerminalProxySequenceGenerator(const ZyrTerminalProxySequenceGenerator&) = delete;
    ZyrTerminalProxySequenceGenerator& operator=(const ZyrTerminalProxySequenceGenerator&) = delete;

    // inUse answers whether an id names a live object; the caller keeps
    // its map from changing meanwhile. An empty function skips nothing.
    virtual uint16_t next(const std::function<bool(uint16_t)>& inUse);

private:
    std::mutex _mutex;
    int32_t _current = 1;
};

}  // namespace _zyr::_pi::terminal
