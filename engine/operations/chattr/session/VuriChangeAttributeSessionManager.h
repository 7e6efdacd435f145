#pragma once
// The session manager of a change-attributes, one per side: the adapter
// and callback table of the half that runs here.

#include <memory>

#include "engine/operations/driver/VuriFileOperationSessionManager.h"
#include "engine/operations/chattr/VuriChangeAttributeHalves.h"
#include "engine/operations/chattr/session/VuriChangeAttributeInitiatorSessionAdapter.h"
#include "engine/operations/chattr/session/VuriChangeAttributeResponderSessionAdapter.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionOperationHandler.h"

namespace _zyr::driver::chattr::session {

struct VuriChangeAttributeSessionTraits {
    using Handler = VuriChangeAttributeSessionOperationHandler;
    using InitiatorAdapter = VuriChangeAttributeInitiatorSessionAdapter;
    using ResponderAdapter = VuriChangeAttributeResponderSessionAdapter;
    using InitiatorCallbacks = VuriChangeAttributeInitiatorCallbacks;
    using ResponderCallbacks = VuriChangeAttributeResponderCallbacks;
    static constexpr char INITIATOR_TABLE_[] =
        "_zyr::driver::chattr::session::VuriChangeAttributeInitiatorSessionDriver";
    static constexpr char RESPONDER_TABLE_[] =
        "_zyr::driver::chattr::session::VuriChangeAttributeResponderSessionDriver";

    template <class Adapter>
    static std::unique_ptr<Adapter> make(const Handler&, bool noMoreMessageSignal) {
        return std::make_unique<Adapter>(noMoreMessageSignal);
    }
};

class VuriChangeAttributeSessionManager
    : public _zyr::driver::_session::VuriFileOperationSessionManager<VuriChangeAttributeSessionTraits> {
public:
    using VuriFileOperationSessionManager::VuriFileOperationSessionManager;
};

}  // namespace _zyr::driver::chattr::session
