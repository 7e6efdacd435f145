#pragma once

#include <mutex>

#include "engine/transport/ZyrtIOException.h"
#include "engine/transport/ZyrtSocketUtil.h"

// What the socket utility's sources share: the hold a call takes on the
// descriptor, and the failure of a call on it.
namespace _zyr::transport {

[[noreturn]] inline void throwIO(const char* clazz, int line, const char* message) {
    throw io::ZyrtIOException(clazz, line, message);
}

class ZyrtSocketUtil::Use {
public:
    Use(const ZyrtSocketUtil& owner, int line, const char* message) : _owner(owner) {
        std::lock_guard<std::mutex> held(_owner._stateMutex);
        if (_owner._sock == -1) throwIO(_owner._clazz, line, message);
        _sock = _owner._sock;
        ++const_cast<ZyrtSocketUtil&>(_owner)._sharedCount;
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    ~Use() {
        ZyrtSocketUtil& owner = const_cast<ZyrtSocketUtil&>(_owner);
        std::lock_guard<std::mutex> held(owner._stateMutex);
        if (--owner._sharedCount == 0) owner._stateIdle.notify_all();
    }
    int sock() const noexcept { return _sock; }

private:
    const ZyrtSocketUtil& _owner;
    int _sock = -1;
};

}  // namespace _zyr::transport
