#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace _zyr::driver::remove::initiator {

class ZyrdriManager;

// The directories the remover works in, each opened once beneath the
// document root without following a link, and the roots' verdict on
// deleting its entries asked once. The few used last stay open, so that
// the parent of the entries being removed and the directories above it
// that the emptied-parent rule tries are not opened and checked again for
// every entry.
class ZyrdriOpenDirectories {
public:
    struct Directory {
        std::string path;
        int fd = -1;
        // 0 or the reason deleting an entry in it is refused, once asked.
        std::optional<uint16_t> refusal;
    };

    explicit ZyrdriOpenDirectories(ZyrdriManager& manager) : _manager(manager) {}
    ~ZyrdriOpenDirectories();
    ZyrdriOpenDirectories(const ZyrdriOpenDirectories&) = delete;
    ZyrdriOpenDirectories& operator=(const ZyrdriOpenDirectories&) = delete;

    // The directory at path, opened when it is not open yet; null when it
    // cannot be. Valid until the next call.
    Directory* open(const std::string& path);
    // 0, or the reason the roots refuse deleting an entry in directory.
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
