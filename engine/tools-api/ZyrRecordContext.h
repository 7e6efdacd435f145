#pragma once

#include <cstdint>
#include <string>

namespace zyr {

// Where the runs of a terminal and of its operations record their
// statistics and output lines: a single run, or one run of a multi-run
// series with its own identifier in a shared record directory. Made by the
// library (ZyrLibrary::acquireRecordContext) and handed to a terminal.
class ZyrRecordContext {
public:
    virtual ~ZyrRecordContext() = default;

    virtual bool isMultiRun() const = 0;
    virtual const std::string& getMultiRunIdentifier() const = 0;
    virtual const std::string& getMultiRunOutputSwitch() const = 0;
    virtual const std::string& getRecordPath() const = 0;
    virtual bool isStatApplicationOn() const = 0;
    virtual bool isStatTransportOn() const = 0;
    virtual uint32_t getStatTransportAmountOfCache() const = 0;
    virtual bool isOutputLoggingOn() const = 0;
    virtual const std::string& getOutputLoggingPath() const = 0;
};

}  // namespace zyr
