// The node-level listeners of a raw listing's two sides: each event goes to
// the side's default listener, which writes its DEBUG line, then to the
// caller's; a listener given alone replaces the default.
#include "engine/operations/raw-listing/node/ZyrnListRawEventListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/operations/raw-listing/node/ZyrnListRawSets.h"
#include "engine/operations/tests/EndPointLogCapture.h"

namespace zyrn_list_raw_event_listener_test {

using namespace _zyr::driver::listraw;
using _zyr::node::ZyrnListRawListeners;
using _zyr::node::ZyrnListRawResponderEventListener;

// The DEBUG lines written so far.
int linesWritten = 0;

struct Heard : responder::ZyrdrListRawEventListener {
    void onBegin(VuriListRawEvent& e) override { said("begin", e); }
    void onCompleted(VuriListRawEvent& e) override { said("completed", e); }
    void onFailed(VuriListRawEvent& e) override { said("failed", e); }
    // Marked when the default listener has written its line by now.
    void said(const char* what, const VuriListRawEvent& e) {
        seen.push_back(std::string(what) + " " + std::to_string(e.getReason()) +
                       (linesWritten > lines ? " logged" : ""));
        lines = linesWritten;
    }
    std::vector<std::string> seen;
    int lines = 0;
};

class ZyrnListRawEventListeners : public endpoint_log_capture::EndPointLogCapture {};

TEST_F(ZyrnListRawEventListeners, ASetWithoutListenersLogsEachSidesEventsThroughItsDefault) {
    const auto set = ZyrnListRawListeners::createInstance(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    initiator::ZyrdiListRawEvent begun;
    set->getInitiatorEventListener()->onBegin(begun);
    set->getInitiatorEventListener()->onCompleted(begun);
    responder::ZyrdrListRawEvent failed;
    failed.setValues(0x9FFE);
    set->getResponderEventListener()->onFailed(failed);
    EXPECT_TRUE(logged("on_begin ...", 2)) << all();
    EXPECT_TRUE(logged("on_completed ...", 2)) << all();
    EXPECT_TRUE(logged("on_failed 9FFE ...", 2)) << all();
    EXPECT_EQ(set->getInitiatorEventListener()->getReason(), 0);
    EXPECT_EQ(set->getResponderOutputListener(), nullptr);
}

TEST_F(ZyrnListRawEventListeners, TheCallersListenerHearsEachEventAfterTheDefaultOrAlone) {
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone);
        linesWritten = 0;
        onLine([](const std::string&) { ++linesWritten; });
        Heard caller;
        const auto listener = ZyrnListRawResponderEventListener::createInstance(&caller, alone);
        responder::ZyrdrListRawEvent event;
        listener->onBegin(event);
        event.setValues(0xA003);
        listener->onFailed(event);
        const std::string mark = alone ? "" : " logged";
        EXPECT_EQ(caller.seen, (std::vector<std::string>{"begin 0" + mark, "failed 40963" + mark}));
    }
}

}  // namespace zyrn_list_raw_event_listener_test
