#include "engine/operations/mkd/session/VuriMakeDirectoryResponderSessionAdapter.h"

#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/halves/VuriHostPath.h"

namespace _zyr::driver::mkd::session {

using W = VuriMakeDirectoryWire;

template <class M>
VuriMakeDirectoryRequest VuriMakeDirectoryResponderSessionAdapter::_read(const M& m, uint16_t abortReason,
                                                                         Half& half) const {
    VuriMakeDirectoryRequest r;
    r.sequence = m.getFileSequence();
    r.sourceIndex = m.getSourceIndex();
    r.notify = m.isMakeDirectoryRequestType(W::REQUEST_NOTIFY_);
    r.created = m.hasMakeDirectoryRequestFlags(W::FLAG_CREATED_);
    r.parentCreated = m.hasMakeDirectoryRequestFlags(W::FLAG_PARENT_CREATED_);
    r.alreadyExists = m.hasMakeDirectoryRequestFlags(W::FLAG_ALREADY_EXISTS_);
    r.reason = abortReason;
    if (const uint8_t* bytes = m.getMakeDirectoryRequestPathPtr())
        r.path = hostPath(half, m.getMakeDirectoryRequestPathLength(), bytes, m.getMakeDirectoryRequestPathSeparator());
    return r;
}

VuriMakeDirectoryResponderSessionAdapter::VuriMakeDirectoryResponderSessionAdapter(bool noMoreMessageSignal)
    : VuriReadingHalfSessionAdapter(CLAZZ_, noMoreMessageSignal, PathList::DESTINATION_LIST) {}

VuriMakeDirectoryResponderSessionAdapter::~VuriMakeDirectoryResponderSessionAdapter() = default;

}  // namespace _zyr::driver::mkd::session
