#include "_zyr/_pi/terminal/ZyrTerminalProxySequenceGenerator.h"

namespace _zyr::_pi::terminal {

ZyrTerminalProxySequenceGenerator::~ZyrTerminalProxySequenceGenerator() {
    _current = 0;
}

uint16_t ZyrTerminalProxySequenceGenerator::next(const std::function<bool(uint16_t)>& inUse) {
    std::lock_guard<std::mutex> hold(_mutex);
    for (uint32_t tried = 0; tried < 0xFFFF; ++tried) {
        auto id = static_cast<uint16_t>(_current);
        _current = _current < 0xFFFF ? _current + 1 : 1;
        if (!inUse || !inUse(id)) return id;
    }
    return 0;
}

}  // namespace _zyr::_pi::terminal
