/*
 * Keeps a process-wide count in step with the descriptors held: a slot is reserved before a
 * descriptor is taken, travels with it on a move, and is given back once when it is closed, so
 * empty or moved-from objects give back nothing.
 */
#include "engine/transfer/responder/writer/ZyrdtrReplacedFileHold.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"

namespace _zyr::driver::transfer::responder {

ZyrdtrReplacedFileHold& ZyrdtrReplacedFileHold::operator=(ZyrdtrReplacedFileHold&& other) noexcept {
    if (this != &other) {
        release();
        _fd = other._fd;
        other._fd = -1;
    }
    return *this;
}

// Adds first and then checks the value from before, so two threads cannot both take the last slot:
// one that reads 64 undoes its addition.
bool ZyrdtrReplacedFileHold::_reserve() {
    if (_held.fetch_add(1, std::memory_order_relaxed) < LIMIT_) return true;
    _held.fetch_sub(1, std::memory_order_relaxed);
    return false;
}

ZyrdtrReplacedFileHold ZyrdtrReplacedFileHold::of(const ZyrdtrBeneathDirectory& directory, const std::string& name) {
    ZyrdtrReplacedFileHold hold;
    if (!_reserve()) return hold;
    hold._fd = directory.openFile(name, O_PATH, 0);
    if (hold._fd < 0) _held.fetch_sub(1, std::memory_order_relaxed);
    return hold;
}

ZyrdtrReplacedFileHold ZyrdtrReplacedFileHold::taking(int fd) {
    ZyrdtrReplacedFileHold hold;
    if (_reserve()) hold._fd = fd;
    return hold;
}

void ZyrdtrReplacedFileHold::release() noexcept {
    if (_fd < 0) return;
    ::close(_fd);
    _fd = -1;
    _held.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace _zyr::driver::transfer::responder
