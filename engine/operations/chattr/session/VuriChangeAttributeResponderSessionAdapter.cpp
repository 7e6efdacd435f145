#include "engine/operations/chattr/session/VuriChangeAttributeResponderSessionAdapter.h"

#include "engine/operations/chattr/VuriChangeAttributeWire.h"
#include "engine/session/ZyrpString.h"

namespace _zyr::driver::chattr::session {

using W = VuriChangeAttributeWire;

namespace {

// One element of a received file report, single or multiple; a path
// written with another separator is read with '/'.
template <class M>
VuriChangeAttributeRequest decode(const M& m, uint16_t abortReason, VuriChangeAttributeResponderCallbacks& half) {
    VuriChangeAttributeRequest r;
    r.sequence = m.getFileSequence();
    r.sourceIndex = m.getSourceIndex();
    r.notify = m.isChangeFileAttributesRequestType(W::REQUEST_NOTIFY_);
    r.modified = m.hasChangeFileAttributesRequestFlags(W::FLAG_MODIFIED_);
    r.reason = abortReason;
    if (const uint8_t* bytes = m.getChangeFileAttributesRequestPathPtr()) {
        r.path = half.invert(_zyr::proto::ZyrpString(m.getChangeFileAttributesRequestPathLength(), bytes));
        const char separator = m.getChangeFileAttributesRequestPathSeparator();
        if (separator != '/' && separator != '\0') {
            for (char& c : r.path) {
                if (c == separator) c = '/';
            }
        }
    }
    return r;
}
}  // namespace

VuriChangeAttributeResponderSessionAdapter::VuriChangeAttributeResponderSessionAdapter(bool noMoreMessageSignal)
    : VuriRequestingHalfSessionAdapter(CLAZZ_, noMoreMessageSignal, PathList::DESTINATION_LIST) {}

VuriChangeAttributeResponderSessionAdapter::~VuriChangeAttributeResponderSessionAdapter() = default;

VuriChangeAttributeRequest VuriChangeAttributeResponderSessionAdapter::_decode(const SingleRequest& message,
                                                                               uint16_t abortReason, Half& half) const {
    return decode(message, abortReason, half);
}

VuriChangeAttributeRequest VuriChangeAttributeResponderSessionAdapter::_decode(const MultipleRequest& message,
                                                                               uint16_t abortReason, Half& half) const {
    return decode(message, abortReason, half);
}

}  // namespace _zyr::driver::chattr::session
