#pragma once

#include <sys/types.h>

namespace _zyr::auth {

// Answers which groups a user belongs to, for the login check of an
// accepting server.
class ZyrsaUnixGroupsResolver {
public:
    virtual ~ZyrsaUnixGroupsResolver() = default;

    // Writes the user's primary group into primaryGroup and up to *count
    // group ids into groups; *count holds the array's capacity on entry and
    // the number of the user's groups on return (which may exceed the
    // capacity: then the array holds only the first ones and the result is
    // -1). 0 on success, -1 on failure.
    virtual int getGroups(const char* userName, gid_t* primaryGroup, gid_t* groups, int* count) = 0;
};

}  // namespace _zyr::auth
