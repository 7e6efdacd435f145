#pragma once

#include "engine/operations/halves/VuriReportingOwningSessionAdapter.h"
#include "engine/operations/chattr/VuriChangeAttributeFile.h"
#include "engine/operations/chattr/session/VuriChangeAttributeNotifyMessageQueue.h"

namespace _zyr::driver::chattr::session {

// Between the owning side's half and the session: the file reports go out;
// trailing REQUESTs carry further targets in their destination list.
class VuriChangeAttributeInitiatorSessionAdapter
    : public _zyr::driver::_session::VuriReportingOwningSessionAdapter<mq::VuriChangeAttributeNotifyMessageQueue,
                                                                       VuriChangeAttributeFile> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::chattr::session::VuriChangeAttributeInitiatorSessionAdapter";

    explicit VuriChangeAttributeInitiatorSessionAdapter(bool noMoreMessageSignal)
        : VuriReportingOwningSessionAdapter(CLAZZ_, noMoreMessageSignal) {}
};

}  // namespace _zyr::driver::chattr::session
