// The node-level listener of a make-directory side: the directory reason
// it keeps for the exit code, and the order in which listeners hear events.
#include "engine/operations/mkd/node/ZyrnMakeDirectoryEventListener.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace zyrn_make_directory_event_listener_test {

using _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent;
using _zyr::node::ZyrnMakeDirectoryEventListener;

uint16_t kept(std::initializer_list<uint16_t> reasons) {
    ZyrnMakeDirectoryEventListener listener(true, nullptr, false);
    for (uint16_t reason : reasons) {
        VuriMakeDirectoryDirectoryEvent event;
        event.reason = reason;
        listener.directoryOnCompleted(event);
    }
    return listener.getReasonDirectory();
}

// A missing parent outweighs an existing directory; a failure other than
// an existing directory outweighs a stored non-failure that is not a
// missing parent; otherwise the first stays.
TEST(ZyrnMakeDirectoryEventListener, KeepsTheMostTellingReasonOfItsDirectories) {
    const struct {
        std::initializer_list<uint16_t> reasons;
        uint16_t kept;
    } rows[] = {
        {{}, 0},
        {{0, 0x2C05}, 0x2C05},
        {{0xA002, 0x2C05}, 0x2C05},
        {{0xA002, 0xA003}, 0xA002},
        {{0x2C01, 0xA003, 0xA001}, 0xA003},
        {{0x2C05, 0xA003}, 0x2C05},
        {{0x2C01, 0xA002}, 0x2C01},
        {{0xA00A, 0xA002, 0x2C05}, 0xA00A},
    };
    for (const auto& row : rows) {
        std::string given;
        for (uint16_t reason : row.reasons) given += std::to_string(reason) + " ";
        EXPECT_EQ(kept(row.reasons), row.kept) << given;
    }
}

struct Recorder : _zyr::driver::mkd::VuriMakeDirectoryEventListener {
    void directoryOnError(const VuriMakeDirectoryDirectoryEvent& event) override { reasons.push_back(event.reason); }
    std::vector<uint16_t> reasons;
};

TEST(ZyrnMakeDirectoryEventListener, TheCallersListenerHearsEveryEventAndTheReasonIsCountedFirst) {
    Recorder caller;
    ZyrnMakeDirectoryEventListener listener(false, &caller, true);
    VuriMakeDirectoryDirectoryEvent event;
    event.reason = 0xA00A;
    listener.directoryOnError(event);
    EXPECT_EQ(caller.reasons, std::vector<uint16_t>{0xA00A});
    EXPECT_EQ(listener.getReasonDirectory(), 0xA00A);
}

}  // namespace zyrn_make_directory_event_listener_test
