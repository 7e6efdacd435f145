// Where the local socket lies: its folder, its path, and the words for a
// user when a folder or path is refused.
#include <dirent.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "zyrtpipc/_impl/trace.h"
#include "zyrtpipc/local_socket.h"

namespace {

const char kFolderTag[] = "zyrtpipc/_posix/folder";
const char kSocketName[] = "/.zyrtp.";
const char kMadeFolderTemplate[] = "/var/tmp/.zyrtp-XXXXXX";
const char kMadeFolderParent[] = "/var/tmp";
const char kMadeFolderPrefix[] = ".zyrtp-";
// How long a folder just made may stay empty before its engine's socket.
constexpr time_t kEmptyFolderPatienceSeconds = 60;
// The longest process id Linux hands out (4194304) has seven digits.
constexpr size_t kLongestPidDigits = 7;
constexpr size_t kAddressCapacity = sizeof(sockaddr_un::sun_path);
// The longest folder in which any process's socket address fits.
constexpr size_t kLongestFolder = kAddressCapacity - 1 - (sizeof(kSocketName) - 1) - kLongestPidDigits;

// A directory (not a link) that this user owns and nobody else may write or
// enter.
bool isPrivateFolder(const struct stat& status) {
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// 0 when path is such a folder; EACCES (ENOTDIR when it is no directory)
// otherwise.
int privateFolder(const char* path) {
    struct stat status {};
    if (::lstat(path, &status) != 0) return ZYRTPIPC_LAST_ERROR(kFolderTag);
    if (!S_ISDIR(status.st_mode)) return ZYRTPIPC_SET_LAST_ERROR(kFolderTag, ENOTDIR);
    if (!isPrivateFolder(status)) return ZYRTPIPC_SET_LAST_ERROR(kFolderTag, EACCES);
    return 0;
}

// Whether the runtime folder serves: this user's private one, with room in
// a socket address for the name of any process's socket.
bool runtimeFolderServes(const char* runtime) {
    struct stat status {};
    return runtime != nullptr && runtime[0] == '/' && std::strlen(runtime) <= kLongestFolder &&
           ::lstat(runtime, &status) == 0 && isPrivateFolder(status);
}

int copyText(const char* text, char* buffer, size_t capacity) {
    const int size = std::snprintf(buffer, capacity, "%s", text);
    if (size < 0 || static_cast<size_t>(size) >= capacity) return ZYRTPIPC_SET_LAST_ERROR(kFolderTag, ENAMETOOLONG);
    return 0;
}

// "1000 (alice)", or the bare number when the user database has no name.
std::string userText(uid_t uid) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::string text = std::to_string(uid);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        text += std::string(" (") + found->pw_name + ")";
    }
    return text;
}

const char* kindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a link";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    return "a file";
}

// The process a socket name ".zyrtp.<pid>" is for, or 0 when it is none.
pid_t socketProcess(const char* name) {
    const size_t prefix = std::strlen(kSocketName + 1);
    if (std::strncmp(name, kSocketName + 1, prefix) != 0 || name[prefix] == '\0') return 0;
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(name + prefix, &end, 10);
    if (errno != 0 || *end != '\0' || pid <= 0 || pid > 4194304) return 0;
    return static_cast<pid_t>(pid);
}

// Whether a made folder is left: only sockets of ended processes, or
// empty past the patience. Its sockets' paths are collected for removal.
bool isLeftFolder(const std::string& folder, const struct stat& status, std::vector<std::string>& sockets) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    bool left = true;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        const pid_t pid = socketProcess(entry->d_name);
        const std::string path = folder + "/" + entry->d_name;
        struct stat node {};
        if (pid == 0 || ::lstat(path.c_str(), &node) != 0 || !S_ISSOCK(node.st_mode) || node.st_uid != ::geteuid() ||
            ::kill(pid, 0) == 0 || errno != ESRCH) {
            left = false;
            break;
        }
        sockets.push_back(path);
    }
    ::closedir(dir);
    if (left && sockets.empty()) left = std::time(nullptr) - status.st_mtime > kEmptyFolderPatienceSeconds;
    return left;
}

}  // namespace

extern "C" {

int ZYRTPIPC_RemoveLeftLocalSocketFolders(void) {
    DIR* parent = ::opendir(kMadeFolderParent);
    if (parent == nullptr) return 0;
    std::vector<std::string> folders;
    while (const dirent* entry = ::readdir(parent)) {
        if (std::strncmp(entry->d_name, kMadeFolderPrefix, sizeof(kMadeFolderPrefix) - 1) == 0) {
            folders.push_back(std::string(kMadeFolderParent) + "/" + entry->d_name);
        }
    }
    ::closedir(parent);
    int removed = 0;
    for (const std::string& folder : folders) {
        struct stat status {};
        if (::lstat(folder.c_str(), &status) != 0 || !isPrivateFolder(status)) continue;
        std::vector<std::string> sockets;
        if (!isLeftFolder(folder, status, sockets)) continue;
        for (const std::string& socket : sockets) ZYRTPIPC_UnlinkLocalSocket(socket.c_str());
        if (::rmdir(folder.c_str()) == 0) ++removed;
    }
    return removed;
}

int ZYRTPIPC_GetLocalSocketFolder(char* folder, size_t capacity, int* made) {
    if (folder == nullptr || capacity == 0 || made == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kFolderTag, EINVAL);
    *made = 0;
    folder[0] = '\0';
    const char* handed = std::getenv(ZYRTPIPC_SOCKET_FOLDER_VARIABLE);
    if (handed != nullptr && handed[0] != '\0') {
        if (copyText(handed, folder, capacity) != 0) return -1;
        return privateFolder(folder);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeFolderServes(runtime)) return copyText(runtime, folder, capacity);
    // A name nobody can take first: mkdtemp draws it and makes the folder
    // 0700, or fails.
    if (copyText(kMadeFolderTemplate, folder, capacity) != 0) return -1;
    if (::mkdtemp(folder) == nullptr) {
        const int error = errno;
        copyText(kMadeFolderTemplate, folder, capacity);
        errno = error;
        return ZYRTPIPC_LAST_ERROR(kFolderTag);
    }
    *made = 1;
    return 0;
}

int ZYRTPIPC_GetLocalSocketPath(const char* folder, pid_t pid, char* buffer, size_t capacity) {
    if (folder == nullptr || buffer == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kFolderTag, EINVAL);
    const int size = std::snprintf(buffer, capacity, "%s%s%d", folder, kSocketName, static_cast<int>(pid));
    if (size < 0 || static_cast<size_t>(size) >= capacity || static_cast<size_t>(size) >= kAddressCapacity) {
        return ZYRTPIPC_SET_LAST_ERROR(kFolderTag, ENAMETOOLONG);
    }
    return 0;
}

void ZYRTPIPC_DescribeLocalSocketRefusal(const char* path, int error, char* text, size_t capacity) {
    if (text == nullptr || capacity == 0) return;
    const char* shown = path != nullptr ? path : "";
    const std::string self = userText(::geteuid());
    char advice[256];
    std::snprintf(advice, sizeof(advice),
                  "Use a folder that this user owns and no other user may enter (mode 0700), its path at most %zu "
                  "characters, named in XDG_RUNTIME_DIR or " ZYRTPIPC_SOCKET_FOLDER_VARIABLE
                  ", or have what is at that path removed.",
                  kLongestFolder);
    struct stat status {};
    if (shown[0] == '\0' || ::lstat(shown, &status) != 0) {
        std::snprintf(text, capacity, "The path %s cannot serve this user %s: %s. %s", shown, self.c_str(),
                      std::strerror(error), advice);
        return;
    }
    std::snprintf(text, capacity, "The path %s (%s, mode %04o, owner %s) cannot serve this user %s: %s. %s", shown,
                  kindOf(status.st_mode), static_cast<unsigned>(status.st_mode & 07777),
                  userText(status.st_uid).c_str(), self.c_str(), std::strerror(error), advice);
}

}  // extern "C"
