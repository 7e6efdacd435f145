/*
 * Fills the intercepter's place with empty overrides, so that negotiation runs without outside
 * influence on its properties or messages. It keeps no state, so its calls leave no trace; a test
 * still has to keep the object alive as long as the session that borrows it.
 */
#pragma once
// A negotiation intercepter that takes part in no step, for sessions built
// in the tests.
#include "engine/session/handler/ZyrpSessionNegotiationIntercepter.h"

namespace zyrsesstest {

class QuietIntercepter : public _zyr::proto::ZyrpSessionNegotiationIntercepter {
public:
    using Properties = _zyr::proto::ZyrpSessionProperties;
    using Message = _zyr::proto::msg::ZyrpMessage;

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) override {}
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) override {}
    // The pointer is dropped, so this object never holds a reference back to the handler.
    void setSessionHandler(_zyr::proto::ZyrpSessionHandler*) override {}
    uint8_t getApplicationType() const override { return 1; }
    void onNextMessage(Properties&, int, Message*, bool) override {}
    void onComplete(Properties&, int, Message*, bool) override {}
    void onCompleted(Properties&, int, Message*, bool) override {}
    void onFail(Properties&, int, Message*, bool) override {}
    void onFailed(Properties&, int, Message*, bool) override {}
    void onNotify(Properties&, int, Message*, bool) override {}
    void onNotified(Properties&, int, Message*, bool) override {}
    void validate(Properties&, int) override {}
    void setup(Properties&, int) override {}
};

}  // namespace zyrsesstest
