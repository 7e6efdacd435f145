// Reentrant user and group lookups.
#include "sefo/_std/uprof/uprof.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "sefo/_std/log.h"

namespace {

const char* const kUprofTag = "sefo/_std/uprof";

// Work buffer of the first attempt; an entry that does not fit (a group
// with many members) is retried with a larger buffer up to the cap, so that
// a large entry is found instead of reported as a failure.
constexpr size_t WORK_SIZE = 8192;
constexpr size_t WORK_CAP = 1 << 20;

// Runs one reentrant lookup. 1 when an entry was found, 0 when there is
// none, -1 on an error (logged with the function's name).
template <typename Entry, typename Lookup>
int lookup(const char* fname, Entry* entry, std::vector<char>& work, Lookup call) {
    for (size_t size = WORK_SIZE;; size *= 2) {
        work.assign(size, '\0');
        Entry* result = nullptr;
        int rc = call(entry, work.data(), work.size(), &result);
        if (rc == ERANGE && size < WORK_CAP) {
            continue;
        }
        if (rc != 0) {
            _SEFOLogInfo(kUprofTag, 0, __LINE__, "Error on %s : %d.", fname, rc);
            return -1;
        }
        return result != nullptr ? 1 : 0;
    }
}

int pwByName(const char* name, passwd* pw, std::vector<char>& work) {
    return lookup("getpwnam_r", pw, work,
                  [name](passwd* e, char* b, size_t n, passwd** r) { return getpwnam_r(name, e, b, n, r); });
}

int pwByUid(uid_t uid, passwd* pw, std::vector<char>& work) {
    return lookup("getpwuid_r", pw, work,
                  [uid](passwd* e, char* b, size_t n, passwd** r) { return getpwuid_r(uid, e, b, n, r); });
}

int grByName(const char* name, group* gr, std::vector<char>& work) {
    return lookup("getgrnam_r", gr, work,
                  [name](group* e, char* b, size_t n, group** r) { return getgrnam_r(name, e, b, n, r); });
}

int grByGid(gid_t gid, group* gr, std::vector<char>& work) {
    return lookup("getgrgid_r", gr, work,
                  [gid](group* e, char* b, size_t n, group** r) { return getgrgid_r(gid, e, b, n, r); });
}

// The caller-buffer protocol for one text. The terminator is always
// written: it lies within the capacity the caller gave.
int answerText(const char* text, char* buf, size_t* length) {
    const size_t n = strlen(text);
    if (buf == nullptr || *length < n + 1) {
        *length = n + 1;
        return 1;
    }
    memcpy(buf, text, n);
    buf[n] = '\0';
    *length = n;
    return 0;
}

}  // namespace

int Sefo_get_uprof_home_dir(const char* uname, char* buf, size_t* length) {
    if (length == nullptr) {
        return -1;
    }
    passwd pw{};
    std::vector<char> work;
    int found = (uname == nullptr || uname[0] == '\0') ? pwByUid(getuid(), &pw, work) : pwByName(uname, &pw, work);
    if (found != 1 || pw.pw_dir == nullptr) {
        return -1;
    }
    return answerText(pw.pw_dir, buf, length);
}

int Sefo_get_uprof_cur_uname(char* buf, size_t* length) {
    if (length == nullptr) {
        return -1;
    }
    passwd pw{};
    std::vector<char> work;
    if (pwByUid(getuid(), &pw, work) != 1 || pw.pw_name == nullptr) {
        return -1;
    }
    return answerText(pw.pw_name, buf, length);
}

int Sefo_uprof_has_passwd(uid_t uid, bool* exists) {
    if (exists == nullptr) {
        return -1;
    }
    passwd pw{};
    std::vector<char> work;
    int found = pwByUid(uid, &pw, work);
    if (found < 0) {
        return -1;
    }
    *exists = found == 1;
    return 0;
}

int Sefo_uprof_has_passwd_by_uname(const char* uname, bool* exists) {
    if (uname == nullptr || exists == nullptr) {
        return -1;
    }
    passwd pw{};
    std::vector<char> work;
    int found = pwByName(uname, &pw, work);
    if (found < 0) {
        return -1;
    }
    *exists = found == 1;
    return 0;
}

int Sefo_uprof_has_group(gid_t gid, bool* exists) {
    if (exists == nullptr) {
        return -1;
    }
    group gr{};
    std::vector<char> work;
    int found = grByGid(gid, &gr, work);
    if (found < 0) {
        return -1;
    }
    *exists = found == 1;
    return 0;
}

int Sefo_uprof_get_uid(const char* uname, uid_t* uid, gid_t* gid) {
    if (uname == nullptr || uid == nullptr || gid == nullptr) {
        return -1;
    }
    passwd pw{};
    std::vector<char> work;
    if (pwByName(uname, &pw, work) != 1) {
        return -1;
    }
    *uid = pw.pw_uid;
    *gid = pw.pw_gid;
    return 0;
}

int Sefo_uprof_get_gid(const char* gname, gid_t* gid) {
    if (gname == nullptr || gid == nullptr) {
        return -1;
    }
    group gr{};
    std::vector<char> work;
    if (grByName(gname, &gr, work) != 1) {
        return -1;
    }
    *gid = gr.gr_gid;
    return 0;
}

int Sefo_uprof_get_username(uid_t uid, char* buf, size_t* length) {
    if (length == nullptr) {
        return -1;
    }
    passwd pw{};
    std::vector<char> work;
    if (pwByUid(uid, &pw, work) != 1 || pw.pw_name == nullptr) {
        return -1;
    }
    return answerText(pw.pw_name, buf, length);
}

int Sefo_uprof_get_groupname(gid_t gid, char* buf, size_t* length) {
    if (length == nullptr) {
        return -1;
    }
    group gr{};
    std::vector<char> work;
    if (grByGid(gid, &gr, work) != 1 || gr.gr_name == nullptr) {
        return -1;
    }
    return answerText(gr.gr_name, buf, length);
}

int Sefo_uprof_get_groups(const char* uname, gid_t base, gid_t* groups, int* count) {
    // A null array is allowed with a capacity of 0, to learn the number.
    if (uname == nullptr || count == nullptr || *count < 0 || (groups == nullptr && *count != 0)) {
        return -1;
    }
    return getgrouplist(uname, base, groups, count) < 0 ? -1 : 0;
}

int Sefo_uprof_lookup_nobody(bool forUser, uid_t* uid, gid_t* gid) {
    if (uid == nullptr || gid == nullptr) {
        return -1;
    }
    if ((forUser ? *uid : *gid) != 0) {
        return 0;
    }
    passwd pw{};
    std::vector<char> work;
    if (pwByName("nobody", &pw, work) != 1) {
        return -1;
    }
    *uid = pw.pw_uid;
    *gid = pw.pw_gid;
    return 0;
}
