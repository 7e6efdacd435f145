#pragma once

#include "engine/operations/halves/VuriConfirmingSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkFile.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"
#include "engine/operations/rename-link/session/VuriRenameLinkFileRequestMessageQueue.h"

namespace _zyr::driver::renamelink::session {

// Between the owning side's half and the session: the confirm and notify
// file requests go out, handed out in turn, notify first; trailing
// REQUESTs carry further sources.
class VuriRenameLinkInitiatorSessionAdapter
    : public _zyr::driver::_session::VuriConfirmingSessionAdapter<mq::VuriRenameLinkFileRequestMessageQueue,
                                                                  VuriRenameLinkFile> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::session::VuriRenameLinkInitiatorSessionAdapter";

    VuriRenameLinkInitiatorSessionAdapter(VuriRenameLinkKind kind, bool noMoreMessageSignal);
    ~VuriRenameLinkInitiatorSessionAdapter() override;
};

}  // namespace _zyr::driver::renamelink::session
