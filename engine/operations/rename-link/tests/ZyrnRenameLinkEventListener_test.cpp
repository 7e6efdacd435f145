// The node-level listener of a rename or link side: the file reason it
// keeps for the exit code, and the order in which listeners hear events.
#include "engine/operations/rename-link/node/ZyrnRenameLinkEventListener.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace zyrn_rename_link_event_listener_test {

using _zyr::driver::renamelink::VuriRenameLinkFileEvent;
using _zyr::driver::renamelink::VuriRenameLinkKind;
using _zyr::node::ZyrnRenameLinkEventListener;

uint16_t kept(std::initializer_list<uint16_t> reasons) {
    ZyrnRenameLinkEventListener listener(VuriRenameLinkKind::LINK, true, nullptr, false);
    for (uint16_t reason : reasons) {
        VuriRenameLinkFileEvent event;
        event.reason = reason;
        listener.fileOnRejected(event);
    }
    return listener.getReasonFile();
}

TEST(ZyrnRenameLinkEventListener, KeepsTheFirstFailureAndPrefersAnyOtherToAnExistingTarget) {
    EXPECT_EQ(kept({0xA002, 0xA001}), 0xA001);
    EXPECT_EQ(kept({0xA001, 0xA002}), 0xA001);
    EXPECT_EQ(kept({0x2C03, 0xA002}), 0xA002);
    EXPECT_EQ(kept({0, 0x2C03}), 0x2C03);
    EXPECT_EQ(kept({0xA009, 0x2C03, 0xA001}), 0xA009);
    EXPECT_EQ(kept({}), 0);
}

struct Recorder : _zyr::driver::renamelink::VuriRenameLinkEventListener {
    void fileOnError(const VuriRenameLinkFileEvent& event) override { reasons.push_back(event.reason); }
    std::vector<uint16_t> reasons;
};

TEST(ZyrnRenameLinkEventListener, TheCallersListenerHearsEveryEventAndTheReasonIsCountedFirst) {
    Recorder caller;
    ZyrnRenameLinkEventListener listener(VuriRenameLinkKind::RENAME, false, &caller, true);
    VuriRenameLinkFileEvent event;
    event.reason = 0xA00B;
    listener.fileOnError(event);
    EXPECT_EQ(caller.reasons, std::vector<uint16_t>{0xA00B});
    EXPECT_EQ(listener.getReasonFile(), 0xA00B);
}

}  // namespace zyrn_rename_link_event_listener_test
