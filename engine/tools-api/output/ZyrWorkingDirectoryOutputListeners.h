#pragma once
// The results of a raw listing and of a printing of the working directory,
// in place of their standard output. A listener returns quickly and does
// not throw; every operation but the line and the directory has an empty
// default.
#include <cstdint>
#include <string>

namespace zyr::output {

// The listing's text, line by line, in the order the peer sent it.
class ZyrListRawOutputListener {
public:
    virtual ~ZyrListRawOutputListener() = default;

    virtual void onStarted() {}
    // index, host, port, path
    virtual void onFileDetermined(uint32_t, const std::string&, uint16_t, const std::string&) {}
    // One line without its line break; true when a line break ended it.
    virtual void onLineTextNotified(const std::string& line, bool includeLineBreak) = 0;
    virtual void onEndOfLines() {}
    // The remote listing ended with this status.
    virtual void onExitNotified(uint16_t) {}
    // The remote listing ended without a status.
    virtual void onExitNotified() {}
};

class ZyrPrintWorkingDirectoryOutputListener {
public:
    virtual ~ZyrPrintWorkingDirectoryOutputListener() = default;

    virtual void onWorkingDirectoryNotified(const std::string& directory) = 0;
};

}  // namespace zyr::output
