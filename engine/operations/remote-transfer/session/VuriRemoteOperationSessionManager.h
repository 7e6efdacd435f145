#pragma once
// One per side of a remote-initiated transfer: the requesting side's
// handler is in the initiator role.

#include <memory>

#include "engine/operations/driver/VuriFileOperationSessionManager.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationHalves.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionAdapter.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionOperationHandler.h"

namespace _zyr::driver::rop::session {

struct VuriRemoteOperationSessionTraits {
    using Handler = VuriRemoteOperationSessionOperationHandler;
    using InitiatorAdapter = VuriRemoteOperationInitiatorSessionAdapter;
    using ResponderAdapter = VuriRemoteOperationResponderSessionAdapter;
    using InitiatorCallbacks = VuriRemoteOperationInitiatorCallbacks;
    using ResponderCallbacks = VuriRemoteOperationResponderCallbacks;
    static constexpr char INITIATOR_TABLE_[] = "_zyr::driver::rop::session::VuriRemoteOperationInitiatorSessionDriver";
    static constexpr char RESPONDER_TABLE_[] = "_zyr::driver::rop::session::VuriRemoteOperationResponderSessionDriver";
    static constexpr bool REQUESTS_ONLY_ = true;

    template <class Adapter>
    static std::unique_ptr<Adapter> make(const Handler&, bool noMoreMessageSignal) {
        return std::make_unique<Adapter>(noMoreMessageSignal);
    }
};

class VuriRemoteOperationSessionManager
    : public _zyr::driver::_session::VuriFileOperationSessionManager<VuriRemoteOperationSessionTraits> {
public:
    using VuriFileOperationSessionManager::VuriFileOperationSessionManager;

    // The transfer the accepting side runs; null before the REQUEST was
    // read.
    const _zyr::node::ZyrnInitiatorTransferProperties* getInitiatorProperties() const {
        return getOperationHandler().getInitiatorProperties();
    }
};

}  // namespace _zyr::driver::rop::session
