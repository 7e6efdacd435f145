#pragma once
// Gives a child process, between fork and exec, one permanent user identity:
// supplementary groups first, then the group ids, then the user ids, and the
// result is checked so that the child cannot take root back.
#include <sys/types.h>

extern "C" {

// Makes the effective identity of a root process running under another
// effective user its only identity. 0 (also when there is nothing to do), or
// -1 when a call fails or the result is not the permanent identity.
int _zyr_std_seteuid_to_process(void);

// Switches a root process to the named user with its groups. 0 (also when
// the process is not root or the user is root), or the failure value of the
// lookup or the switch (-1).
int _zyr_std_setuid_to_process_from_username(const char* username);

// Removes every entry equal to primary from groups, keeping the order;
// answers the remaining count.
int _zyr_std_remove_primary_group(gid_t primary, gid_t* groups, int count);

}  // extern "C"
