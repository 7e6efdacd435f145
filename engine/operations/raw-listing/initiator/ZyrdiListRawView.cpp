#include "engine/operations/raw-listing/initiator/ZyrdiListRawView.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>

#include "sefo/_std/log.h"
#include "sefo/io/SefoFile.h"

namespace _zyr::driver::listraw::initiator {

namespace {

// As the kernel follows links: more in one path is a loop.
constexpr int MAX_LINKS = 40;
// The top-level names through which the loader and the libraries are
// reached: links into /usr, or folders of their own.
constexpr const char* SYSTEM_TOP[] = {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"};
// What ls reads to name owners and groups, find its libraries and print
// times as here.
constexpr const char* SYSTEM_FILES[] = {"/etc/passwd",      "/etc/group",     "/etc/nsswitch.conf",
                                        "/etc/ld.so.cache", "/etc/localtime", "/etc/locale.alias"};

std::deque<std::string> componentsOf(const std::string& path) {
    std::deque<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = path.find('/', from)) != std::string::npos; from = at + 1) {
        if (at > from) parts.push_back(path.substr(from, at - from));
    }
    if (from < path.size()) parts.push_back(path.substr(from));
    return parts;
}

std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// An empty in-memory file system, mounted nowhere yet; -1 with errno.
int emptyTree() {
    const int context = ::fsopen("tmpfs", FSOPEN_CLOEXEC);
    if (context < 0) return -1;
    int tree = -1;
    if (::fsconfig(context, FSCONFIG_SET_STRING, "mode", "0755", 0) == 0 &&
        ::fsconfig(context, FSCONFIG_CMD_CREATE, nullptr, nullptr, 0) == 0)
        tree = ::fsmount(context, FSMOUNT_CLOEXEC, MOUNT_ATTR_NOSUID | MOUNT_ATTR_NODEV);
    const int error = errno;
    ::close(context);
    errno = error;
    return tree;
}

// A mount namespace of the caller's own whose mounts change nothing
// outside it.
bool ownMounts() {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// The empty tree over / as the caller's root and working directory.
bool intoTree(int tree) {
    return ::move_mount(tree, "", AT_FDCWD, "/", MOVE_MOUNT_F_EMPTY_PATH) == 0 && ::fchdir(tree) == 0 &&
           ::chroot(".") == 0;
}

}  // namespace

ZyrdiListRawView::ZyrdiListRawView(const std::vector<std::string>& places, const std::vector<std::string>& walks) {
    // A root that is / leaves nothing outside to hide.
    _whole = std::find(places.begin(), places.end(), "/") != places.end();
    if (_whole) return;
    std::vector<std::string> trees;
    for (const std::string& place : places) {
        if (!place.empty()) trees.push_back(place);
    }
    for (const char* top : SYSTEM_TOP) {
        struct stat st {};
        if (::lstat(top, &st) == 0 && S_ISDIR(st.st_mode)) trees.emplace_back(top);
    }
    trees.emplace_back("/usr");
    // Outer places first, so that one beneath another is not bound again.
    std::sort(trees.begin(), trees.end(),
              [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    for (const std::string& tree : trees) {
        const bool system = std::find(places.begin(), places.end(), tree) == places.end();
        _bind(tree, false, system);
    }
    struct stat top {};
    if (::lstat("/", &top) == 0) _folder("/", top);
    for (const Bind& bind : std::vector<Bind>(_binds)) _walk(bind.path, false);
    for (const char* top : SYSTEM_TOP) _walk(top, false);
    for (const char* file : SYSTEM_FILES) _walk(file, true);
    for (const std::string& walk : walks) _walk(walk, false);
}

void ZyrdiListRawView::_bind(const std::string& path, bool file, bool readOnly) {
    if (_covered(path)) return;
    _binds.push_back({path, file, readOnly, -1});
}

bool ZyrdiListRawView::_covered(const std::string& path) const {
    return std::any_of(_binds.begin(), _binds.end(), [&](const Bind& bind) {
        return bind.file ? bind.path == path : sefo::io::SefoFile::liesBeneath(path, bind.path);
    });
}

void ZyrdiListRawView::_folder(const std::string& path, const struct stat& st) {
    if (!_known.insert(path).second) return;
    _folders.push_back({path, st.st_mode & 07777, st.st_uid, st.st_gid, {st.st_atim, st.st_mtim}});
}

void ZyrdiListRawView::_walk(const std::string& path, bool bindFile) {
    std::deque<std::string> todo = componentsOf(path);
    std::string at = "/";
    int links = 0;
    while (!todo.empty()) {
        const std::string name = todo.front();
        todo.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            at = parentOf(at);
            continue;
        }
        const std::string next = at == "/" ? "/" + name : at + "/" + name;
        if (_covered(next)) return;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) return;
        if (S_ISDIR(st.st_mode)) {
            // A folder outside the roots that the path only goes up from
            // again is none ls needs: it finds nothing there.
            if (todo.empty() || todo.front() != "..") _folder(next, st);
            at = next;
            continue;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (bindFile && todo.empty() && S_ISREG(st.st_mode)) _bind(next, true, true);
            return;
        }
        if (++links > MAX_LINKS) return;
        std::string text(static_cast<size_t>(st.st_size) + 1, '\0');
        const ssize_t length = ::readlink(next.c_str(), text.data(), text.size());
        if (length <= 0 || static_cast<size_t>(length) >= text.size()) return;
        text.resize(static_cast<size_t>(length));
        if (_known.insert(next).second) _links.push_back({next, text});
        const std::deque<std::string> through = componentsOf(text);
        todo.insert(todo.begin(), through.begin(), through.end());
        if (text[0] == '/') at = "/";
    }
}

bool ZyrdiListRawView::available() {
    static const bool can = [] {
        if (::geteuid() != 0) {
            // A user namespace would let a server that is not root make
            // the view, but in it every file of another user would be
            // listed as owned by nobody.
            _SEFOLogInfo(CLAZZ_, 0, __LINE__,
                         "The server does not run as root, so a listing cannot be given a view of the document roots "
                         "alone; ls looks its paths up in the whole file system.");
            return false;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int tree = ownMounts() ? emptyTree() : -1;
            const int clone = tree >= 0 ? ::open_tree(AT_FDCWD, "/", OPEN_TREE_CLONE | OPEN_TREE_CLOEXEC) : -1;
            struct mount_attr attributes {};
            attributes.attr_set = MOUNT_ATTR_RDONLY;
            const bool made = clone >= 0 &&
                              ::mount_setattr(clone, "", AT_EMPTY_PATH, &attributes, sizeof attributes) == 0 &&
                              intoTree(tree);
            const int error = errno & 0xff;
            ::_exit(made ? 0 : error != 0 ? error : 1);
        }
        int status = 0;
        while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        const int error = pid < 0 ? errno : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (error != 0) {
            _SEFOLogInfo(CLAZZ_, 0, __LINE__,
                         "The kernel cannot give a listing a view of the document roots alone (errno=%d); ls looks "
                         "its paths up in the whole file system.",
                         error);
        }
        return error == 0;
    }();
    return can;
}

bool ZyrdiListRawView::enter() {
    if (_whole) return true;
    if (!ownMounts()) return false;
    for (Bind& bind : _binds) {
        bind.tree = ::open_tree(AT_FDCWD, bind.path.c_str(),
                                OPEN_TREE_CLONE | OPEN_TREE_CLOEXEC | (bind.file ? 0 : AT_RECURSIVE));
        // Gone since the view was planned: nothing is there.
        if (bind.tree < 0) continue;
        struct mount_attr attributes {};
        attributes.attr_set = MOUNT_ATTR_RDONLY | MOUNT_ATTR_NOSUID | MOUNT_ATTR_NODEV;
        if (bind.readOnly &&
            ::mount_setattr(bind.tree, "", AT_EMPTY_PATH | AT_RECURSIVE, &attributes, sizeof attributes) != 0)
            return false;
    }
    const int tree = emptyTree();
    if (tree < 0 || !intoTree(tree)) return false;
    const mode_t mask = ::umask(0);
    for (const Folder& folder : _folders) {
        if (folder.path != "/" && ::mkdir(folder.path.c_str(), 0700) != 0) return false;
    }
    for (const Link& link : _links) {
        if (::symlink(link.text.c_str(), link.path.c_str()) != 0) return false;
    }
    for (const Bind& bind : _binds) {
        if (bind.tree < 0) continue;
        const int made = bind.file ? ::open(bind.path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600)
                                   : ::mkdir(bind.path.c_str(), 0700);
        if (made < 0 || (bind.file && ::close(made) != 0)) return false;
        if (::move_mount(bind.tree, "", AT_FDCWD, bind.path.c_str(), MOVE_MOUNT_F_EMPTY_PATH) != 0) return false;
    }
    // Last, so that what was made in them leaves their times as they are.
    for (const Folder& folder : _folders) {
        const char* path = folder.path.c_str();
        if (::lchown(path, folder.uid, folder.gid) != 0 || ::chmod(path, folder.mode) != 0 ||
            ::utimensat(AT_FDCWD, path, folder.times, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
    }
    ::umask(mask);
    return ::chdir("/") == 0;
}

}  // namespace _zyr::driver::listraw::initiator
