#pragma once

#include <sys/stat.h>

namespace _zyr::driver::transfer {

// Whether file is a link that the file system cannot follow to anything.
// Whatever stops the look through it (a target gone, a loop, a folder on
// its way missing, a name on the way longer than the file system allows, a
// folder that may not be searched), the link itself is there to be sent or
// judged: taken for an error of the folder around it, such a link ended the
// walk of that whole folder, which then sent nothing more and told no one.
template <class File>
bool leadsNowhere(const File& file) {
    // Asked of every entry a walk takes, most often one that leads somewhere.
    if (file.statusError(true) == 0) return false;
    struct stat st {};
    return file.statusOf(st, false) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace _zyr::driver::transfer
