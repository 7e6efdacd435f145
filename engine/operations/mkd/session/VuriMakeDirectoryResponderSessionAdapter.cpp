#include "engine/operations/mkd/session/VuriMakeDirectoryResponderSessionAdapter.h"

#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/session/ZyrpString.h"

namespace _zyr::driver::mkd::session {

using W = VuriMakeDirectoryWire;

namespace {

// One element of a received directory report, single or multiple; a path
// written with another separator is read with '/'.
template <class M>
VuriMakeDirectoryRequest decode(const M& m, uint16_t abortReason, VuriMakeDirectoryResponderCallbacks& half) {
    VuriMakeDirectoryRequest r;
    r.sequence = m.getFileSequence();
    r.sourceIndex = m.getSourceIndex();
    r.notify = m.isMakeDirectoryRequestType(W::REQUEST_NOTIFY_);
    r.created = m.hasMakeDirectoryRequestFlags(W::FLAG_CREATED_);
    r.parentCreated = m.hasMakeDirectoryRequestFlags(W::FLAG_PARENT_CREATED_);
    r.alreadyExists = m.hasMakeDirectoryRequestFlags(W::FLAG_ALREADY_EXISTS_);
    r.reason = abortReason;
    const uint8_t* bytes = m.getMakeDirectoryRequestPathPtr();
    if (bytes != nullptr) {
        r.path = half.invert(_zyr::proto::ZyrpString(m.getMakeDirectoryRequestPathLength(), bytes));
        const char separator = m.getMakeDirectoryRequestPathSeparator();
        if (separator != '/' && separator != '\0') {
            for (char& c : r.path) {
                if (c == separator) c = '/';
            }
        }
    }
    return r;
}
}  // namespace

VuriMakeDirectoryResponderSessionAdapter::VuriMakeDirectoryResponderSessionAdapter(bool noMoreMessageSignal)
    : VuriRequestingHalfSessionAdapter(CLAZZ_, noMoreMessageSignal, PathList::DESTINATION_LIST) {}

VuriMakeDirectoryResponderSessionAdapter::~VuriMakeDirectoryResponderSessionAdapter() = default;

VuriMakeDirectoryRequest VuriMakeDirectoryResponderSessionAdapter::_decode(const SingleRequest& message,
                                                                           uint16_t abortReason, Half& half) const {
    return decode(message, abortReason, half);
}

VuriMakeDirectoryRequest VuriMakeDirectoryResponderSessionAdapter::_decode(const MultipleRequest& message,
                                                                           uint16_t abortReason, Half& half) const {
    return decode(message, abortReason, half);
}

}  // namespace _zyr::driver::mkd::session
