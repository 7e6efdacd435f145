#include "_zyr/_pi/terminal/ZyrTerminalProxyPendingCommands.h"

#include <memory>
#include <system_error>

namespace _zyr::_pi::terminal {

void ZyrTerminalProxyPendingCommands::run(uint32_t key, std::function<bool()> request) {
    finish(key);
    auto shared = std::make_shared<std::function<bool()>>(std::move(request));
    auto body = [this, shared] {
        if (!(*shared)()) _failed.store(true, std::memory_order_release);
    };
    try {
        _threads.emplace(key, std::thread(body));
    } catch (const std::system_error&) {
        body();
    }
}

void ZyrTerminalProxyPendingCommands::finish(uint32_t key) {
    const auto found = _threads.find(key);
    if (found == _threads.end()) return;
    found->second.join();
    _threads.erase(found);
}

bool ZyrTerminalProxyPendingCommands::finishAll() {
    for (auto& [key, thread] : _threads) thread.join();
    _threads.clear();
    return !failed();
}

}  // namespace _zyr::_pi::terminal
