#pragma once
// The status of a source beneath its document root: looked up through a
// descriptor opened beneath the root, so that a link swapped in for a
// folder on the way cannot make an outside file's size, mode, owner or
// times pass for the source's.
#include <sys/stat.h>

#include <cstdint>

namespace _zyr::_rt {
class ZyrFile;
}

namespace _zyr::driver::transfer::initiator {

class ZyrdtiManager;

class ZyrdtiBeneathStatus {
public:
    // Looks at what file's path names beneath its root: itself, and for a
    // link what it leads to. 0, or the refusal: 0xAFFE when the path (or a
    // link's target) leads out of the roots, 0xA001 when nothing is there,
    // 0xA003 when it cannot be looked at.
    uint16_t lookAt(ZyrdtiManager& manager, const _zyr::_rt::ZyrFile& file);
    // The status as the file is sent (following a link or not).
    const struct stat& named(bool follow) const { return _link && follow ? _followed : _itself; }
    // Lets file answer from this status from now on.
    void holdOn(_zyr::_rt::ZyrFile& file) const;

private:
    struct stat _itself {};
    struct stat _followed {};
    int _followError = 0;
    bool _link = false;
};

}  // namespace _zyr::driver::transfer::initiator
