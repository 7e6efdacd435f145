#pragma once
// The filter: the library's object for one connection between the two
// programs (read and write descriptor, a send and a receive lock, the open
// constructed elements of each direction, the command sequence generator).
// Every library function takes it first. The filter does not own the
// descriptors; whoever creates it releases it after its last use.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

extern "C" {

typedef struct __ZYRTPIPC_FILTER ZYRTPIPC_FILTER;

// A new filter over the descriptors, or null (errno set).
ZYRTPIPC_FILTER* ZYRTPIPC_CreateFilter(int counterPid, int readFd, int writeFd);
// Null is ignored.
void ZYRTPIPC_ReleaseFilter(ZYRTPIPC_FILTER* filter);
// The counterpart process id given at creation; -1 (EINVAL) for null.
int ZYRTPIPC_GetCounterPID(const ZYRTPIPC_FILTER* filter);
// The next command sequence: 1 to 0xFFFE, then 1 again.
int ZYRTPIPC_GenCmdSeq(ZYRTPIPC_FILTER* filter, uint16_t* seq);
// All the bytes, under the send lock; 0 or -1.
int ZYRTPIPC_send(ZYRTPIPC_FILTER* filter, const void* buffer, size_t count);
// Exactly count bytes, under the receive lock; the count or -1.
ssize_t ZYRTPIPC_recv(ZYRTPIPC_FILTER* filter, void* buffer, size_t count);

}  // extern "C"
