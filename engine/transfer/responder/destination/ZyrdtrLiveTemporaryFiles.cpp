#include "engine/transfer/responder/destination/ZyrdtrLiveTemporaryFiles.h"

#include <atomic>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>

namespace _zyr::driver::transfer::responder {

namespace {

using Key = std::tuple<dev_t, ino_t, std::string>;

struct Held {
    std::mutex lock;
    std::set<Key> names;
    std::atomic<size_t> count{0};
};

Held& held() {
    static Held* const instance = new Held();  // outlives every writer
    return *instance;
}

}  // namespace

ZyrdtrLiveTemporaryFiles::Hold::Hold(dev_t device, ino_t directory, std::string name)
    : _device(device), _directory(directory), _name(std::move(name)) {
    Held& h = held();
    std::lock_guard<std::mutex> guard(h.lock);
    _held = h.names.emplace(_device, _directory, _name).second;
    h.count.store(h.names.size(), std::memory_order_release);
}

ZyrdtrLiveTemporaryFiles::Hold::~Hold() {
    _release();
}

ZyrdtrLiveTemporaryFiles::Hold::Hold(Hold&& other) noexcept
    : _device(other._device), _directory(other._directory), _name(std::move(other._name)), _held(other._held) {
    other._held = false;
}

ZyrdtrLiveTemporaryFiles::Hold& ZyrdtrLiveTemporaryFiles::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        _release();
        _device = other._device;
        _directory = other._directory;
        _name = std::move(other._name);
        _held = other._held;
        other._held = false;
    }
    return *this;
}

void ZyrdtrLiveTemporaryFiles::Hold::_release() {
    if (!_held) return;
    Held& h = held();
    std::lock_guard<std::mutex> guard(h.lock);
    h.names.erase(Key(_device, _directory, _name));
    h.count.store(h.names.size(), std::memory_order_release);
    _held = false;
}

bool ZyrdtrLiveTemporaryFiles::any() {
    return held().count.load(std::memory_order_acquire) != 0;
}

bool ZyrdtrLiveTemporaryFiles::holds(dev_t device, ino_t directory, const std::string& name) {
    Held& h = held();
    std::lock_guard<std::mutex> guard(h.lock);
    return h.names.count(Key(device, directory, name)) != 0;
}

}  // namespace _zyr::driver::transfer::responder
