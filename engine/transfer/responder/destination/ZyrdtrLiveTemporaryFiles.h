#pragma once
// The entries this process's transfers have in flight under names of their
// own, by the directory that holds them and their names: a writer's
// temporary or partial file (and the old tree its commit exchanges for it,
// which takes that name until it is removed), the copy a commit across file
// systems makes beside the destination, the partial file or the earlier
// run's leftover a resumed file continues, and the folder set aside to take
// a file's place.
// A mirror lists the destination while files are written into it: such an
// entry found there is not in the source, and deleting it as extraneous
// made its file fail at its commit with the old contents left. A name is
// held from before it is made (or opened, for one continued) until it is no
// longer used, so that a listing that finds the entry always finds it held;
// what an earlier run left is held by nobody.
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>

namespace _zyr::driver::transfer::responder {

class ZyrdtrBeneathDirectory;

class ZyrdtrLiveTemporaryFiles {
public:
    class Hold {
    public:
        Hold() = default;
        Hold(dev_t device, ino_t directory, std::string name);
        ~Hold();
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        bool isHeld() const { return _held; }
        // Whether this is a hold of name in the directory (device, inode).
        bool isOf(dev_t device, ino_t directory, const std::string& name) const {
            return _held && _device == device && _directory == directory && _name == name;
        }

    private:
        friend class ZyrdtrLiveTemporaryFiles;
        struct Taken {};
        // A hold whose count its maker has already raised, under the lock.
        Hold(Taken, dev_t device, ino_t directory, std::string name)
            : _device(device), _directory(directory), _name(std::move(name)), _held(true) {}
        void _release();

        dev_t _device = 0;
        ino_t _directory = 0;
        std::string _name;
        bool _held = false;
    };

    // name held in the directory; nothing held when the directory cannot be
    // looked at.
    static Hold holdIn(const ZyrdtrBeneathDirectory& directory, std::string name);
    // Whether any name is held, without a look at a directory.
    static bool any();
    // Runs act unless name in the directory open as directory is held, with
    // no hold taken meanwhile (act must take or give up none): a deletion
    // of an entry listed before it was held (an earlier run's leftover that
    // a resumed file has since chosen to continue) leaves it. Whether act
    // ran; it runs when the directory cannot be looked at.
    static bool unlessHeld(int directory, const std::string& name, const std::function<void()>& act);
    // Whether name in the directory (device, inode) is a held one.
    static bool holds(dev_t device, ino_t directory, const std::string& name);
    // How many holds name in the directory (device, inode) has.
    static size_t holders(dev_t device, ino_t directory, const std::string& name);
    // A hold of name in the directory (device, inode), taken in the same
    // step as the look that finds it held at most own times (the caller's
    // own holds); nothing held when others hold it. Two transfers that
    // look and then hold could both find it free.
    static Hold holdUnlessOthersHold(dev_t device, ino_t directory, const std::string& name, size_t own);
};

}  // namespace _zyr::driver::transfer::responder
