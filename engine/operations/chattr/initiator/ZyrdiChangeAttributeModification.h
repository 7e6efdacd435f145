#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace _zyr::util {
class ZyruUnixModeModifierList;
}

namespace _zyr::driver {
class VuriManager;
}  // namespace _zyr::driver

namespace _zyr::driver::chattr::initiator {

// What a change-attributes applies to each file it reaches: the link and
// walk switches, the new mode and the new owner and group.
struct ZyrdiChangeAttributeSettings {
    bool noDereference = false;
    bool ignoreLink = false;
    bool recursive = false;
    bool followCmdLinkDir = false;
    bool followAll = false;
    bool noFollow = false;
    bool usingModeSubstitute = false;
    bool usingModePlus = false;
    bool usingModeMinus = false;
    uint32_t modesSubstitute = 0;
    uint32_t modesPlus = 0;
    uint32_t modesMinus = 0;
    const _zyr::util::ZyruUnixModeModifierList* modifiers = nullptr;
    bool usingUidNumber = false;
    bool usingGidNumber = false;
    bool usingUidString = false;
    bool usingGidString = false;
    uint32_t uidNumber = 0;
    uint32_t gidNumber = 0;
    std::string uidString;
    std::string gidString;

    bool changesMode() const;
    bool changesOwner() const { return usingUidNumber || usingGidNumber || usingUidString || usingGidString; }
};

// Changes one accepted file, and with the recursive switch the tree below
// it, on the owning side's file system under the link rules of the
// switches: the mode first, then owner and group. Every path it changes is
// checked against the session's document roots, and every change is made
// through a descriptor of the entry opened without following a link,
// relative to its parent directory opened beneath the root, so a link
// swapped in never leads a change elsewhere (a mode with fchmodat2 on the
// descriptor, or through its /proc link on an older kernel). A link's own
// mode cannot change on this system: a link asked to change itself keeps
// its mode and takes the new owner and group only. Each directory is walked at most once
// (by device and inode), so a cycle of links ends.
class ZyrdiChangeAttributeModification {
public:
    ZyrdiChangeAttributeModification(VuriManager& manager, const ZyrdiChangeAttributeSettings& settings);

    // path is absolute. A failure throws VuriException with the file's
    // reason; the changes made before it stay.
    void modify(const std::string& path);
    // The directory of the next path modified must be the one of this
    // device and inode (the directory a pattern was listed in), else the
    // file fails and nothing changes.
    void expectDirectory(dev_t device, ino_t inode) { _expected = std::make_pair(device, inode); }

private:
    struct Flags {
        bool operand = true;
        bool linkItself = false;
        bool ignoreLinks = false;
        bool recursive = false;
        bool followOperandLinks = false;
        bool followAllLinks = false;
        bool followNoLinks = false;
        bool throughLink = false;
        // The entry lies in a walked directory that the document roots let
        // change, so they let it change too (a root within the directory
        // only adds rights): it needs no check of its own.
        bool inGrantedDirectory = false;
    };
    // An entry opened with O_PATH and O_NOFOLLOW, and what it is.
    struct Entry;

    Flags _flagsFor() const;
    void _walk(const std::string& path, Entry& entry, const Flags& flags);
    void _walkDirectory(const std::string& path, Entry& directory, const Flags& flags);
    // The entry at path, opened beneath its parent (checked against the
    // document roots); the entry itself is checked where it changes.
    Entry _open(const std::string& path);
    // What a link at path leads to, resolved and opened beneath its root.
    Entry _openTarget(const std::string& path);
    // A path without links, checked and opened beneath its root.
    Entry _openResolved(const std::string& real, const std::string& path);
    // checked: the document roots need not be asked about path.
    void _change(const std::string& path, const Entry& entry, bool checked = false);
    // An entry of a walked directory that its listing says is neither a
    // directory nor a link, changed by its name beneath the directory's
    // descriptor without following a link (a link swapped in meanwhile is
    // never followed): no descriptor of its own is opened. False, with
    // nothing changed, when the entry must take the general road.
    bool _changeNamed(int directory, const std::string& name, const std::string& path, bool checked);
    // 0 when the document roots let path change, else the reason.
    uint16_t _refusal(const std::string& path);
    void _checkGranted(const std::string& path);
    // Throws VuriException unless the directory being walked still lies
    // within the roots by the kernel's name of it: nothing more changes in
    // one moved out of them (granted as VuriManager's).
    void _checkStillGranted(const Entry& directory, const std::string& path, std::string& granted);

    // Whether the entry is changed through this name: under document roots
    // a file with another name may be a hard link of one outside them,
    // which would change with it; it stays as it is, and the operand fails
    // at its end with the reason (kept in _withheld).
    bool _changesInPlace(const std::string& path, const struct stat& st);

    // The directory being walked, whose place each change in it is checked
    // against after the act.
    struct Within {
        const Entry* directory;
        std::string path;
        std::string granted;
    };
    // Puts back a change of the entry at path (undo) and throws as
    // _checkStillGranted when the directory walked left the roots.
    void _keepWithin(const std::string& path, const std::function<void()>& undo);

    VuriManager& _manager;
    const ZyrdiChangeAttributeSettings& _settings;
    std::set<std::pair<dev_t, ino_t>> _visited;
    std::optional<std::pair<dev_t, ino_t>> _expected;
    const bool _roots;
    // 0, or the reason of an entry left unchanged.
    uint16_t _withheld = 0;
    std::string _withheldMessage;
    Within* _within = nullptr;
};

}  // namespace _zyr::driver::chattr::initiator
