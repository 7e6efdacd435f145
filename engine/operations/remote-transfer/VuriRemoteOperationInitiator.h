#pragma once

#include "engine/operations/statistics/VuriConversionStatistics.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationHalf.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationWire.h"
#include "engine/operations/remote-transfer/initiator/ZyrdiRemoteOperationRequester.h"

namespace _zyr::driver::rop {

// The requesting side's half: its requester waits for the peer's invoker to
// end (its module-finished REQUEST) or for the peer's FIN.
class VuriRemoteOperationInitiator
    : public VuriRemoteOperationHalf<VuriRemoteOperationInitiator, VuriRemoteOperationInitiatorCallbacks,
                                     session::VuriRemoteOperationInitiatorSessionAdapter,
                                     initiator::ZyrdiRemoteOperationRequester,
                                     VuriRemoteOperationWire::MODULE_INVOKER_> {
    friend VuriRemoteOperationHalf;

public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::rop::VuriRemoteOperationInitiator";

    void queryStatistis(VuriInitiatorStatistics& statistics) const { _queryStatistics(statistics); }

private:
    using VuriRemoteOperationHalf::VuriRemoteOperationHalf;
};

}  // namespace _zyr::driver::rop
