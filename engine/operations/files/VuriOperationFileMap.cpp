/*
 * Keeps operation files by sequence under one mutex, with a condition variable that wakes callers
 * waiting for room. waitForPut reports nothing and reserves nothing, so put tests the room again
 * and its result decides. A successful put, a remove and setCapacity wake the waiters.
 */
#include "engine/operations/files/VuriOperationFileMap.h"

#include <chrono>
#include <limits>

namespace _zyr::driver {

namespace {
constexpr uint64_t kDefaultWaitUsec = 16000;
}

VuriOperationFileMap::~VuriOperationFileMap() = default;

void VuriOperationFileMap::setCapacity(uint64_t capacity) {
    std::lock_guard<std::mutex> guard(_mutex);
    // Files beyond a lowered capacity stay: with 6 stored and capacity 4, put refuses until 3 are
    // left.
    _capacity = capacity;
    _cond.notify_all();
}

uint64_t VuriOperationFileMap::size() {
    std::lock_guard<std::mutex> guard(_mutex);
    return _files.size();
}

// put and waitForPut call this holding _mutex, so it must not lock: std::mutex is not recursive.
bool VuriOperationFileMap::_cond_satisfied_to_put() const {
    return _files.size() < _capacity && _files.size() < MAXIMUM_ENTRIES_;
}

void VuriOperationFileMap::waitForPut(uint64_t timeoutUsec) {
    std::unique_lock<std::mutex> lock(_mutex);
    if (_cond_satisfied_to_put()) {
        return;
    }
    // 2147483647 is still used as given, 2147483648 becomes 16000.
    if (timeoutUsec == 0 || timeoutUsec > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        timeoutUsec = kDefaultWaitUsec;
    }
    _cond.wait_for(lock, std::chrono::microseconds(timeoutUsec));
}

bool VuriOperationFileMap::put(uint32_t sequence, VuriOperationFile* file, VuriOperationFile** replaced) {
    std::lock_guard<std::mutex> guard(_mutex);
    // Tested before the lookup, so a full map refuses even a sequence it already holds, and
    // *replaced is left unwritten.
    if (!_cond_satisfied_to_put()) {
        return false;
    }
    VuriOperationFile* old = nullptr;
    auto it = _files.find(sequence);
    if (it != _files.end()) {
        old = it->second;
        it->second = file;
    } else {
        _files.emplace(sequence, file);
    }
    if (replaced != nullptr) {
        *replaced = old;
    }
    _cond.notify_all();
    return true;
}

VuriOperationFile* VuriOperationFileMap::get(uint32_t sequence) {
    std::lock_guard<std::mutex> guard(_mutex);
    auto it = _files.find(sequence);
    return it != _files.end() ? it->second : nullptr;
}

VuriOperationFile* VuriOperationFileMap::remove(uint32_t sequence) {
    std::lock_guard<std::mutex> guard(_mutex);
    VuriOperationFile* file = nullptr;
    auto it = _files.find(sequence);
    if (it != _files.end()) {
        file = it->second;
        _files.erase(it);
    }
    _cond.notify_all();
    return file;
}

void VuriOperationFileMap::_destruct() {
    std::lock_guard<std::mutex> guard(_mutex);
    // With capacity 0, put refuses new files until setCapacity is called again.
    _capacity = 0;
    for (auto& entry : _files) {
        delete entry.second;
    }
    _files.clear();
}

void VuriOperationFileMap::_destructFiles() {
    std::lock_guard<std::mutex> guard(_mutex);
    for (auto& entry : _files) {
        delete entry.second;
    }
    _files.clear();
}

}  // namespace _zyr::driver
