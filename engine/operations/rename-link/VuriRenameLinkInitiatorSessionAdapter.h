#pragma once

#include "engine/operations/VuriFileOperationInitiatorSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkFile.h"
#include "engine/operations/rename-link/VuriRenameLinkFileRequestMessageQueue.h"
#include "engine/operations/rename-link/VuriRenameLinkHalves.h"

namespace _zyr::driver::renamelink::session {

// The owning side's adapter of a rename or link: a trailing REQUEST carries
// the sources that did not fit into the opening one.
class VuriRenameLinkInitiatorSessionAdapter
    : public _zyr::driver::_session::VuriFileOperationInitiatorSessionAdapter<
          VuriRenameLinkInitiatorCallbacks, VuriRenameLinkFile, mq::VuriRenameLinkFileRequestMessageQueue> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::session::VuriRenameLinkInitiatorSessionAdapter";

    VuriRenameLinkInitiatorSessionAdapter(VuriRenameLinkKind kind, bool noMoreMessageSignal);
    ~VuriRenameLinkInitiatorSessionAdapter() override;

private:
    void _notifyRequestPaths(const RequestMessage& message, VuriRenameLinkInitiatorCallbacks& half) override;
};

}  // namespace _zyr::driver::renamelink::session
