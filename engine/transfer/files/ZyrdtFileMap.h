#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/runtime/process/ZyruWakeCondition.h"
#include "engine/transfer/files/ZyrdtFile.h"
#include "engine/transfer/reading/ZyrdtContainerWait.h"

namespace _zyr::driver::transfer {

// Transfer files in work keyed by their sequence, bounded by the sum of
// their sizes (0, admitting nothing, until setCapacity) and by their number
// (100,000 until setCapacityInCount). The map holds each file it holds once:
// put retains it, get hands out a further hold taken under the map's lock
// (so a file removed meanwhile by another thread stays alive for the
// getter), remove hands the map's hold to the caller, and the holds left are
// given back when the map goes.
//
// A thread waiting to put is woken once there is room in bytes and room in
// count for an eighth of the count bound, not by every change, so that a
// walk that keeps the map full hands over a batch of files per wake-up:
// woken by each chunk sent and each file that left, it would find the map
// still full, or room for one file, and lose a wake-up and its core per
// file.
class ZyrdtFileMap {
public:
    static constexpr size_t DEFAULT_CAPACITY_IN_COUNT_ = 100000;

    ZyrdtFileMap() = default;
    virtual ~ZyrdtFileMap();
    ZyrdtFileMap(const ZyrdtFileMap&) = delete;
    ZyrdtFileMap& operator=(const ZyrdtFileMap&) = delete;

    void setCapacity(uint64_t capacity);
    void setCapacityInCount(size_t capacity);
    size_t size() const;

    // Stores the file under the sequence when there is room, also when the
    // sequence is present; false, changing nothing, when full. A file
    // replaced is handed to replaced when given, else let go. A null file
    // throws SefoNullPointerException.
    virtual bool put(uint32_t sequence, ZyrdtFile* file, ZyrdtFileRef* replaced = nullptr);
    ZyrdtFileRef get(uint32_t sequence) const;
    // The file taken out, or none.
    virtual ZyrdtFileRef remove(uint32_t sequence);
    // One wait of at most the given microseconds while full; see above for
    // what wakes it before its time.
    void waitForPut(uint32_t microseconds);
    // One wait of at most the given microseconds while the map holds files;
    // a removal ends it.
    void waitForEmpty(uint32_t microseconds);

    // put and remove for a caller that holds _getMutex().
    bool _put(uint32_t sequence, ZyrdtFile* file, ZyrdtFileRef* replaced);
    ZyrdtFileRef _remove(uint32_t sequence);
    bool _cond_satisfied_to_put() const { return _bytes < _capacity && _files.size() < _capacityInCount; }

protected:
    std::mutex& _getMutex() const { return _mutex; }
    // The byte total, for a map that counts its files otherwise than by
    // their sizes; the caller holds _getMutex(). Setting it wakes the
    // threads waiting to put.
    uint64_t _getBytes() const { return _bytes; }
    // The files held and their number, for a caller that holds _getMutex().
    size_t _size() const { return _files.size(); }
    template <class F>
    void _forEachFile(F&& f) const {
        for (const auto& [sequence, entry] : _files) f(sequence, entry.file);
    }
    void _setBytes(uint64_t bytes) {
        _bytes = bytes;
        _wakeWaiters();
    }

private:
    struct Entry {
        ZyrdtFile* file = nullptr;
        uint64_t size = 0;  // as counted in _bytes
    };

    // Wakes the waits when a putter may go on with a batch (see above) or
    // the map is empty; a notify with nobody asleep costs no system call.
    void _wakeWaiters() {
        const bool roomForBatch =
            _bytes < _capacity && _files.size() < _capacityInCount - _capacityInCount / BATCH_DIVISOR_;
        if (roomForBatch || _files.empty()) _roomMade.notify_all();
    }

    static constexpr size_t BATCH_DIVISOR_ = 8;
    // The most nodes of removed files kept for the next puts: every file
    // passes through a few maps, each of which allocated a node for it on
    // one thread and freed it on another, the allocator's most costly way.
    static constexpr size_t SPARE_NODES_ = 256;

    using Files = std::unordered_map<uint32_t, Entry>;
    // The sequence's entry, made (from a spare node where one is kept) when
    // absent.
    Entry& _entryOf(uint32_t sequence);

    uint64_t _capacity = 0;
    size_t _capacityInCount = DEFAULT_CAPACITY_IN_COUNT_;
    uint64_t _bytes = 0;
    Files _files;
    std::vector<Files::node_type> _spare;
    mutable std::mutex _mutex;
    // Takes the mutex back without leaving it marked contended (see
    // ZyruWakeCondition), so that the woken thread does not make the
    // remover's next unlock a system call.
    _zyr::util::ZyruWakeCondition _roomMade;
};

}  // namespace _zyr::driver::transfer
