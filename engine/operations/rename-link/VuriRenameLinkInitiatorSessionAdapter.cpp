#include "engine/operations/rename-link/VuriRenameLinkInitiatorSessionAdapter.h"

#include "engine/session/ZyrpString.h"

namespace _zyr::driver::renamelink::session {

using Self = VuriRenameLinkInitiatorSessionAdapter;

namespace {
constexpr uint8_t SOURCES_COMPLETE = 0x80;
}

Self::VuriRenameLinkInitiatorSessionAdapter(VuriRenameLinkKind kind, bool noMoreMessageSignal)
    : VuriFileOperationInitiatorSessionAdapter(CLAZZ_, noMoreMessageSignal, VuriRenameLinkWire::REQUEST_CONFIRM_,
                                               VuriRenameLinkWire::REQUEST_NOTIFY_, kind) {}

Self::~VuriRenameLinkInitiatorSessionAdapter() = default;

void Self::_notifyRequestPaths(const RequestMessage& message, VuriRenameLinkInitiatorCallbacks& half) {
    if (!message.hasSource()) return;
    for (uint16_t i = 0; i < message.getNumberOfSourcePaths(); ++i) {
        half.notifyRequestSource(
            half.invert(_zyr::proto::ZyrpString(message.getSourcePathLength(i), message.getSourcePathPtr(i))));
    }
    if (message.hasSourceFlags(SOURCES_COMPLETE)) half.notifyRequestSourceFinished();
}

}  // namespace _zyr::driver::renamelink::session
