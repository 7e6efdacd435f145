#pragma once
// The library's failure lines: "SetLastError %u" where the library sets
// errno, "LastError %u" where a system call left it, "ErrorTrace" where a
// callee failed. Each returns -1 so that a failure reads `return ...;`.
#include <cerrno>

#include "zyrtpipc/errors.h"
#include "zyrtpipc/log.h"

inline int _ZYRTPIPC_SetLastError(const char* tag, int line, int error) {
    errno = error;
    ZYRTPIPC_Log_info__(tag, line, "SetLastError %u", static_cast<unsigned>(error));
    return -1;
}
inline int _ZYRTPIPC_LastError(const char* tag, int line) {
    ZYRTPIPC_Log_info__(tag, line, "LastError %u", static_cast<unsigned>(errno));
    return -1;
}
inline int _ZYRTPIPC_ErrorTrace(const char* tag, int line) {
    ZYRTPIPC_Log_info__(tag, line, "ErrorTrace");
    return -1;
}

#define ZYRTPIPC_SET_LAST_ERROR(tag, error) _ZYRTPIPC_SetLastError(tag, __LINE__, error)
#define ZYRTPIPC_LAST_ERROR(tag) _ZYRTPIPC_LastError(tag, __LINE__)
#define ZYRTPIPC_ERROR_TRACE(tag) _ZYRTPIPC_ErrorTrace(tag, __LINE__)
