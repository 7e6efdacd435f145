#pragma once
// Forked children for tests that change process-wide state (identity,
// umask, environment), so that the test process itself never changes.
#include <sys/types.h>

#include <functional>
#include <string>

namespace zyrtest {

// Runs body in a forked child; the child's exit status is the result.
// An exception that escapes body is printed to standard error and gives 99;
// a child that does not exit normally, or still runs after 90 seconds,
// gives -101 (-100 when fork fails).
int inChild(const std::function<int()>& body);

// Runs body in a forked child with standard output sent to a file, and
// answers what it printed. Process-wide state (standard output, the
// loggers, the working folder) changes only in the child; a child that
// reports a failure fails the test.
std::string inChildCapturingStdout(const std::function<void()>& body);

// The process umask, read without setting it (-1 when it cannot be read).
int currentUmask();

// The ids of the named user from the user database; false when it is
// missing.
bool lookUpUser(const char* name, uid_t& uid, gid_t& gid);

// Becomes the user for good, without supplementary groups (meant for a
// forked child); false when the system refuses.
bool becomeUser(uid_t uid, gid_t gid);

}  // namespace zyrtest
