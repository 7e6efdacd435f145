#include "engine/tools-api/_spi/ZyrRecordContextImpl.h"

#include <strings.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/runtime/ZyrException.h"
#include "engine/runtime/logging/ZyrLog.h"
#include "engine/runtime/ZyruUniqueFileGenerator.h"
#include "engine/tools-api/_spi/ZyrSpiUtility.h"
#include "sefo/io/SefoIOException.h"

namespace zyr::_spi {

namespace {

constexpr int IDENTIFIER_ATTEMPTS = 10;
constexpr auto IDENTIFIER_RETRY = std::chrono::milliseconds(16);

std::string multiRunIdentifier(const std::string& directory) {
    for (int attempt = 0; attempt < IDENTIFIER_ATTEMPTS; ++attempt) {
        std::string name = _zyr::util::ZyruUniqueFileGenerator::generate(directory, "zyr.mr.", "",
                                                                         "multi-running recording context", true);
        if (!name.empty()) return name;
        // The names tried were taken: another process making its files here
        // may let one go a moment later, and tells no one.
        std::this_thread::sleep_for(IDENTIFIER_RETRY);
    }
    _SEFOLogUnexpected(ZyrRecordContextImpl::CLAZZ_, 0, __LINE__, "Internal error.");
    throw _zyr::_rt::ZyrException(ZyrRecordContextImpl::CLAZZ_, __LINE__,
                                  "Locking for recording on multi-running was failed. You could not create a lock "
                                  "file after tries in 10 times (at=" +
                                      directory + ").");
}

}  // namespace

void ZyrOutputLogRelease::operator()(SEFOLogHandler* handler) const {
    ZYRLogHandlerRelease(handler);
}

ZyrRecordContextImpl* ZyrRecordContextImpl::createInstance(bool multiRun, const std::string& recordDirectory,
                                                           const std::string& outputSwitch,
                                                           const std::string& recordPath, bool statApplication,
                                                           bool statTransport, uint32_t amountOfCache,
                                                           bool outputLogging, const std::string& outputLoggingPath) {
    std::unique_ptr<ZyrRecordContextImpl> context(new ZyrRecordContextImpl());
    context->_multiRun = multiRun;
    context->_recordPath = recordPath;
    context->_statApplication = statApplication;
    context->_statTransport = statTransport;
    context->_amountOfCache = amountOfCache;
    context->_outputLogging = outputLogging;
    context->_outputLoggingPath = outputLoggingPath;
    if (multiRun) {
        context->_identifier = multiRunIdentifier(recordDirectory);
        context->_outputSwitch = outputSwitch;
        context->_recordPath = recordDirectory;
        if (strcasecmp(outputSwitch.c_str(), "FULL") == 0) {
            context->_statApplication = context->_statTransport = true;
            context->_outputLogging = false;
        } else if (!outputSwitch.empty() && strcasecmp(outputSwitch.c_str(), "THRU") != 0) {
            context->_statApplication = outputSwitch.find('A') != std::string::npos;
            context->_statTransport = outputSwitch.find('T') != std::string::npos;
            context->_outputLogging = outputSwitch.find('R') == std::string::npos;
        }
    }
    return context.release();
}

ZyrRecordContextImpl* ZyrRecordContextImpl::createInstanceSingleRun(const std::string& recordPath, bool statApplication,
                                                                    bool statTransport, uint32_t amountOfCache,
                                                                    bool outputLogging,
                                                                    const std::string& outputLoggingPath) {
    return createInstance(false, "", "", recordPath, statApplication, statTransport, amountOfCache, outputLogging,
                          outputLoggingPath);
}

std::string ZyrRecordContextImpl::outputPath() const {
    if (_outputLogging) return _outputLoggingPath;
    if (!_multiRun) return std::string();
    const std::string name = _identifier + ".out";
    if (_recordPath.empty()) return name;
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::absolute(_recordPath, error);
    if (error || (std::filesystem::create_directories(directory, error), error)) {
        throw sefo::io::SefoIOException(CLAZZ_, __LINE__,
                                        "Creating a parent directory for multi-running recording context was failed.");
    }
    return (directory / name).string();
}

ZyrOutputLog ZyrRecordContextImpl::createOutputLog() const {
    const std::string path = outputPath();
    if (path.empty()) return nullptr;
    ZyrOutputLog output(ZYRLogHandlerCreate(path.c_str(), nullptr, false, false, false));
    if (!output) throw sefo::io::SefoIOException(CLAZZ_, __LINE__, "Opening the output log was failed.");
    return output;
}

void ZyrRecordContextImpl::setupRecordContext(_zyr::node::ZyrnInitiatorProperties& properties,
                                              SEFOLogHandler* output) const {
    properties.setMultiRun(_multiRun);
    properties.setMultiRunIdentifier(_identifier);
    properties.setStatisticsLogPath(_recordPath);
    properties.setStatisticsLogApplication(_statApplication);
    properties.setStatisticsLogTransport(_statTransport);
    properties.setStatisticsLogTransportAmountOfCache(_amountOfCache);
    properties.setOutputLogging(_outputLogging);
    properties.setOutputLogHandler(output);
    if (_multiRun) {
        const std::string letters =
            std::string(_statApplication ? "A" : "") + (_statTransport ? "T" : "") + (_outputLogging ? "" : "R");
        _SEFOLog(CLAZZ_, 0, __LINE__, "Recording on multi-running is configured (ID=%s, dir=%s, out=%s).",
                 _identifier.c_str(), _recordPath.c_str(), letters.c_str());
    }
}

void ZyrRecordContextImpl::recordOnFinished(SEFOLogHandler* output, uint16_t reason, uint8_t exitCode) {
    _SEFOOLog(output, CLAZZ_, 0, __LINE__, "EXIT %u REASON %04X", static_cast<unsigned>(exitCode),
              static_cast<unsigned>(reason));
}

}  // namespace zyr::_spi
