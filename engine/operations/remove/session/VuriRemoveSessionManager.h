#pragma once
// The session manager of a remove, one per side: the adapter and callback
// table of the half that runs here. Only the requesting side may ask the
// user.

#include <memory>

#include "engine/operations/driver/VuriFileOperationSessionManager.h"
#include "engine/operations/remove/VuriRemoveHalves.h"
#include "engine/operations/remove/session/VuriRemoveInitiatorSessionAdapter.h"
#include "engine/operations/remove/session/VuriRemoveResponderSessionAdapter.h"
#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"

namespace _zyr::driver::remove::session {

struct VuriRemoveSessionTraits {
    using Handler = VuriRemoveSessionOperationHandler;
    using InitiatorAdapter = VuriRemoveInitiatorSessionAdapter;
    using ResponderAdapter = VuriRemoveResponderSessionAdapter;
    using InitiatorCallbacks = VuriRemoveInitiatorCallbacks;
    using ResponderCallbacks = VuriRemoveResponderCallbacks;
    static constexpr char INITIATOR_TABLE_[] = "_zyr::driver::remove::session::ZyrdrSessionDriverInitiator";
    static constexpr char RESPONDER_TABLE_[] = "_zyr::driver::remove::session::ZyrdrSessionDriverResponder";

    template <class Adapter>
    static std::unique_ptr<Adapter> make(const Handler&, bool noMoreMessageSignal) {
        return std::make_unique<Adapter>(noMoreMessageSignal);
    }
};

class VuriRemoveSessionManager
    : public _zyr::driver::_session::VuriFileOperationSessionManager<VuriRemoveSessionTraits> {
public:
    using VuriFileOperationSessionManager::VuriFileOperationSessionManager;

    bool isAvailableForInteraction() const override { return !isInitiator(); }
};

}  // namespace _zyr::driver::remove::session
