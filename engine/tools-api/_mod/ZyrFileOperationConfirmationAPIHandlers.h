#pragma once
// The confirmations of remove, rename and link asked of the public handler
// of the kind (borrowed, may be null: then no answer, taken as no). A
// handler that throws gives no answer and one INFO line.
#include "engine/operations/remove/interaction/ZyrdrRemoveConfirmation.h"
#include "engine/operations/rename-link/interaction/ZyrdrRenameLinkInteraction.h"

namespace zyr::interaction {
class ZyrLinkInteractionHandler;
class ZyrRemoveInteractionHandler;
class ZyrRenameInteractionHandler;
}  // namespace zyr::interaction

namespace zyr::_mod {

class ZyrdrrRemoveConfirmationEventAPIHandler
    : public _zyr::driver::remove::interaction::ZyrdrRemoveConfirmationEventHandler {
public:
    explicit ZyrdrrRemoveConfirmationEventAPIHandler(interaction::ZyrRemoveInteractionHandler* handler)
        : _handler(handler) {}
    std::optional<bool> confirm(const _zyr::driver::remove::interaction::ZyrdrRemoveConfirmationEvent& event) override;

private:
    interaction::ZyrRemoveInteractionHandler* _handler;
};

class ZyrdrRenameConfirmationEventHandlerAPI
    : public _zyr::driver::renamelink::responder::ZyrdrRenameLinkConfirmationHandler {
public:
    explicit ZyrdrRenameConfirmationEventHandlerAPI(interaction::ZyrRenameInteractionHandler* handler)
        : _handler(handler) {}
    std::optional<bool> confirm(
        const _zyr::driver::renamelink::responder::ZyrdrRenameLinkConfirmationEvent& event) override;

private:
    interaction::ZyrRenameInteractionHandler* _handler;
};

class ZyrdrLinkConfirmationEventHandlerAPI
    : public _zyr::driver::renamelink::responder::ZyrdrRenameLinkConfirmationHandler {
public:
    explicit ZyrdrLinkConfirmationEventHandlerAPI(interaction::ZyrLinkInteractionHandler* handler)
        : _handler(handler) {}
    std::optional<bool> confirm(
        const _zyr::driver::renamelink::responder::ZyrdrRenameLinkConfirmationEvent& event) override;

private:
    interaction::ZyrLinkInteractionHandler* _handler;
};

}  // namespace zyr::_mod
