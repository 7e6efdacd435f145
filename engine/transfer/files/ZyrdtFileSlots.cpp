#include "engine/transfer/files/ZyrdtFileSlots.h"

#include <utility>

namespace _zyr::driver::transfer {

size_t ZyrdtFileSlots::_home(uint32_t sequence) const {
    // Fibonacci hashing: consecutive sequences land far apart, so the runs
    // of taken slots stay short whatever order the files leave in.
    return static_cast<uint32_t>(sequence * 2654435769u) >> (32 - _bits);
}

ZyrdtFileSlots::Slot* ZyrdtFileSlots::find(uint32_t sequence) {
    return const_cast<Slot*>(std::as_const(*this).find(sequence));
}

const ZyrdtFileSlots::Slot* ZyrdtFileSlots::find(uint32_t sequence) const {
    if (_count == 0) return nullptr;
    for (size_t i = _home(sequence);; i = _next(i)) {
        const Slot& slot = _slots[i];
        if (slot.file == nullptr) return nullptr;
        if (slot.sequence == sequence) return &slot;
    }
}

ZyrdtFileSlots::Slot& ZyrdtFileSlots::take(uint32_t sequence) {
    if (Slot* held = find(sequence)) return *held;
    if ((_count + 1) * 2 > _slots.size()) _grow();
    size_t i = _home(sequence);
    while (_slots[i].file != nullptr) i = _next(i);
    ++_count;
    _slots[i] = Slot{sequence, nullptr, 0};
    return _slots[i];
}

void ZyrdtFileSlots::erase(Slot& slot) {
    size_t gap = static_cast<size_t>(&slot - _slots.data());
    for (size_t i = _next(gap); _slots[i].file != nullptr; i = _next(i)) {
        // The entry at i stays unless the gap lies between its home and i
        // (going round the end): its look would stop at the gap.
        const size_t home = _home(_slots[i].sequence);
        const bool stays = gap < i ? (gap < home && home <= i) : (gap < home || home <= i);
        if (stays) continue;
        _slots[gap] = _slots[i];
        gap = i;
    }
    _slots[gap] = Slot{};
    --_count;
}

void ZyrdtFileSlots::_grow() {
    std::vector<Slot> old;
    old.swap(_slots);
    _bits = _bits == 0 ? INITIAL_BITS_ : _bits + 1;
    _slots.assign(size_t{1} << _bits, Slot{});
    for (const Slot& slot : old) {
        if (slot.file == nullptr) continue;
        size_t i = _home(slot.sequence);
        while (_slots[i].file != nullptr) i = _next(i);
        _slots[i] = slot;
    }
}

}  // namespace _zyr::driver::transfer
