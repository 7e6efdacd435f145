#pragma once

#include <string>

#include "engine/protocol/interaction/ZyrpConsole.h"
#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventHandler.h"

namespace _zyr::driver::transfer::interaction {

// Asks on the console: "Overwrite a file of <path> ? : [yes/no] " on the
// controlling terminal (standard output without one), one line read from
// standard input while the progress animation is suspended. An answer that
// begins with "y" or "Y" overwrites; anything else, an empty line and the
// end of input do not. The whole line is the answer: the rest of a line
// longer than the 99 characters kept is dropped, never the next answer. The
// answer never holds for the following files.
class ZyrdtOverwriteConfirmationEventDefaultHandler : public ZyrdtOverwriteConfirmationEventHandler {
public:
    // The process's instance, used when no other handler is installed.
    static ZyrdtOverwriteConfirmationEventDefaultHandler& instance();

    explicit ZyrdtOverwriteConfirmationEventDefaultHandler(
        proto::interaction::handler::ZyrpConsole& console = proto::interaction::handler::ZyrpConsole::standard())
        : _console(&console) {}
    ~ZyrdtOverwriteConfirmationEventDefaultHandler() override = default;

    // The prompt for a path, its control characters escaped.
    static std::string makePrompt(const std::string& path);

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const ZyrdtOverwriteConfirmationEvent& event) override;

private:
    proto::interaction::handler::ZyrpConsole* _console;
};

}  // namespace _zyr::driver::transfer::interaction
