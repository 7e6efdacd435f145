#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/transfer/responder/destination/ZyrdtrHeldDirectoryWatch.h"
#include "engine/transfer/responder/offers/ZyrdtrFileValidation.h"

namespace _zyr::driver::transfer::responder {

class ZyrdtrBeneathDirectory;
class ZyrdtrDestination;

// The entries of a destination as the judgement of an offer looks at them
// and deletes them. Every name is reached through its parent directory,
// opened beneath the destination's root, so no symbolic link or ".." inside
// the destination leads a look or a deletion out of it; a deletion never
// follows a final link, so a link is removed as itself.
class ZyrdtrDestinationEntries {
public:
    // destination, when given, opens the root (ZyrdtrDestination::openRoot),
    // so that it is confined as the destination's own root is.
    explicit ZyrdtrDestinationEntries(std::string root, const ZyrdtrDestination* destination = nullptr);
    ~ZyrdtrDestinationEntries();

    // A look made through a held directory: the entry's lstat (or the
    // error) and the kernel's name of its directory then.
    struct Look {
        std::string path;
        uint64_t generation = 0;
        std::string location;
        bool found = false;
        int error = 0;
        struct stat status {};

        // Field by field, the strings trading their buffers: the judgement
        // takes every look made ahead by a swap, and std::swap moved each
        // field three times through a temporary.
        friend void swap(Look& a, Look& b) noexcept {
            a.path.swap(b.path);
            std::swap(a.generation, b.generation);
            a.location.swap(b.location);
            std::swap(a.found, b.found);
            std::swap(a.error, b.error);
            std::swap(a.status, b.status);
        }
    };

    // The entry at path (absolute, below the root). A path whose parent
    // cannot be reached beneath the root does not exist. look, when given,
    // receives the look made (its path empty when none was made through a
    // directory, but where the directory is missing: then the look found
    // the entry missing, with no location), and the directory looked in is
    // held for the next look (_held); without it the directory is opened
    // for this look alone.
    ZyrdtrDestinationKind inspect(const std::string& path, Look* look = nullptr) const;
    // As inspect with a look, for looks made ahead of their use in a run:
    // a directory held and watched is taken without reading its watch, and
    // the looks made so stand only once confirmLooks has said so. One
    // reading after a run of looks in a directory tells what a reading
    // before each would have told, and more: a change before the reading
    // has reached the watch.
    ZyrdtrDestinationKind inspectUnconfirmed(const std::string& path, Look& look) const;
    // Whether the looks inspectUnconfirmed made since the last confirmation
    // stand: every directory one of them took without reading its watch
    // still has the name it was held by (one reading of each watch). False
    // when one changed; that directory is then let go, and so is what the
    // looks noted as missing.
    bool confirmLooks() const;
    // A look that other entries made (ahead of its use), taken as this
    // one's own: an entry it found missing is known missing here too, as
    // after a look of this one's in the tree's generation it was made in.
    void takeLook(const Look& look) const;
    // Where the entry at path (absolute, below the root) lies, for the
    // document roots' check: the kernel's name for its parent directory,
    // reached beneath the root, and the entry's name, when the entry is no
    // symbolic link (or does not exist, which VuriPathResolver judges by
    // its parent as well). Empty when that cannot be told so (a link, a
    // parent out of reach, a look refused): the resolver then answers.
    // look, when given, is a look inspect made: used in place of a look of
    // its own where it is of this path and no removal or rename was made
    // by this process since but commits of files over other names
    // (ZyrdtrBeneathDirectory::treeUnchangedFor). With linkItself, a
    // link there answers as any other entry: where the link itself lies.
    std::string resolvedBeneath(const std::string& path, const Look* look = nullptr, bool linkItself = false) const;
    // The names in the directory at path; SefoIOException when it cannot be
    // opened beneath the root or read.
    std::vector<std::string> entries(const std::string& path) const;
    // Removes the entry (a directory only when empty); false when it could
    // not be removed or is the root itself.
    bool remove(const std::string& path, bool directory) const;
    // Once no offer is judged any more: drops the directories held and
    // closes their watches, so that their instances are not left for the
    // process's end to close (the kernel's close waits for a grace period).
    // A later look opens its directory afresh and reads its name.
    void letWatchesGo() const;

private:
    // The parent directory's path and the entry's name; false for the root
    // or a path not below it.
    bool _split(const std::string& path, std::string_view& parent, std::string& name) const;
    // The directory at path opened beneath the root; null when it cannot be.
    // rootSpelt, when given, receives whether the kernel named the root as
    // its path spells it when it was opened.
    std::unique_ptr<ZyrdtrBeneathDirectory> _directory(const std::string& path, bool* rootSpelt = nullptr) const;
    // As _directory, keeping the last two directories opened for the next
    // looks: the files of one directory are judged one after another, and
    // between them the directories in the one above it. location, when
    // given, receives the kernel's name of the directory (empty when it has
    // none to give).
    // With unconfirmed, a held directory that is watched is taken without
    // reading its watch; the reading is owed to confirmLooks.
    std::shared_ptr<const ZyrdtrBeneathDirectory> _held(std::string_view path, std::string* location = nullptr,
                                                        bool unconfirmed = false) const;
    ZyrdtrDestinationKind _inspect(const std::string& path, Look* look, bool unconfirmed) const;
    // Notes path (trimmed) as found missing by a look in the generation given.
    void _noteMissing(std::string_view path, uint64_t generation) const;
    // Under _heldLock: whether path is noted missing or absent; a path
    // noted missing is then absent (a look went below it).
    bool _knownMissing(std::string_view path) const;
    // Under _heldLock: nothing is known missing or absent any more.
    void _forgetMissing() const;

    std::string _root;
    const ZyrdtrDestination* _destination;
    // The root, held open from the first time it could be opened (it may be
    // made by the transfer itself), so that each look opens one directory.
    mutable std::mutex _rootLock;
    mutable std::unique_ptr<ZyrdtrBeneathDirectory> _rootDirectory;
    mutable bool _rootSpelt = false;
    // A directory looked in, the tree's generation it was opened in
    // (ZyrdtrBeneathDirectory::treeGeneration) and the kernel's name of it
    // then, which its path spelt without a link or "..". Taking it again
    // is as sound as opening it again beneath the root: it was opened
    // beneath the root, and each look first makes sure that the kernel's
    // name of it is still that one: through the watch on it and the
    // directories above it (one call, no path walked; the watch takes this
    // process's own removals and renames as it takes anyone's), or where it
    // could not be watched by reading the name again (one readlink of
    // /proc, no descriptor made), and then every removal or rename this
    // process makes beneath a destination drops it as well. While that name is the one its path
    // spelt, the path still leads to it through the same real
    // directories, none of which can have become a link; a directory
    // deleted, moved or renamed by anyone since, or one whose ancestor
    // was, has another name (or none), and is opened afresh beneath the
    // root, which refuses a link that leads out of it.
    struct Held {
        std::shared_ptr<const ZyrdtrBeneathDirectory> directory;
        uint64_t generation = 0;
        std::string name;
        ZyrdtrHeldDirectoryWatch watch;
        bool watched = false;
        // Taken by an unconfirmed look since the watch was last read.
        bool owed = false;
    };
    // Under _heldLock, before held lets its directory go: a reading owed to
    // confirmLooks is made now, and a change it shows spoils the looks and
    // lets the directory go.
    void _settle(Held& held) const;
    mutable std::mutex _heldLock;
    mutable Held _heldDirectories[2];
    // The one of them looked in last.
    mutable size_t _heldLast = 0;
    // A watch read for an owed reading showed a change: the unconfirmed
    // looks since the last confirmation do not stand.
    mutable bool _unconfirmedSpoiled = false;
    // The entries the judgement's last looks found missing (themselves, or
    // the directory above them), and the tree's generation then; once a
    // look goes below one of them, it is a directory offered where nothing
    // is: one this transfer has still to make, whose files' offers follow
    // it. Until this process removes or renames an entry beneath a
    // destination, a look below such a directory finds nothing without a
    // call that could only fail: the transfer makes the directory itself,
    // after its look, and writes in it only what it judged missing there;
    // what another process puts there meanwhile is found when the file is
    // written, as after any look.
    // Every file a fresh copy offers is one of them, so they are kept in a
    // ring whose oldest entry the next takes the place of, in a string that
    // keeps its room: shifting a list of paths and copying each path anew
    // cost more than the look itself. Only the slots noted since the last
    // forgetting are searched; an entry found again is emptied (no path is
    // empty).
    static constexpr size_t MISSING_HELD = 16;
    static constexpr size_t ABSENT_HELD = 8;
    mutable std::array<std::string, MISSING_HELD> _missing;
    mutable size_t _missingNotes = 0;
    // The directories found missing that looks went below, the one found
    // last at the end and the one found longest ago going first when room
    // is wanted: a fresh copy's destination and each folder above the one
    // being filled are found again with every folder below them, so they
    // stay however many folders below them are filled.
    mutable std::vector<std::string> _absent;
    mutable uint64_t _absentGeneration = 0;
};

}  // namespace _zyr::driver::transfer::responder
