#pragma once
// One per side of a working-directory printing: the side's adapter and
// callback table, the binding of the side's half, and the two switches.

#include <memory>

#include "engine/operations/driver/VuriFileOperationSessionManager.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryHalves.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryInitiatorSessionAdapter.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryResponderSessionAdapter.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionDriver.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionOperationHandler.h"

namespace _zyr::driver::pwd::session {

struct VuriPrintWorkingDirectorySessionTraits {
    using Handler = VuriPrintWorkingDirectorySessionOperationHandler;
    using InitiatorAdapter = VuriPrintWorkingDirectoryInitiatorSessionAdapter;
    using ResponderAdapter = VuriPrintWorkingDirectoryResponderSessionAdapter;
    using InitiatorCallbacks = VuriPrintWorkingDirectoryInitiatorCallbacks;
    using ResponderCallbacks = VuriPrintWorkingDirectoryResponderCallbacks;

    template <class Adapter>
    static std::unique_ptr<Adapter> make(const Handler&, bool noMoreMessageSignal) {
        return std::make_unique<Adapter>(noMoreMessageSignal);
    }
    // The text-carrying tables of this operation.
    static _ZFMP_SESS_DRIVER* initiatorTable(InitiatorAdapter* adapter) {
        return VuriPrintWorkingDirectorySessionDriver::createDriverHandle(adapter);
    }
    static _ZFMP_SESS_DRIVER* responderTable(ResponderAdapter* adapter) {
        return VuriPrintWorkingDirectorySessionDriver::createDriverHandle(adapter);
    }
};

class VuriPrintWorkingDirectorySessionManager
    : public _zyr::driver::_session::VuriFileOperationSessionManager<VuriPrintWorkingDirectorySessionTraits> {
public:
    using VuriFileOperationSessionManager::VuriFileOperationSessionManager;

    bool isLogical() const { return getOperationHandler().isLogical(); }
    bool isPhysical() const { return getOperationHandler().isPhysical(); }
};

}  // namespace _zyr::driver::pwd::session
