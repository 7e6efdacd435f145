#pragma once
// The session manager of a rename or link, one per side: the adapter and
// callback table of the half that runs here.

#include <memory>

#include "engine/operations/driver/VuriFileOperationSessionManager.h"
#include "engine/operations/rename-link/VuriRenameLinkHalves.h"
#include "engine/operations/rename-link/session/VuriRenameLinkInitiatorSessionAdapter.h"
#include "engine/operations/rename-link/session/VuriRenameLinkResponderSessionAdapter.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"

namespace _zyr::driver::renamelink::session {

struct VuriRenameLinkSessionTraits {
    using Handler = VuriRenameLinkSessionOperationHandler;
    using InitiatorAdapter = VuriRenameLinkInitiatorSessionAdapter;
    using ResponderAdapter = VuriRenameLinkResponderSessionAdapter;
    using InitiatorCallbacks = VuriRenameLinkInitiatorCallbacks;
    using ResponderCallbacks = VuriRenameLinkResponderCallbacks;
    static constexpr char INITIATOR_TABLE_[] =
        "_zyr::driver::renamelink::session::VuriRenameLinkInitiatorSessionDriver";
    static constexpr char RESPONDER_TABLE_[] =
        "_zyr::driver::renamelink::session::VuriRenameLinkResponderSessionDriver";

    // Each adapter reads its file requests by the handler's kind.
    template <class Adapter>
    static std::unique_ptr<Adapter> make(const Handler& handler, bool noMoreMessageSignal) {
        return std::make_unique<Adapter>(handler.getKind(), noMoreMessageSignal);
    }
};

class VuriRenameLinkSessionManager
    : public _zyr::driver::_session::VuriFileOperationSessionManager<VuriRenameLinkSessionTraits> {
public:
    using VuriFileOperationSessionManager::VuriFileOperationSessionManager;
};

}  // namespace _zyr::driver::renamelink::session
