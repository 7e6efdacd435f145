#pragma once
// The session manager of a make-directory, one per side: the adapter and
// callback table of the half that runs here.

#include <memory>

#include "engine/operations/driver/VuriFileOperationSessionManager.h"
#include "engine/operations/mkd/VuriMakeDirectoryHalves.h"
#include "engine/operations/mkd/session/VuriMakeDirectoryInitiatorSessionAdapter.h"
#include "engine/operations/mkd/session/VuriMakeDirectoryResponderSessionAdapter.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"

namespace _zyr::driver::mkd::session {

struct VuriMakeDirectorySessionTraits {
    using Handler = VuriMakeDirectorySessionOperationHandler;
    using InitiatorAdapter = VuriMakeDirectoryInitiatorSessionAdapter;
    using ResponderAdapter = VuriMakeDirectoryResponderSessionAdapter;
    using InitiatorCallbacks = VuriMakeDirectoryInitiatorCallbacks;
    using ResponderCallbacks = VuriMakeDirectoryResponderCallbacks;
    static constexpr char INITIATOR_TABLE_[] = "_zyr::driver::mkd::session::VuriMakeDirectoryInitiatorSessionDriver";
    static constexpr char RESPONDER_TABLE_[] = "_zyr::driver::mkd::session::VuriMakeDirectoryResponderSessionDriver";

    template <class Adapter>
    static std::unique_ptr<Adapter> make(const Handler&, bool noMoreMessageSignal) {
        return std::make_unique<Adapter>(noMoreMessageSignal);
    }
};

class VuriMakeDirectorySessionManager
    : public _zyr::driver::_session::VuriFileOperationSessionManager<VuriMakeDirectorySessionTraits> {
public:
    using VuriFileOperationSessionManager::VuriFileOperationSessionManager;
};

}  // namespace _zyr::driver::mkd::session
