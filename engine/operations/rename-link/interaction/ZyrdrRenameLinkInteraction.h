#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/operations/rename-link/VuriRenameLinkKind.h"

struct SEFOLogHandler;

namespace _zyr::driver::renamelink::responder {

// The question before an existing target is replaced.
struct ZyrdrRenameLinkConfirmationEvent {
    VuriRenameLinkKind kind = VuriRenameLinkKind::RENAME;
    std::string destinationPath;
    std::string sourcePath;
    bool asDirectory = false;
    bool destinationAsDirectory = false;
    bool targetExists = false;
};

// Answers the question: yes, no, or none (taken as no).
class ZyrdrRenameLinkConfirmationHandler {
public:
    virtual ~ZyrdrRenameLinkConfirmationHandler() = default;
    virtual std::optional<bool> confirm(const ZyrdrRenameLinkConfirmationEvent& event) = 0;
};

// Asks on the terminal: "Overwrite file : TARGET ? [yes/no] " (link
// "Replace file as link : ..."); a line that begins with y or Y is yes.
// The whole answer line is consumed, so its rest never answers the next
// question. No answer when the target does not exist.
class ZyrdrRenameLinkConsoleConfirmation : public ZyrdrRenameLinkConfirmationHandler {
public:
    std::optional<bool> confirm(const ZyrdrRenameLinkConfirmationEvent& event) override;
    static std::string prompt(const ZyrdrRenameLinkConfirmationEvent& event);
};

// The result line of each finished file.
class ZyrdrRenameLinkOutputListener {
public:
    virtual ~ZyrdrRenameLinkOutputListener() = default;
    virtual void onFile(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                        const std::string& path) = 0;
};

// Writes "%s %04X FM %08X %s" (link "FL") to the output log, the path with
// its control characters escaped.
class ZyrdrRenameLinkOutputLog : public ZyrdrRenameLinkOutputListener {
public:
    ZyrdrRenameLinkOutputLog(VuriRenameLinkKind kind, SEFOLogHandler* handler) : _kind(kind), _handler(handler) {}
    void onFile(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                const std::string& path) override;
    static std::string line(VuriRenameLinkKind kind, const std::string& status, uint16_t reason, uint32_t sequence,
                            const std::string& path);

private:
    VuriRenameLinkKind _kind;
    SEFOLogHandler* _handler;
};

}  // namespace _zyr::driver::renamelink::responder
