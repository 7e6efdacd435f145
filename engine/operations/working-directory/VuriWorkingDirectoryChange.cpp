#include "engine/operations/working-directory/VuriWorkingDirectoryChange.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriOperationPaths.h"
#include "engine/operations/working-directory/VuriWorkingDirectoryWire.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "sefo/io/SefoFile.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::driver::cwd {

using R = _zyr::proto::msg::ZyrpReasonCodes;

namespace {

VuriWorkingDirectoryChange::Outcome refused(uint16_t reason) {
    VuriWorkingDirectoryChange::Outcome outcome;
    outcome.reason = reason;
    return outcome;
}

bool isAbsoluteHome(const std::string& home) {
    return !home.empty() && home[0] == '/';
}

// Where the requested text leads before it is resolved; false with the
// reason when it leads nowhere.
bool target(const std::string& requested, const std::string& work, const std::string& home, std::string& path,
            uint16_t& reason) {
    reason = R::REASON_FILE_NOT_FOUND;
    if (requested == "../") {
        if (work.empty()) return false;
        path = VuriOperationPaths::parent(work);
        return true;
    }
    if (requested.empty() || requested == "~" || requested == "~/") {
        if (!isAbsoluteHome(home)) return false;
        path = home;
        return true;
    }
    if (requested.compare(0, 2, "~/") == 0) {
        if (!isAbsoluteHome(home)) return false;
        path = home + requested.substr(1);
        return true;
    }
    try {
        // "~name" is that user's home; anything relative is below work.
        path = VuriOperationPaths::absolute(requested, home, work);
    } catch (const _zyr::driver::VuriException&) {
        return false;
    }
    return !path.empty() && path[0] == '/';
}

// Why the directory cannot be entered, or 0.
uint16_t enterable(const std::string& directory) {
    struct stat st {};
    if (::stat(directory.c_str(), &st) != 0)
        return errno == EACCES ? R::REASON_FILE_ACCESS_DENIED : R::REASON_FILE_NOT_FOUND;
    if (!S_ISDIR(st.st_mode)) return R::REASON_NOT_DIR;
    // The identity the process acts with must be let through it.
    if (::faccessat(AT_FDCWD, directory.c_str(), X_OK, AT_EACCESS) != 0) return R::REASON_FILE_ACCESS_DENIED;
    return 0;
}

}  // namespace

std::string VuriWorkingDirectoryChange::normalized(const std::string& path) {
    if (path.empty() || path[0] != '/') return sefo::io::SefoFile::lexicallyNormal(path);
    // Component by component: "." goes, ".." takes the one before it away
    // (at the root it stays the root), empty components go.
    std::vector<std::string> components;
    size_t at = 0;
    while (at < path.size()) {
        const size_t slash = path.find('/', at);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        const std::string component = path.substr(at, end - at);
        if (component == "..") {
            if (!components.empty()) components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        at = end + 1;
    }
    std::string normal;
    for (const std::string& component : components) normal += "/" + component;
    return normal.empty() ? "/" : normal;
}

VuriWorkingDirectoryChange::Outcome VuriWorkingDirectoryChange::resolve(const std::string& requested,
                                                                        const std::string& workingDirectory,
                                                                        const std::string& home, bool physical,
                                                                        const Acquire& acquire) {
    // A NUL would end the path the system sees before the one checked.
    if (requested.find('\0') != std::string::npos) return refused(R::REASON_FILE_NOT_FOUND);
    if (requested == "./") {
        Outcome same;
        same.directory = workingDirectory;
        return same;
    }
    std::string path;
    uint16_t reason = 0;
    if (!target(requested, workingDirectory, home, path, reason)) return refused(reason);

    std::string next;
    if (physical) {
        // Every component as the file system has it: a path that does not
        // resolve to its end leads nowhere physically.
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr)
            return refused(errno == EACCES ? R::REASON_FILE_ACCESS_DENIED : R::REASON_FILE_NOT_FOUND);
        next = resolved;
    } else {
        next = normalized(path);
    }
    if (next.empty() || next[0] != '/') return refused(R::REASON_FILE_NOT_FOUND);

    // The roots first: nothing is told of a path outside them.
    const uint16_t enter = enterable(next);
    uint32_t rejection = VuriDocumentRoot::DOC_RJT_NONE_;
    bool granted = false;
    try {
        granted = acquire(next, rejection);
    } catch (const sefo::_rt::SefoException&) {
        // A path the roots cannot follow to its end.
        return refused(enter != 0 ? enter : R::REASON_FILE_ACCESS_DENIED);
    }
    if (!granted)
        return refused(rejection == VuriDocumentRoot::DOC_RJT_ACCESS_DENIED_ ? R::REASON_FILE_ACCESS_DENIED
                                                                             : R::REASON_FILE_OUT_OF_DOC_ROOT);
    if (enter != 0) return refused(enter);
    Outcome outcome;
    outcome.directory = next;
    outcome.changed = true;
    return outcome;
}

}  // namespace _zyr::driver::cwd
