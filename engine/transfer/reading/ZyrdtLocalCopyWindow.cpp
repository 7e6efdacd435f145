#include "engine/transfer/reading/ZyrdtLocalCopyWindow.h"

#include <unistd.h>

namespace _zyr::driver::transfer {

ZyrdtLocalCopyWindow::ZyrdtLocalCopyWindow(uint64_t bound) : _bound(bound) {}

bool ZyrdtLocalCopyWindow::reserve(uint64_t bytes, uint32_t microseconds) {
    std::unique_lock<std::mutex> guard(_lock);
    if (!_fits(bytes)) {
        const auto now = std::chrono::steady_clock::now();
        if (_stalledSince == std::chrono::steady_clock::time_point{} || _stalledReleases != _releases) {
            _stalledSince = now;
            _stalledReleases = _releases;
        } else if (now - _stalledSince >= STALL_) {
            // Nothing came back for a long time: what was counted is no
            // reason to wait any longer.
            _inFlight = 0;
        }
    }
    if (!_fits(bytes)) {
        _wanted = bytes;
        _released.wait_for(guard, std::chrono::microseconds(microseconds), [&] { return _fits(bytes); });
        _wanted = 0;
        if (!_fits(bytes)) return false;
    }
    _stalledSince = {};
    _inFlight += bytes;
    return true;
}

void ZyrdtLocalCopyWindow::release(uint64_t bytes) {
    std::lock_guard<std::mutex> guard(_lock);
    _inFlight = bytes < _inFlight ? _inFlight - bytes : 0;
    ++_releases;
    if (_wanted != 0 && _fits(_wanted) && (_inFlight == 0 || _inFlight <= _bound / 2)) _released.notify_one();
}

uint64_t ZyrdtLocalCopyWindow::inFlight() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _inFlight;
}

ZyrdtLocalCopyWindow::Source::~Source() {
    if (_fd >= 0) ::close(_fd);
}

void ZyrdtLocalCopyWindow::lend(uint32_t file, uint64_t offset, uint64_t size, std::shared_ptr<const Source> source) {
    std::lock_guard<std::mutex> guard(_lendingLock);
    _lent[{file, offset, size}] = Lent{std::move(source), static_cast<int64_t>(offset)};
    _lentCount.store(_lent.size(), std::memory_order_release);
}

void ZyrdtLocalCopyWindow::forget(uint32_t file, uint64_t offset, uint64_t size) {
    if (_lentCount.load(std::memory_order_acquire) == 0) return;
    std::lock_guard<std::mutex> guard(_lendingLock);
    if (_lent.erase({file, offset, size}) != 0) _lentCount.store(_lent.size(), std::memory_order_release);
}

ZyrdtLocalCopyWindow::Lent ZyrdtLocalCopyWindow::take(uint32_t file, uint64_t offset, uint64_t size) {
    if (_lentCount.load(std::memory_order_acquire) == 0) return {};
    std::lock_guard<std::mutex> guard(_lendingLock);
    const auto found = _lent.find({file, offset, size});
    if (found == _lent.end()) return {};
    Lent lent = std::move(found->second);
    _lent.erase(found);
    _lentCount.store(_lent.size(), std::memory_order_release);
    return lent;
}

}  // namespace _zyr::driver::transfer
