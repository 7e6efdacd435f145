#include "engine/operations/rename-link/session/VuriRenameLinkResponderSessionAdapter.h"

#include "engine/operations/halves/VuriHostPath.h"

namespace _zyr::driver::renamelink::session {

using W = VuriRenameLinkWire;

// Read by kind.
template <class M>
VuriRenameLinkFileRequest VuriRenameLinkResponderSessionAdapter::_read(const M& m, uint16_t abortReason,
                                                                       Half& half) const {
    const bool rename = _kind == VuriRenameLinkKind::RENAME;
    const auto type = [&](uint8_t t) { return rename ? m.isRenameFileRequestType(t) : m.isLinkFileRequestType(t); };
    const auto flag = [&](uint8_t f) { return rename ? m.hasRenameFileRequestFlags(f) : m.hasLinkFileRequestFlags(f); };
    VuriRenameLinkFileRequest r;
    r.sequence = m.getFileSequence();
    r.sourceIndex = m.getSourceIndex();
    r.confirm = type(W::REQUEST_CONFIRM_);
    r.notify = type(W::REQUEST_NOTIFY_);
    r.requireInteractivePermission = flag(W::FLAG_INTERACTIVE_);
    r.targetExists = rename ? m.hasRenameFileRequestFlagsExtension(W::FLAG_EXTENSION_TARGET_EXISTS_)
                            : m.hasLinkFileRequestFlagsExtension(W::FLAG_EXTENSION_TARGET_EXISTS_);
    r.done = flag(W::FLAG_DONE_);
    r.asDirectory = flag(W::FLAG_AS_DIRECTORY_);
    // A link's not-as-a-directory bit also marks a destination directory.
    r.destinationAsDirectory = rename ? flag(W::FLAG_DESTINATION_AS_DIRECTORY_) : flag(W::FLAG_NOT_AS_DIRECTORY_);
    r.reason = abortReason;
    if (const uint8_t* bytes = rename ? m.getRenameFileRequestPathPtr() : m.getLinkFileRequestPathPtr()) {
        const uint16_t length = rename ? m.getRenameFileRequestPathLength() : m.getLinkFileRequestPathLength();
        const char separator = rename ? m.getRenameFileRequestPathSeparator() : m.getLinkFileRequestPathSeparator();
        r.path = hostPath(half, length, bytes, separator);
    }
    return r;
}

VuriRenameLinkResponderSessionAdapter::VuriRenameLinkResponderSessionAdapter(VuriRenameLinkKind kind,
                                                                             bool noMoreMessageSignal)
    : VuriReadingHalfSessionAdapter(CLAZZ_, noMoreMessageSignal, PathList::SOURCES), _kind(kind) {}

VuriRenameLinkResponderSessionAdapter::~VuriRenameLinkResponderSessionAdapter() = default;

}  // namespace _zyr::driver::renamelink::session
