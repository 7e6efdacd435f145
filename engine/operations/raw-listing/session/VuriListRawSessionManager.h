#pragma once
// One per side of a raw listing: the adapter and callback table of the half
// that runs here, and the listing's parameters from its handler.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/driver/VuriFileOperationSessionManager.h"
#include "engine/operations/raw-listing/VuriListRawHalves.h"
#include "engine/operations/raw-listing/session/VuriListRawInitiatorSessionAdapter.h"
#include "engine/operations/raw-listing/session/VuriListRawResponderSessionAdapter.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionDriver.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionOperationHandler.h"

namespace _zyr::driver::listraw::session {

struct VuriListRawSessionTraits {
    using Handler = VuriListRawSessionOperationHandler;
    using InitiatorAdapter = VuriListRawInitiatorSessionAdapter;
    using ResponderAdapter = VuriListRawResponderSessionAdapter;
    using InitiatorCallbacks = VuriListRawInitiatorCallbacks;
    using ResponderCallbacks = VuriListRawResponderCallbacks;
    static constexpr char INITIATOR_TABLE_[] = "_zyr::driver::listraw::session::VuriListRawInitiatorSessionDriver";
    static constexpr char RESPONDER_TABLE_[] = "_zyr::driver::listraw::session::VuriListRawResponderSessionDriver";

    template <class Adapter>
    static std::unique_ptr<Adapter> make(const Handler&, bool noMoreMessageSignal) {
        return std::make_unique<Adapter>(noMoreMessageSignal);
    }
    static _ZFMP_SESS_DRIVER* initiatorTable(InitiatorAdapter* adapter) {
        return VuriListRawInitiatorSessionDriver::createDriverHandle(adapter);
    }
    static _ZFMP_SESS_DRIVER* responderTable(ResponderAdapter* adapter) {
        return VuriListRawResponderSessionDriver::createDriverHandle(adapter);
    }
};

class VuriListRawSessionManager
    : public _zyr::driver::_session::VuriFileOperationSessionManager<VuriListRawSessionTraits> {
public:
    using VuriFileOperationSessionManager::VuriFileOperationSessionManager;

    bool isQueryType() const { return getOperationHandler().isQueryType(); }
    const std::string& getOptions() const { return getOperationHandler().getOptions(); }
    uint16_t getNumberOfPaths() const { return getOperationHandler().getNumberOfPaths(); }
    const std::string& getPath(uint16_t index) const { return getOperationHandler().getPath(index); }
    bool isPathSupplyFinished() const { return getOperationHandler().isPathSupplyFinished(); }
    // Requesting side: the paths that did not fit into the opening REQUEST,
    // in order.
    bool hasNextSupplyingPath() const { return getOperationHandler().hasNextSupplyingPath(); }
    std::string getNextSuppliyingPath() { return getOperationHandler().getNextSuppliyingPath(); }
};

}  // namespace _zyr::driver::listraw::session
