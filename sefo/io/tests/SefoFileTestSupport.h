#pragma once
// Helpers of the file-object tests: running a check as an unprivileged user
// in a forked child, and collecting the lines the logging library writes.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "sefo/_std/log.h"

namespace sefofiletest {

constexpr uid_t NOBODY = 65534;

// Runs body in a forked child that has dropped to the user and group 65534
// and answers the child's exit code (body's result); 200 and up mean the
// child could not be set up or ended abnormally.
template <typename Body>
int runAsNobody(Body body) {
    const pid_t pid = fork();
    if (pid < 0) return 200;
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setresgid(NOBODY, NOBODY, NOBODY) != 0 ||
            setresuid(NOBODY, NOBODY, NOBODY) != 0)
            _exit(201);
        int result = 202;
        try {
            result = body();
        } catch (...) {
            result = 203;
        }
        _exit(result);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return 204;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 205;
}

// Runs body in a forked child (for process-wide state such as the extra
// umask values) and answers its exit code.
template <typename Body>
int runInChild(Body body) {
    const pid_t pid = fork();
    if (pid < 0) return 200;
    if (pid == 0) {
        int result = 202;
        try {
            result = body();
        } catch (...) {
            result = 203;
        }
        _exit(result);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return 204;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 205;
}

// Installs a writer table that records every INFO and DEBUG line while the
// object lives; standard output and the earlier threshold return afterwards.
class LogCapture {
public:
    LogCapture() : _savedLevel(SEFOLogGetLevel()) {
        _current = this;
        static const SEFOLogging table = {&ignore, &ignore, &debug, &info, &ignore, &ignore, &ignore, &ignore, &ignore};
        SEFOLogSetCallbackLogging(&table);
        SEFOLogSetLevel(2);
    }
    ~LogCapture() {
        SEFOLogSetCallbackLogging(nullptr);
        SEFOLogSetLevel(_savedLevel);
        _current = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> infos;
    std::vector<std::string> debugs;

    bool hasInfoStartingWith(const std::string& prefix) const {
        for (const auto& line : infos)
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }
    bool hasDebug(const std::string& text) const {
        for (const auto& line : debugs)
            if (line == text) return true;
        return false;
    }

private:
    uint8_t _savedLevel;
    static void ignore(const char*, uint64_t, int32_t, const char*, bool) {}
    static void info(const char*, uint64_t, int32_t, const char* text, bool) {
        if (_current) _current->infos.emplace_back(text);
    }
    static void debug(const char*, uint64_t, int32_t, const char* text, bool) {
        if (_current) _current->debugs.emplace_back(text);
    }
    static inline LogCapture* _current = nullptr;
};

}  // namespace sefofiletest
