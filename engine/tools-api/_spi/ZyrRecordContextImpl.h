#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/tools-api/ZyrRecordContext.h"
#include "sefo/_std/log.h"

namespace _zyr::node {
class ZyrnInitiatorProperties;
}

namespace zyr::_spi {

// Releases an operation's own output log.
struct ZyrOutputLogRelease {
    void operator()(SEFOLogHandler* handler) const;
};
using ZyrOutputLog = std::unique_ptr<SEFOLogHandler, ZyrOutputLogRelease>;

// The record context of the tools API. Every operation set up on it gets an
// output log of its own (outputLogFor), so nothing redirects the output of
// the whole process: output logging on writes to the output-logging path
// (the process's standard output log when it is empty); off, a single run
// records no output, a run of a multi-run series writes to the file named
// by its identifier and ".out" in the record directory.
class ZyrRecordContextImpl : public ZyrRecordContext {
public:
    static constexpr const char* CLAZZ_ = "zyr::_spi::ZyrRecordContextImpl";

    // A multi-run context takes a unique identifier in the record directory
    // (locked by a lock file there) and lets the output switch override the
    // three recording switches: "FULL" turns both statistics on and output
    // logging off, "THRU" or an empty switch keeps them, any other text turns
    // application statistics on for an "A", transport statistics for a "T"
    // and output logging off for an "R".
    static ZyrRecordContextImpl* createInstance(bool multiRun, const std::string& recordDirectory,
                                                const std::string& outputSwitch, const std::string& recordPath,
                                                bool statApplication, bool statTransport, uint32_t amountOfCache,
                                                bool outputLogging, const std::string& outputLoggingPath);
    static ZyrRecordContextImpl* createInstanceSingleRun(const std::string& recordPath, bool statApplication,
                                                         bool statTransport, uint32_t amountOfCache, bool outputLogging,
                                                         const std::string& outputLoggingPath);
    ~ZyrRecordContextImpl() override = default;

    bool isMultiRun() const override { return _multiRun; }
    const std::string& getMultiRunIdentifier() const override { return _identifier; }
    const std::string& getMultiRunOutputSwitch() const override { return _outputSwitch; }
    const std::string& getRecordPath() const override { return _recordPath; }
    bool isStatApplicationOn() const override { return _statApplication; }
    bool isStatTransportOn() const override { return _statTransport; }
    uint32_t getStatTransportAmountOfCache() const override { return _amountOfCache; }
    bool isOutputLoggingOn() const override { return _outputLogging; }
    const std::string& getOutputLoggingPath() const override { return _outputLoggingPath; }

    // The file an operation's output goes to; empty for the process's
    // output log, or for none when a single run records no output.
    std::string outputPath() const;
    // A new output log for one operation, null for the process's output log
    // or none. A file that cannot be opened is SefoIOException.
    ZyrOutputLog createOutputLog() const;
    // The record settings into an operation's node properties, with the
    // operation's own output log, which the caller keeps alive while the
    // properties are in use.
    void setupRecordContext(_zyr::node::ZyrnInitiatorProperties& properties, SEFOLogHandler* output) const;
    // "EXIT %u REASON %04X" to output (the process's output log for null);
    // a failure is logged, never thrown.
    static void recordOnFinished(SEFOLogHandler* output, uint16_t reason, uint8_t exitCode);

private:
    ZyrRecordContextImpl() = default;

    bool _multiRun = false;
    std::string _identifier;
    std::string _outputSwitch;
    std::string _recordPath;
    bool _statApplication = false;
    bool _statTransport = false;
    uint32_t _amountOfCache = 0;
    bool _outputLogging = false;
    std::string _outputLoggingPath;
};

}  // namespace zyr::_spi
