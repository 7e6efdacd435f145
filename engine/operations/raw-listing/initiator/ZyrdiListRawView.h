#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <set>
#include <string>
#include <vector>

namespace _zyr::driver::listraw::initiator {

// The file system as a listing's ls sees it: a mount namespace of its own
// whose root is an empty in-memory folder holding only the document roots,
// each at its own place, the folders above them (with their real mode,
// owner and times), the links on the way from where ls starts to its paths
// as they are, and what ls needs to run and to name owners and times: /usr
// and the top-level links or folders into it, read-only, and /etc's
// passwd, group, nsswitch.conf, ld.so.cache and localtime. Any other path
// finds nothing there, so that a link or ".." that leads out of the roots,
// however it changes while ls looks it up, leads nowhere: ls tells of such
// a path as of one that does not exist. What lies beneath the roots ls
// sees, lists and names exactly as it would without the view.
//
// The folder above a root is the view's own: a listing of a root with -a
// shows its ".." with the real folder's mode, owner and times, but the
// view's link count, size and blocks, as the real folder lies outside.
class ZyrdiListRawView {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::initiator::ZyrdiListRawView";

    // places: the roots' resolved locations; walks: the absolute paths ls
    // starts from and looks up, whose links outside the roots the view
    // reproduces.
    ZyrdiListRawView(const std::vector<std::string>& places, const std::vector<std::string>& walks);

    // Whether this process can make such a view; the first call finds out
    // (a child tries the steps) and logs once why not.
    static bool available();
    // In the child between fork and exec (only system calls): makes the
    // view and makes it the child's root and working directory. False with
    // errno when it could not.
    bool enter();

private:
    struct Folder {
        std::string path;
        mode_t mode = 0;
        uid_t uid = 0;
        gid_t gid = 0;
        struct timespec times[2] = {};
    };
    struct Link {
        std::string path;
        std::string text;
    };
    // Shown at its own path: a folder with what is mounted beneath it, or
    // a file.
    struct Bind {
        std::string path;
        bool file = false;
        bool readOnly = false;
        int tree = -1;
    };

    void _bind(const std::string& path, bool file, bool readOnly);
    bool _covered(const std::string& path) const;
    void _folder(const std::string& path, const struct stat& st);
    // Follows path from / as the kernel would, adding the folders and links
    // met before it reaches a bound place (but for folders it only goes up
    // from again); a system file at its end is bound.
    void _walk(const std::string& path, bool bindFile);

    std::vector<Folder> _folders;
    std::vector<Link> _links;
    std::vector<Bind> _binds;
    std::set<std::string> _known;
    bool _whole = false;
};

}  // namespace _zyr::driver::listraw::initiator
