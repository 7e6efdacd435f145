#pragma once
// What a session may leave behind in the test process: the names in a
// folder such as /proc/self/fd or /proc/self/task.
#include <dirent.h>

#include <set>
#include <string>

namespace kobtest {

inline std::set<std::string> entries(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) names.insert(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

}  // namespace kobtest
