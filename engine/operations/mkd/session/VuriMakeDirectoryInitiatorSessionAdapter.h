#pragma once

#include "engine/operations/halves/VuriReportingOwningSessionAdapter.h"
#include "engine/operations/mkd/VuriMakeDirectoryDirectory.h"
#include "engine/operations/mkd/session/VuriMakeDirectoryNotifyMessageQueue.h"

namespace _zyr::driver::mkd::session {

// Between the owning side's half and the session: the directory reports
// go out; trailing REQUESTs carry further targets in their destination
// list.
class VuriMakeDirectoryInitiatorSessionAdapter
    : public _zyr::driver::_session::VuriReportingOwningSessionAdapter<mq::VuriMakeDirectoryNotifyMessageQueue,
                                                                       VuriMakeDirectoryDirectory> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::session::VuriMakeDirectoryInitiatorSessionAdapter";

    explicit VuriMakeDirectoryInitiatorSessionAdapter(bool noMoreMessageSignal)
        : VuriReportingOwningSessionAdapter(CLAZZ_, noMoreMessageSignal) {}
};

}  // namespace _zyr::driver::mkd::session
