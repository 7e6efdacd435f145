#pragma once

#include <optional>
#include <string>

namespace _zyr::driver::remove::interaction {

// The question before an entry is removed or a directory entered.
struct ZyrdrRemoveConfirmationEvent {
    std::string path;
    bool deleteAsDirectory = false;
    bool dirEnter = false;
    bool dirExit = false;
    bool writeProtected = false;
};

// Answers the question: yes, no, or none (taken as no).
class ZyrdrRemoveConfirmationEventHandler {
public:
    virtual ~ZyrdrRemoveConfirmationEventHandler() = default;
    virtual std::optional<bool> confirm(const ZyrdrRemoveConfirmationEvent& event) = 0;
};

// Asks on the terminal, e.g. "Remove write-protected file : PATH ? [yes/no] ",
// the path with its control characters escaped; an answer that begins with
// y or Y is yes, anything else (an empty line, the end of input) no. The
// whole answer line is consumed, so its rest never answers the next
// question.
class ZyrdrRemoveConfirmationEventDefaultHandler : public ZyrdrRemoveConfirmationEventHandler {
public:
    std::optional<bool> confirm(const ZyrdrRemoveConfirmationEvent& event) override;
    static std::string prompt(const ZyrdrRemoveConfirmationEvent& event);
};

}  // namespace _zyr::driver::remove::interaction
