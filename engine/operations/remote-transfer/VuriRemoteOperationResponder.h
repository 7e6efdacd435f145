#pragma once

#include "engine/operations/statistics/VuriConversionStatistics.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationHalf.h"
#include "engine/operations/remote-transfer/responder/ZyrdrRemoteOperationInvoker.h"

namespace _zyr::driver::rop {

// The accepting side's half: its invoker runs the transfer that the peer
// described. No module's end of the peer ends anything here.
class VuriRemoteOperationResponder
    : public VuriRemoteOperationHalf<VuriRemoteOperationResponder, VuriRemoteOperationResponderCallbacks,
                                     session::VuriRemoteOperationResponderSessionAdapter,
                                     responder::ZyrdrRemoteOperationInvoker, 0> {
    friend VuriRemoteOperationHalf;

public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::rop::VuriRemoteOperationResponder";

    void queryStatistics(VuriResponderStatistics& statistics) const { _queryStatistics(statistics); }

private:
    using VuriRemoteOperationHalf::VuriRemoteOperationHalf;
};

}  // namespace _zyr::driver::rop
