#pragma once
// User and group questions answered from the platform's user and group
// databases with reentrant lookups. Texts follow the caller-buffer protocol:
// *length holds the capacity on entry; with no buffer or too small a
// capacity the result is 1 and *length the size needed (text plus
// terminator); on success the result is 0 and *length the text's length.
// -1 for a missing argument, a failed lookup or a missing entry.
#include <cstddef>
#include <sys/types.h>

extern "C" {

// Home directory of the named user, or of the real user for a null or empty
// name.
int Sefo_get_uprof_home_dir(const char* uname, char* buf, size_t* length);
// Name of the real user.
int Sefo_get_uprof_cur_uname(char* buf, size_t* length);

// Existence tests: 0 with *exists set (a missing entry is not a failure),
// -1 for a missing output or a lookup error.
int Sefo_uprof_has_passwd(uid_t uid, bool* exists);
int Sefo_uprof_has_passwd_by_uname(const char* uname, bool* exists);
int Sefo_uprof_has_group(gid_t gid, bool* exists);

// Ids by name: 0 or -1.
int Sefo_uprof_get_uid(const char* uname, uid_t* uid, gid_t* gid);
int Sefo_uprof_get_gid(const char* gname, gid_t* gid);

// Names by id (caller-buffer protocol).
int Sefo_uprof_get_username(uid_t uid, char* buf, size_t* length);
int Sefo_uprof_get_groupname(gid_t gid, char* buf, size_t* length);

// The platform's group-list lookup: *count holds the capacity of groups on
// entry and the number of groups on return (the number needed when the
// array is too small, then -1).
int Sefo_uprof_get_groups(const char* uname, gid_t base, gid_t* groups, int* count);

// Ids of the user "nobody", looked up only when the id of interest (the user
// id when forUser is set, else the group id) is still 0.
int Sefo_uprof_lookup_nobody(bool forUser, uid_t* uid, gid_t* gid);

}  // extern "C"
