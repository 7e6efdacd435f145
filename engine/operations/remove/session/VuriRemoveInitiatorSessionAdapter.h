#pragma once

#include "engine/operations/halves/VuriConfirmingSessionAdapter.h"
#include "engine/operations/remove/VuriRemoveFile.h"
#include "engine/operations/remove/session/VuriRemoveFileRequestMessageQueue.h"

namespace _zyr::driver::remove::session {

// The owning side's adapter of a remove: a trailing REQUEST carries the
// target paths that did not fit into the opening one in its destination
// list.
class VuriRemoveInitiatorSessionAdapter
    : public _zyr::driver::_session::VuriConfirmingSessionAdapter<VuriRemoveFileRequestMessageQueue, VuriRemoveFile> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::session::ZyrdrSessionInitiator";

    explicit VuriRemoveInitiatorSessionAdapter(bool noMoreMessageSignal);
    ~VuriRemoveInitiatorSessionAdapter() override;
};

}  // namespace _zyr::driver::remove::session
