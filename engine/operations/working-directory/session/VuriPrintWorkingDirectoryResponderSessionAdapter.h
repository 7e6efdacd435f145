#pragma once

#include <cstdint>
#include <vector>

#include "engine/operations/VuriHalfSessionAdapter.h"
#include "engine/operations/VuriRequestMessageQueue.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryHalves.h"

namespace _zyr::proto::msg {
class ZyrpTextBlockMessage;
}

namespace _zyr::driver::pwd::session {

// Between the requesting side's half and the session: its module-finished
// REQUEST and SIGNALs go out; received TEXT BLOCKs (each block one text,
// turned into the host encoding), REQUESTs and SIGNALs become calls on the
// half.
class VuriPrintWorkingDirectoryResponderSessionAdapter
    : public _zyr::driver::_session::VuriHalfSessionAdapter<VuriPrintWorkingDirectoryResponderCallbacks> {
public:
    static constexpr const char* CLAZZ_ =
        "_zyr::driver::pwd::session::VuriPrintWorkingDirectoryResponderSessionAdapter";
    using TextBlockMessage = _zyr::proto::msg::ZyrpTextBlockMessage;

    explicit VuriPrintWorkingDirectoryResponderSessionAdapter(bool noMoreMessageSignal)
        : VuriHalfSessionAdapter(CLAZZ_, noMoreMessageSignal) {}
    ~VuriPrintWorkingDirectoryResponderSessionAdapter() override;

    bool requestModuleFinished(uint8_t module) override;
    bool isNotAnyMoreRequestesPerformed() const override;
    void nextMessage(RequestMessage** request, SignalMessage** signal);
    void notifyRequest(RequestMessage* message);
    // A block of a non-zero length without its bytes is
    // SefoIllegalArgumentException (the blocks before it have been passed).
    void notifyTextBlock(TextBlockMessage* message);

private:
    std::vector<_zyr::driver::_session::q::VuriMessageQueue*> _queues() override { return {&_requests}; }

    _zyr::driver::_session::q::VuriRequestMessageQueue _requests;
};

}  // namespace _zyr::driver::pwd::session
