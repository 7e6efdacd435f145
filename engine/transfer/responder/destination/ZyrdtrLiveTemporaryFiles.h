#pragma once
// The temporary files this process's writers have in flight, by the
// directory that holds them and their names. A mirror lists the destination
// while files are written into it: a writer's temporary file found there is
// not in the source, and deleting it as extraneous made that file fail at
// its commit with the old contents left. A name is held from before it is
// made until its writer goes, so that a listing that finds the file always
// finds it held; what an earlier run left is held by nobody.
#include <sys/types.h>

#include <string>

namespace _zyr::driver::transfer::responder {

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

    private:
        void _release();

        dev_t _device = 0;
        ino_t _directory = 0;
        std::string _name;
        bool _held = false;
    };

    // Whether any name is held, without a look at a directory.
    static bool any();
    // Whether name in the directory (device, inode) is a held one.
    static bool holds(dev_t device, ino_t directory, const std::string& name);
};

}  // namespace _zyr::driver::transfer::responder
