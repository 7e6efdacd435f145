#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace _zyr::driver::transfer {

class ZyrdtFile;

// The files of a ZyrdtFileMap by their sequence, in one array (open
// addressing with linear probing, at most half full): a file put and
// removed costs no allocation and no free, where a node of a hash map was
// made on the thread that put the file and freed on the one that removed
// it, for each of the maps a file passes (three a file in an up-to-date
// mirror). A removal moves the entries after it back, so no look ever
// passes a left-over mark. Not locked: the map's lock guards it.
class ZyrdtFileSlots {
public:
    struct Slot {
        uint32_t sequence = 0;
        ZyrdtFile* file = nullptr;  // null: the slot is free
        uint64_t size = 0;
    };

    // The sequence's slot, or null.
    Slot* find(uint32_t sequence);
    const Slot* find(uint32_t sequence) const;
    // The sequence's slot, a free one (its file null) when the sequence was
    // not held: the caller gives it a file before it calls anything else.
    Slot& take(uint32_t sequence);
    // Frees a slot that find or take gave.
    void erase(Slot& slot);

    size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    template <class F>
    void forEach(F&& f) const {
        for (const Slot& slot : _slots) {
            if (slot.file != nullptr) f(slot);
        }
    }

private:
    static constexpr unsigned INITIAL_BITS_ = 6;

    size_t _home(uint32_t sequence) const;
    size_t _next(size_t index) const { return (index + 1) & (_slots.size() - 1); }
    void _grow();

    std::vector<Slot> _slots;
    unsigned _bits = 0;
    size_t _count = 0;
};

}  // namespace _zyr::driver::transfer
