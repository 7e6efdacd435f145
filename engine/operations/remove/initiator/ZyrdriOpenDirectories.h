#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace _zyr::driver::remove {
struct VuriRemoveDirectory;
}

namespace _zyr::driver::remove::initiator {

class ZyrdriManager;

// The directories the remover works in, each the very directory the finder
// went through: the directory of a named path opened beneath the document
// root, every one below reached by its name from the one above without
// following a link, and each compared with the finder's device and inode.
// A directory swapped meanwhile (for a link or another directory) is not
// the one walked and is not worked in. The roots' verdict on deleting its
// entries is asked once. The few used last stay open, so that
// the parent of the entries being removed and the directories above it
// that the emptied-parent rule tries are not opened and checked again for
// every entry.
class ZyrdriOpenDirectories {
public:
    struct Directory {
        std::string path;
        int fd = -1;
        dev_t device = 0;
        ino_t inode = 0;
        // 0 or the reason deleting an entry in it is refused, once asked.
        std::optional<uint16_t> refusal;
        // Where it lay when last found within the roots.
        std::string granted;
    };

    explicit ZyrdriOpenDirectories(ZyrdriManager& manager) : _manager(manager) {}
    ~ZyrdriOpenDirectories();
    ZyrdriOpenDirectories(const ZyrdriOpenDirectories&) = delete;
    ZyrdriOpenDirectories& operator=(const ZyrdriOpenDirectories&) = delete;

    // The directory the finder knew, opened when it is not open yet; null
    // when it cannot be, or is no longer the one the finder walked. Valid
    // until the next call.
    Directory* open(const VuriRemoveDirectory& directory);
    // 0, or the reason the roots refuse deleting an entry in directory,
    // also once it was moved out of them.
    uint16_t refusalIn(Directory& directory);
    // The directory at path is gone: its descriptor is closed.
    void forget(const std::string& path);
    void clear();

private:
    static constexpr size_t KEPT_ = 8;

    ZyrdriManager& _manager;
    // The most recently used last.
    std::vector<Directory> _open;
};

}  // namespace _zyr::driver::remove::initiator
