#pragma once

#include "engine/operations/queues/VuriRequestMessageQueue.h"
#include "engine/operations/halves/VuriTextSendingSessionAdapter.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryHalves.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryTextBlockMessageQueue.h"

namespace _zyr::driver::pwd::session {

// Between the accepting side's half and the session: the working directory
// goes out in multiple TEXT BLOCKs, the module-finished REQUEST and the
// SIGNALs with it; received REQUESTs and SIGNALs become calls on the half.
class VuriPrintWorkingDirectoryInitiatorSessionAdapter
    : public _zyr::driver::_session::VuriTextSendingSessionAdapter<VuriPrintWorkingDirectoryInitiatorCallbacks,
                                                                   mq::VuriPrintWorkingDirectoryTextBlockMessageQueue,
                                                                   _zyr::driver::_session::q::VuriRequestMessageQueue> {
public:
    static constexpr const char* CLAZZ_ =
        "_zyr::driver::pwd::session::VuriPrintWorkingDirectoryInitiatorSessionAdapter";

    explicit VuriPrintWorkingDirectoryInitiatorSessionAdapter(bool noMoreMessageSignal)
        : VuriTextSendingSessionAdapter(CLAZZ_, noMoreMessageSignal) {}
    ~VuriPrintWorkingDirectoryInitiatorSessionAdapter() override;

    void notifyRequest(RequestMessage* message);

private:
    void _onTextBlock(VuriPrintWorkingDirectoryInitiatorCallbacks& half, bool sent,
                      const _zyr::driver::_session::VuriTextBlock& block) override;
};

}  // namespace _zyr::driver::pwd::session
