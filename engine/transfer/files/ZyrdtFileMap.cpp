#include "engine/transfer/files/ZyrdtFileMap.h"

#include "engine/runtime/process/ZyruBriefLock.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::ZyrdtFileMap";
}

ZyrdtFileMap::~ZyrdtFileMap() {
    for (auto& [sequence, entry] : _files) entry.file->release();
}

void ZyrdtFileMap::setCapacity(uint64_t capacity) {
    {
        const _zyr::util::ZyruBriefLockGuard guard(_mutex);
        _capacity = capacity;
        _roomMade.notify_all();
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_capacity done (%llu)", static_cast<unsigned long long>(capacity));
}

void ZyrdtFileMap::setCapacityInCount(size_t capacity) {
    {
        const _zyr::util::ZyruBriefLockGuard guard(_mutex);
        _capacityInCount = capacity;
        _roomMade.notify_all();
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_capacity_in_count done (%zu).", capacity);
}

size_t ZyrdtFileMap::size() const {
    const _zyr::util::ZyruBriefLockGuard guard(_mutex);
    return _files.size();
}

bool ZyrdtFileMap::put(uint32_t sequence, ZyrdtFile* file, ZyrdtFileRef* replaced) {
    const _zyr::util::ZyruBriefLockGuard guard(_mutex);
    return _put(sequence, file, replaced);
}

bool ZyrdtFileMap::_put(uint32_t sequence, ZyrdtFile* file, ZyrdtFileRef* replaced) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (!_cond_satisfied_to_put()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "put skipped [full] (cap %llu/%llu, cap_count %zu/%zu).",
                      static_cast<unsigned long long>(_bytes), static_cast<unsigned long long>(_capacity),
                      _files.size(), _capacityInCount);
        return false;
    }
    Entry& entry = _entryOf(sequence);
    file->retain();
    ZyrdtFileRef old;
    if (entry.file != nullptr) {
        old = ZyrdtFileRef(entry.file, false);
        _bytes -= entry.size;
    }
    entry = Entry{file, file->getFileSize()};
    _bytes += entry.size;
    // A smaller file in the place of another may leave room for a batch.
    if (old) _wakeWaiters();
    if (replaced != nullptr) *replaced = std::move(old);
    return true;
}

ZyrdtFileRef ZyrdtFileMap::get(uint32_t sequence) const {
    const _zyr::util::ZyruBriefLockGuard guard(_mutex);
    auto it = _files.find(sequence);
    return it == _files.end() ? ZyrdtFileRef() : ZyrdtFileRef(it->second.file);
}

ZyrdtFileRef ZyrdtFileMap::remove(uint32_t sequence) {
    const _zyr::util::ZyruBriefLockGuard guard(_mutex);
    return _remove(sequence);
}

ZyrdtFileRef ZyrdtFileMap::_remove(uint32_t sequence) {
    ZyrdtFileRef file;
    auto it = _files.find(sequence);
    if (it != _files.end()) {
        file = ZyrdtFileRef(it->second.file, false);
        _bytes -= it->second.size;
        if (_spare.size() < SPARE_NODES_) {
            _spare.push_back(_files.extract(it));
        } else {
            _files.erase(it);
        }
    }
    _wakeWaiters();
    return file;
}

ZyrdtFileMap::Entry& ZyrdtFileMap::_entryOf(uint32_t sequence) {
    if (_spare.empty()) return _files[sequence];
    const auto it = _files.find(sequence);
    if (it != _files.end()) return it->second;
    Files::node_type node = std::move(_spare.back());
    _spare.pop_back();
    node.key() = sequence;
    node.mapped() = Entry{};
    return _files.insert(std::move(node)).position->second;
}

void ZyrdtFileMap::waitForPut(uint32_t microseconds) {
    std::unique_lock<std::mutex> lock = _zyr::util::uniqueLockBriefly(_mutex);
    waitOnceWhile(lock, _roomMade, microseconds, [this] { return !_cond_satisfied_to_put(); });
}

void ZyrdtFileMap::waitForEmpty(uint32_t microseconds) {
    std::unique_lock<std::mutex> lock = _zyr::util::uniqueLockBriefly(_mutex);
    waitOnceWhile(lock, _roomMade, microseconds, [this] { return !_files.empty(); });
}

}  // namespace _zyr::driver::transfer
