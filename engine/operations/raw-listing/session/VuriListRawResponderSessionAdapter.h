#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/operations/VuriHalfSessionAdapter.h"
#include "engine/operations/raw-listing/VuriListRawHalves.h"
#include "engine/operations/raw-listing/session/VuriListRawRequestMessageQueue.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"

namespace _zyr::driver::listraw::session {

// Between the requesting side's half and the session: the paths that did
// not fit into the opening REQUEST (in trailing REQUESTs' destination
// lists) and the module-finished REQUESTs go out with the SIGNALs; the
// listing text of received TEXT BLOCKs, the exit-code REQUEST and the FIN
// reach the half.
class VuriListRawResponderSessionAdapter
    : public _zyr::driver::_session::VuriHalfSessionAdapter<VuriListRawResponderCallbacks> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::session::VuriListRawResponderSessionAdapter";
    using TextBlockMessage = _zyr::proto::msg::ZyrpTextBlockMessage;

    explicit VuriListRawResponderSessionAdapter(bool noMoreMessageSignal)
        : VuriHalfSessionAdapter(CLAZZ_, noMoreMessageSignal) {}
    ~VuriListRawResponderSessionAdapter() override;

    bool hasRequestMessage() const;
    // False when the trailing REQUEST has no room left for the path.
    bool requestPath(const std::string& path);
    void requestPathFinished();
    bool requestModuleFinished(uint8_t module) override;

    bool isNotAnyMoreRequestesPerformed() const override;
    void nextMessage(RequestMessage** request, SignalMessage** signal);
    // The exit code of a REQUEST that carries one goes to the half, the
    // FIN too; a REQUEST with both is a protocol error.
    void notifyRequest(RequestMessage* message);
    // Each text block, in order, becomes one text, and the message's texts
    // go to the half at once; a non-zero length without text is
    // SefoIllegalArgumentException, and none of the message's texts goes.
    void notifyTextBlock(TextBlockMessage* message);

private:
    void _onBind(VuriListRawResponderCallbacks* half) override { _requests.setHalf(half); }
    std::vector<_zyr::driver::_session::q::VuriMessageQueue*> _queues() override { return {&_requests}; }

    mq::VuriListRawRequestMessageQueue _requests;
};

}  // namespace _zyr::driver::listraw::session
