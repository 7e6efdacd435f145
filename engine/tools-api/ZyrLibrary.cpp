#include "engine/tools-api/ZyrLibrary.h"

#include <strings.h>

#include <memory>

#include "engine/assembly/ZyrEngine.h"
#include "engine/runtime/logging/ZyrLog.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/ZyrUtility.h"
#include "engine/tools-api/ZyrLogRollingConfiguration.h"
#include "engine/tools-api/ZyrRecordContext.h"
#include "engine/tools-api/_mod/ZyrLibraryManager.h"
#include "engine/tools-api/_spi/ZyrRecordContextImpl.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"

namespace zyr {

std::mutex ZyrLibrary::MUTEX_;
bool ZyrLibrary::INITIALIZED_ = false;
int32_t ZyrLibrary::START_UP_COUNT_ = 0;
bool ZyrLibrary::STARTED_ = false;

namespace {
constexpr int32_t ROLL_NONE = 0;
constexpr int32_t ROLL_BY_SIZE = 1;
constexpr int32_t ROLL_BY_DATE = 2;
}  // namespace

void ZyrLibrary::queryVersion(uint8_t& major, uint8_t& minor, uint8_t& revision, uint8_t& build) {
    major = 1;
    minor = 5;
    revision = 5;
    build = 28;
}

void ZyrLibrary::_checkInitialized() {
    if (!INITIALIZED_)
        throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "ZYR library is not initialized yet.");
}

void ZyrLibrary::init() {
    std::lock_guard<std::mutex> hold(MUTEX_);
    if (INITIALIZED_) return;
    _zyr::_rt::ZyrSystem::initHostEncoding();
    INITIALIZED_ = true;
}

void ZyrLibrary::queryHostEncoding(std::string& out) {
    std::lock_guard<std::mutex> hold(MUTEX_);
    _checkInitialized();
    _zyr::_rt::ZyrSystem::queryHostEncoding(out);
}

void ZyrLibrary::setHostEncoding(const std::string& codePage) {
    std::lock_guard<std::mutex> hold(MUTEX_);
    _checkInitialized();
    _zyr::_rt::ZyrSystem::setHostEncoding(codePage);
}

void ZyrLibrary::startUp(uint32_t processors1, uint32_t processors2, bool kelvVerbose, bool, bool, const std::string&) {
    std::lock_guard<std::mutex> hold(MUTEX_);
    _checkInitialized();
    if (START_UP_COUNT_ == 0) {
        _mod::ZyrLibraryManager::s_startUp();
        _zyr::engine::installEngineServices();
        if (!_zyr::_rt::ZyrUtility::startupLibraries()) {
            throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__,
                                              "Starting up standard libraries like OpenSSL, Winsock2 or else was "
                                              "failed.");
        }
        _zyr::_rt::ZyrSystem::init();
        _zyr::_rt::ZyrSystem::setup(processors1, processors2, kelvVerbose);
        STARTED_ = true;
    }
    ++START_UP_COUNT_;
}

bool ZyrLibrary::cleanUp() {
    std::lock_guard<std::mutex> hold(MUTEX_);
    _checkInitialized();
    --START_UP_COUNT_;
    if (START_UP_COUNT_ != 0 || !STARTED_) return false;
    // The terminals go before the engine they run on.
    _mod::ZyrLibraryManager::s_cleanUp();
    _zyr::_rt::ZyrSystem::teardown();
    _zyr::_rt::ZyrUtility::cleanupLibraries();
    STARTED_ = false;
    return true;
}

void ZyrLibrary::abortTransactions(uint16_t reason) {
    std::lock_guard<std::mutex> hold(MUTEX_);
    if (!INITIALIZED_ || START_UP_COUNT_ == 0 || !STARTED_) return;
    _mod::ZyrLibraryManager::s_abort(reason);
}

void ZyrLibrary::configureApplicationLogging(const std::string& path, int level,
                                             const ZyrLogRollingConfiguration* rolling, bool investigation,
                                             const ZyrRecordContext* recordContext, bool multiRunLog,
                                             bool multiRunAlways) {
    std::string chosen = path;
    if (recordContext != nullptr && recordContext->isMultiRun() && ((multiRunLog && !path.empty()) || multiRunAlways)) {
        const std::string name = recordContext->getMultiRunIdentifier() + ".log";
        const std::string& directory = recordContext->getRecordPath();
        chosen = directory.empty() ? "./" + name : directory + "/" + name;
        _SEFOLog(CLAZZ_, 0, __LINE__, "Logging on multi-running is configured (ID=%s, dir=%s, path=%s).",
                 recordContext->getMultiRunIdentifier().c_str(), directory.c_str(), chosen.c_str());
    }
    ZYRLogSetLevel(level);
    ZYRLogSetVerboseLevel(level);
    ZYRLogDisableStdout();
    ZYRLogDisableVerbose();
    SEFOLogRollingConf conf{};
    bool loaded = false;
    if (rolling != nullptr) {
        const int32_t kind =
            rolling->isInFileSize() ? ROLL_BY_SIZE : (rolling->isInDatePattern() ? ROLL_BY_DATE : ROLL_NONE);
        loaded = ZYRLogLoadRollingConf(&conf, kind, rolling->getFileSize(), rolling->getFileSizeNumberOfBackups(),
                                       rolling->getDatePattern().c_str());
    }
    ZYRLogSetFileAppender(chosen.empty() ? nullptr : chosen.c_str(), loaded ? &conf : nullptr, false, true, false);
    if (investigation) ZYRLogEnableVerbose();
}

void ZyrLibrary::validateDisableOutputLogging(bool outputLoggingDisabled, const std::string& resumeInfoPath) {
    std::lock_guard<std::mutex> hold(MUTEX_);
    _checkInitialized();
    if (outputLoggingDisabled || resumeInfoPath.empty()) return;
    std::string output;
    std::string resume;
    try {
        output =
            std::unique_ptr<sefo::io::SefoFile>(sefo::io::SefoFile::createInstance(".zyr.out"))->getCanonicalPath();
        resume =
            std::unique_ptr<sefo::io::SefoFile>(sefo::io::SefoFile::createInstance(resumeInfoPath))->getCanonicalPath();
    } catch (const sefo::io::SefoIOException& e) {
        throw sefo::_rt::SefoRuntimeException(
            CLAZZ_, __LINE__, "An I/O exception happened in checking the specified resume info path.", &e);
    }
    if (strcasecmp(output.c_str(), resume.c_str()) == 0) {
        throw sefo::_rt::SefoIllegalArgumentException(
            CLAZZ_, __LINE__,
            "The specified file for resuming and .zyr.out for logging the current session output will be conflicted. "
            "So please rename it like .zyr.in.");
    }
}

void ZyrLibrary::enableOutputLogging() {
    ZYRLogEnableOutput();
}

void ZyrLibrary::disableOutputLogging(const char* path, bool truncate, const char* secondPath) {
    ZYRLogDisableOutput(path, truncate, secondPath);
}

void ZyrLibrary::enableInvestigationLogging() {
    ZYRLogEnableVerbose();
}

void ZyrLibrary::disableInvestigationLogging() {
    ZYRLogDisableVerbose();
}

ZyrRecordContext* ZyrLibrary::acquireRecordContext(bool multiRun, const std::string& recordDirectory,
                                                   const std::string& outputSwitch, const std::string& recordPath,
                                                   bool statApplication, bool statTransport, uint32_t amountOfCache,
                                                   bool outputLogging, const std::string& outputLoggingPath) {
    return _spi::ZyrRecordContextImpl::createInstance(multiRun, recordDirectory, outputSwitch, recordPath,
                                                      statApplication, statTransport, amountOfCache, outputLogging,
                                                      outputLoggingPath);
}

void ZyrLibrary::releaseRecordContext(ZyrRecordContext* context) {
    delete context;
}

}  // namespace zyr
