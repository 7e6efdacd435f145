#pragma once
// Whether a shared memory block of the given name is present in /dev/shm, and
// the permission bits it was created with.
#include <sys/stat.h>

#include <string>

namespace zyrtest {

inline bool shmExists(const std::string& name, mode_t* mode = nullptr) {
    struct stat st {};
    if (::stat(("/dev/shm" + name).c_str(), &st) != 0) return false;
    if (mode != nullptr) *mode = st.st_mode & 07777;
    return true;
}

}  // namespace zyrtest
