// The node-level listener keeps the reason the exit code falls back on:
// the first reason until a failure arrives, then the last failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/operations/chattr/node/ZyrnChangeAttributeEventListener.h"

namespace zyrn_change_attribute_event_listener_test {

using _zyr::node::ZyrnChangeAttributeEventListener;

TEST(ZyrnChangeAttributeEventListener, KeepsTheFirstReasonUntilAFailureThenTheLastFailure) {
    struct Row {
        std::vector<uint16_t> reasons;
        uint16_t kept;
    };
    // A zero does not count as a first reason: {0x0000, 0x2C03} keeps 0x2C03, while {0x2C01,
    // 0x2C03} keeps 0x2C01. After the failure 0xA003, a later 0x2C04 changes nothing but a later
    // 0xA001 replaces it. No events leave 0.
    const Row rows[] = {
        {{0x2C03, 0x0000, 0xA003}, 0xA003}, {{0xA003, 0x2C04}, 0xA003}, {{0xA003, 0xA001}, 0xA001},
        {{0x0000, 0x2C03}, 0x2C03},         {{0x2C01, 0x2C03}, 0x2C01}, {{}, 0x0000},
    };
    for (const Row& row : rows) {
        // The listener carries its reason from event to event, so each row needs a new one.
        ZyrnChangeAttributeEventListener listener(true, nullptr, false);
        for (size_t i = 0; i < row.reasons.size(); ++i) {
            const _zyr::driver::chattr::VuriChangeAttributeFileEvent event{0, static_cast<uint32_t>(i + 1), "p", false,
                                                                           row.reasons[i]};
            // Alternating the two callbacks shows that the kept reason follows from the reason
            // code, not from which callback delivered it.
            if (i % 2 == 0)
                listener.fileOnRejected(event);
            else
                listener.fileOnError(event);
        }
        EXPECT_EQ(listener.getReasonFile(), row.kept) << row.reasons.size();
    }
}

}  // namespace zyrn_change_attribute_event_listener_test
