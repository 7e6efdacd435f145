#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "engine/transfer/files/ZyrdtFileSlots.h"

using _zyr::driver::transfer::ZyrdtFile;
using _zyr::driver::transfer::ZyrdtFileSlots;

namespace {

// A stand-in address for a sequence's file: the slots never look behind it.
ZyrdtFile* fileFor(uint32_t sequence) {
    return reinterpret_cast<ZyrdtFile*>(uintptr_t{sequence} * 16 + 16);
}

void expectSame(const ZyrdtFileSlots& slots, const std::map<uint32_t, uint64_t>& model, uint32_t highest) {
    ASSERT_EQ(slots.size(), model.size());
    for (uint32_t sequence = 0; sequence <= highest; ++sequence) {
        const ZyrdtFileSlots::Slot* slot = slots.find(sequence);
        const auto held = model.find(sequence);
        ASSERT_EQ(slot != nullptr, held != model.end()) << "sequence " << sequence;
        if (slot == nullptr) continue;
        EXPECT_EQ(slot->file, fileFor(sequence));
        EXPECT_EQ(slot->size, held->second);
    }
    size_t visited = 0;
    slots.forEach([&](const ZyrdtFileSlots::Slot& slot) {
        ++visited;
        EXPECT_EQ(model.count(slot.sequence), 1u) << "sequence " << slot.sequence;
    });
    EXPECT_EQ(visited, model.size());
}

}  // namespace

// Files come and go in the orders a transfer's maps see them (in order, out
// of order, the newest first, a few sparse sequences far apart) across the
// table's growth; after every step the slots hold exactly what a plain map
// of the same steps holds: a removal that left a later entry unreachable, or
// moved one before its home, shows here.
TEST(ZyrdtFileSlots, HoldsWhatAPlainMapHoldsThroughGrowthAndRemovals) {
    struct Case {
        const char* name;
        uint32_t count;
        uint32_t stride;   // between consecutive sequences
        unsigned seed;     // 0: removed in the order put
        bool newestFirst;  // removed from the newest
    };
    const Case cases[] = {
        {"in order", 300, 1, 0, false},
        {"newest first", 300, 1, 0, true},
        {"shuffled", 3000, 1, 7, false},
        {"sparse", 500, 65537, 11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZyrdtFileSlots slots;
        std::map<uint32_t, uint64_t> model;
        std::vector<uint32_t> sequences;
        for (uint32_t i = 0; i < c.count; ++i) sequences.push_back(i * c.stride);
        const uint32_t highest = sequences.back();
        std::mt19937 random(c.seed);
        for (const uint32_t sequence : sequences) {
            ZyrdtFileSlots::Slot& slot = slots.take(sequence);
            ASSERT_EQ(slot.file, nullptr);
            slot.file = fileFor(sequence);
            slot.size = sequence + 1;
            model[sequence] = sequence + 1;
            // Taken again, the slot is the one already held.
            ASSERT_EQ(&slots.take(sequence), slots.find(sequence));
            // Every so often a file leaves while others still come.
            if (c.seed != 0 && random() % 3 == 0) {
                auto victim = model.begin();
                std::advance(victim, random() % model.size());
                slots.erase(*slots.find(victim->first));
                model.erase(victim);
            }
        }
        if (c.seed != 0) std::shuffle(sequences.begin(), sequences.end(), random);
        if (c.newestFirst) std::reverse(sequences.begin(), sequences.end());
        if (c.stride == 1) expectSame(slots, model, highest);
        for (const uint32_t sequence : sequences) {
            ZyrdtFileSlots::Slot* slot = slots.find(sequence);
            if (slot == nullptr) continue;
            slots.erase(*slot);
            model.erase(sequence);
            if (c.stride == 1 && model.size() % 37 == 0) expectSame(slots, model, highest);
        }
        EXPECT_TRUE(slots.empty());
        if (c.stride != 1) {
            for (const uint32_t sequence : sequences) EXPECT_EQ(slots.find(sequence), nullptr);
        }
    }
}

// A small table kept at its fullest, files put and removed at random many
// times over, so that runs of taken slots go round the array's end: a
// removal there must move back the entries whose home lies before the end.
TEST(ZyrdtFileSlots, AFullSmallTableKeepsEveryFileFoundAcrossItsEnd) {
    ZyrdtFileSlots slots;
    std::map<uint32_t, uint64_t> model;
    std::mt19937 random(3);
    for (int step = 0; step < 6000; ++step) {
        const uint32_t sequence = random() % 200;
        if (model.count(sequence) != 0) {
            slots.erase(*slots.find(sequence));
            model.erase(sequence);
        } else if (model.size() < 32) {
            ZyrdtFileSlots::Slot& slot = slots.take(sequence);
            slot.file = fileFor(sequence);
            slot.size = step;
            model[sequence] = step;
        }
        expectSame(slots, model, 199);
    }
}
