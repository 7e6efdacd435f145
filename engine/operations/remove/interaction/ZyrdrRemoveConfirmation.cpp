/*
 * Builds the yes/no question for an entry from its event's flags and puts it to the standard
 * console, whose answer is returned unchanged.
 */
#include "engine/operations/remove/interaction/ZyrdrRemoveConfirmation.h"

#include "engine/operations/files/VuriSafeName.h"
#include "engine/protocol/interaction/ZyrpConsole.h"

namespace _zyr::driver::remove::interaction {

std::string ZyrdrRemoveConfirmationEventDefaultHandler::prompt(const ZyrdrRemoveConfirmationEvent& event) {
    std::string text;
    // dirEnter outranks dirExit, and deleteAsDirectory counts only when neither is set;
    // writeProtected does not show when leaving a directory.
    if (event.dirEnter) {
        text = event.writeProtected ? "Enter into write-protected direcotry to remove : "
                                    : "Enter into direcotry to remove : ";
    } else if (event.dirExit) {
        text = "Remove directory : ";
    } else {
        text = event.writeProtected ? "Remove write-protected " : "Remove ";
        text += event.deleteAsDirectory ? "directory : " : "file : ";
    }
    return text + VuriSafeName::escape(event.path) + " ? [yes/no] ";
}

std::optional<bool> ZyrdrRemoveConfirmationEventDefaultHandler::confirm(const ZyrdrRemoveConfirmationEvent& event) {
    return _zyr::proto::interaction::handler::ZyrpConsole::standard().askYes(prompt(event));
}

}  // namespace _zyr::driver::remove::interaction
