#include "engine/tools-api/_mod/ZyrFileOperationConfirmationAPIHandlers.h"

#include <exception>

#include "engine/tools-api/interaction/ZyrFileOperationInteractionHandlers.h"
#include "sefo/_std/log.h"

namespace zyr::_mod {

namespace {

// The handler's answer, none without a handler or when it throws.
template <class Handler, class Ask>
std::optional<bool> answerOf(Handler* handler, const char* tag, const char* text, Ask ask) {
    if (handler == nullptr) return std::nullopt;
    try {
        return ask(*handler);
    } catch (const std::exception& e) {
        _SEFOLogInfo(tag, 0, __LINE__, text, e.what());
        return std::nullopt;
    }
}

}  // namespace

std::optional<bool> ZyrdrrRemoveConfirmationEventAPIHandler::confirm(
    const _zyr::driver::remove::interaction::ZyrdrRemoveConfirmationEvent& event) {
    return answerOf(_handler, "zyr::_mod::ZyrdrrRemoveConfirmationEventAPIHandler",
                    "Returning no response on request of confirmation on removing because of an user thrown "
                    "exception : %s.",
                    [&](interaction::ZyrRemoveInteractionHandler& h) {
                        return h.onRemoveRequested(event.path, event.deleteAsDirectory, event.dirEnter, event.dirExit,
                                                   event.writeProtected);
                    });
}

std::optional<bool> ZyrdrRenameConfirmationEventHandlerAPI::confirm(
    const _zyr::driver::renamelink::responder::ZyrdrRenameLinkConfirmationEvent& event) {
    return answerOf(_handler, "zyr::_mod::ZyrdrRenameConfirmationEventHandlerAPI",
                    "Returning no response on request of confirmation on renaming because of an user thrown "
                    "exception : %s.",
                    [&](interaction::ZyrRenameInteractionHandler& h) {
                        return h.onRenameRequested(event.sourcePath, event.destinationPath,
                                                   event.destinationAsDirectory);
                    });
}

std::optional<bool> ZyrdrLinkConfirmationEventHandlerAPI::confirm(
    const _zyr::driver::renamelink::responder::ZyrdrRenameLinkConfirmationEvent& event) {
    return answerOf(_handler, "zyr::_mod::ZyrdrLinkConfirmationEventHandlerAPI",
                    "Returning no response on request of confirmation on performing link because of an user thrown "
                    "exception : %s.",
                    [&](interaction::ZyrLinkInteractionHandler& h) {
                        return h.onLinkRequested(event.sourcePath, event.destinationPath, event.destinationAsDirectory);
                    });
}

}  // namespace zyr::_mod
