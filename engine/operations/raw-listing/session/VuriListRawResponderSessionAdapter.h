#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/halves/VuriTextReceivingSessionAdapter.h"
#include "engine/operations/raw-listing/VuriListRawHalves.h"
#include "engine/operations/raw-listing/session/VuriListRawRequestMessageQueue.h"

namespace _zyr::driver::listraw::session {

// Between the requesting side's half and the session: the paths that did
// not fit into the opening REQUEST (in trailing REQUESTs' destination
// lists) and the module-finished REQUESTs go out with the SIGNALs; the
// listing text of received TEXT BLOCKs, the exit-code REQUEST and the FIN
// reach the half.
class VuriListRawResponderSessionAdapter
    : public _zyr::driver::_session::VuriTextReceivingSessionAdapter<VuriListRawResponderCallbacks,
                                                                     mq::VuriListRawRequestMessageQueue> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::session::VuriListRawResponderSessionAdapter";

    explicit VuriListRawResponderSessionAdapter(bool noMoreMessageSignal)
        : VuriTextReceivingSessionAdapter(CLAZZ_, noMoreMessageSignal) {}
    ~VuriListRawResponderSessionAdapter() override;

    bool hasRequestMessage() const;
    // False when the trailing REQUEST has no room left for the path.
    bool requestPath(const std::string& path);
    void requestPathFinished();

    // The exit code of a REQUEST that carries one goes to the half, the
    // FIN too; a REQUEST with both is a protocol error.
    void notifyRequest(RequestMessage* message);
    // Each text block, in order, becomes one text, and the message's texts
    // go to the half at once; a non-zero length without text is
    // SefoIllegalArgumentException, and none of the message's texts goes.
    void notifyTextBlock(TextBlockMessage* message);

private:
    void _onBind(VuriListRawResponderCallbacks* half) override { _requests.setHalf(half); }
};

}  // namespace _zyr::driver::listraw::session
