#pragma once

#include "engine/operations/queues/VuriRequestMessageQueue.h"
#include "engine/operations/halves/VuriTextReceivingSessionAdapter.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryHalves.h"

namespace _zyr::driver::pwd::session {

// Between the requesting side's half and the session: its module-finished
// REQUEST and SIGNALs go out; received TEXT BLOCKs (each block one text,
// turned into the host encoding), REQUESTs and SIGNALs become calls on the
// half.
class VuriPrintWorkingDirectoryResponderSessionAdapter
    : public _zyr::driver::_session::VuriTextReceivingSessionAdapter<
          VuriPrintWorkingDirectoryResponderCallbacks, _zyr::driver::_session::q::VuriRequestMessageQueue> {
public:
    static constexpr const char* CLAZZ_ =
        "_zyr::driver::pwd::session::VuriPrintWorkingDirectoryResponderSessionAdapter";

    explicit VuriPrintWorkingDirectoryResponderSessionAdapter(bool noMoreMessageSignal)
        : VuriTextReceivingSessionAdapter(CLAZZ_, noMoreMessageSignal) {}
    ~VuriPrintWorkingDirectoryResponderSessionAdapter() override;

    void notifyRequest(RequestMessage* message);
    // A block of a non-zero length without its bytes is
    // SefoIllegalArgumentException (the blocks before it have been passed).
    void notifyTextBlock(TextBlockMessage* message);
};

}  // namespace _zyr::driver::pwd::session
