/*
 * Deletes old per-process engine logs from the base folder. The filter narrows the directory
 * listing to names with the log prefix, and the cleanup then removes entries that are old enough
 * and do not belong to a live process.
 */
#include <signal.h>
#include <strings.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "_zyr/_pi/terminal/zyr_terminal_proxy/zyr_terminal_proxy.h"
#include "_zyr/_pi/terminal/zyr_terminal_proxy/zyrtp_log.h"
#include "sefo/io/SefoFile.h"

namespace {

const char PREFIX[] = "zyr_terminal_proxy.";
const char GENERAL_LOG[] = "zyr_terminal_proxy.log";

// Whether name is the per-process log of an engine that is still running.
bool ofRunningEngine(const std::string& name) {
    const std::string prefix = PREFIX;
    if (name.size() <= prefix.size() + 4 || name.compare(name.size() - 4, 4, ".log") != 0) return false;
    // "zyr_terminal_proxy.4711.log" has 27 characters; less the prefix's 19 and the suffix's 4,
    // that leaves "4711".
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    // At most nine digits, so atoi cannot overflow an int.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return false;
    const pid_t pid = static_cast<pid_t>(std::atoi(digits.c_str()));
    // Signal 0 only probes for the process; EPERM means it exists but belongs to another user.
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

}  // namespace

bool ZTPCFilenameFilter::accept(const sefo::io::SefoFile&, const std::string& name) {
    if (::strcasecmp(name.c_str(), GENERAL_LOG) == 0) return false;
    return name.rfind(PREFIX, 0) == 0;
}

void _cleanup_old_logs(int32_t keepSeconds) {
    if (keepSeconds < 0) return;
    const int64_t now = static_cast<int64_t>(::time(nullptr));
    std::unique_ptr<sefo::io::SefoFile> base(sefo::io::SefoFile::createInstance(_setup_get_base_dir()));
    if (!base->exists() || base->isSymlink() || !base->isDirectory()) return;
    ZTPCFilenameFilter filter;
    base->resetDirectoryIterator(&filter);
    while (base->hasNext()) {
        std::unique_ptr<sefo::io::SefoFile> entry(base->createNext());
        if (!entry) continue;
        const int64_t modified = entry->lastModified() / 1000;
        // A file dated in the future gives a negative age and is kept.
        if (now - modified < keepSeconds || ofRunningEngine(entry->getName())) continue;
        ZYRTP_GLOG("cleanup log : %s, lastModified=%lld, current=%lld, diff=%lld", entry->getPath().c_str(),
                   static_cast<long long>(modified), static_cast<long long>(now),
                   static_cast<long long>(now - modified));
        entry->_delete();
    }
}
