#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace zyr {

class ZyrLogRollingConfiguration;
class ZyrRecordContext;

// The tools API's process-wide entry. A program calls init once, then
// startUp before it creates a terminal or a command and the matching cleanUp at the end;
// start-ups are counted, and only the first sets the engine up and only the
// last tears it down (aborting every command and terminal still alive).
class ZyrLibrary {
public:
    static constexpr const char* CLAZZ_ = "zyr::ZyrLibrary";

    // 1.5.5.28; needs no init.
    static void queryVersion(uint8_t& major, uint8_t& minor, uint8_t& revision, uint8_t& build);
    // The host character encoding; later calls do nothing.
    static void init();
    // Before init, these three are SefoIllegalStateException.
    static void queryHostEncoding(std::string& out);
    static void setHostEncoding(const std::string& codePage);
    // The two processor counts go to the affinity manager; kelvVerbose
    // switches the Kelv transport's verbose log on; the last three are
    // accepted and not used.
    static void startUp(uint32_t processors1, uint32_t processors2, bool kelvVerbose, bool reserved1, bool reserved2,
                        const std::string& reserved3);
    // True for the clean-up that tore the library down.
    static bool cleanUp();
    // Tells every live command and terminal to abort; nothing while the library is not
    // started.
    static void abortTransactions(uint16_t reason);
    // The application log: path (empty: the standard back end), level,
    // rolling (may be null), investigation (verbose) logging. With a
    // multi-run record context and multiRunLog (or multiRunAlways with a
    // non-empty path) the log goes to the run's own file, its identifier
    // with ".log" in the record directory.
    static void configureApplicationLogging(const std::string& path, int level,
                                            const ZyrLogRollingConfiguration* rolling, bool investigation,
                                            const ZyrRecordContext* recordContext, bool multiRunLog,
                                            bool multiRunAlways);
    // Before init SefoIllegalStateException. With output logging not
    // disabled, a resume path that is ".zyr.out" of the working directory
    // (compared canonically, without regard to case) is
    // SefoIllegalArgumentException: the session's output would overwrite
    // the records it resumes from.
    static void validateDisableOutputLogging(bool outputLoggingDisabled, const std::string& resumeInfoPath);
    // The session output back to standard output, or to files.
    static void enableOutputLogging();
    static void disableOutputLogging(const char* path, bool truncate, const char* secondPath);
    static void enableInvestigationLogging();
    static void disableInvestigationLogging();
    // A new record context owned by the caller (see ZyrRecordContext).
    static ZyrRecordContext* acquireRecordContext(bool multiRun, const std::string& recordDirectory,
                                                  const std::string& outputSwitch, const std::string& recordPath,
                                                  bool statApplication, bool statTransport, uint32_t amountOfCache,
                                                  bool outputLogging, const std::string& outputLoggingPath);
    static void releaseRecordContext(ZyrRecordContext* context);

private:
    static void _checkInitialized();

    static std::mutex MUTEX_;
    static bool INITIALIZED_;
    static int32_t START_UP_COUNT_;
    static bool STARTED_;
};

}  // namespace zyr
