#include "engine/transfer/responder/ZyrdtrBeneathEntry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/operations/VuriBeneathOpener.h"
#include "sefo/io/SefoIOException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrBeneathEntry";
}

ZyrdtrBeneathEntry ZyrdtrBeneathEntry::open(const std::string& root, const std::string& path) {
    const std::string r = ZyrdtrBeneathDirectory::trimmed(root);
    std::string relative = VuriBeneathOpener::_relativeTo(r, ZyrdtrBeneathDirectory::trimmed(path));
    const size_t slash = relative.rfind('/');
    std::string name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    if (relative.empty() || !ZyrdtrBeneathDirectory::isPlainName(name)) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "The entry \"" + path + "\" is not beneath \"" + r + "\".",
                                        EXDEV);
    }
    std::string parent = r;
    if (slash != std::string::npos) parent = (r == "/" ? "" : r) + "/" + relative.substr(0, slash);
    return ZyrdtrBeneathEntry(ZyrdtrBeneathDirectory::open(r, parent), std::move(name), std::move(relative));
}

void ZyrdtrBeneathEntry::giveOwner(uint32_t uid, uint32_t gid) const {
    // O_PATH with O_NOFOLLOW holds a link itself; the change goes to the
    // entry the descriptor holds, whatever takes its name meanwhile.
    const int fd = _parent->openFile(_name, O_PATH, 0);
    if (fd < 0) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Opening \"" + _parent->pathOf(_name) + "\" failed.", errno);
    }
    const int rc = ::fchownat(fd, "", uid, gid, AT_EMPTY_PATH);
    const int error = errno;
    ::close(fd);
    if (rc != 0) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__,
                                        "Changing the owner of \"" + _parent->pathOf(_name) + "\" failed.", error);
    }
}

}  // namespace _zyr::driver::transfer::responder
