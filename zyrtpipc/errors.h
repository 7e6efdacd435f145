#pragma once
// The library's own errno values beside the standard ones (ENOENT, EIO,
// ENOMEM, EINVAL): set and compared by number. Every function returns 0 (or
// a byte count) on success and -1 with errno set on failure.

// A variable element is larger than the buffer given (or no buffer was
// given); the needed length has been stored.
#define ZYRTPIPC_ERROR_INSUFFICIENT_BUFFER 65
// The input is not what the format allows: an element of another type or
// kind, a footer that does not match its header, a length beyond what a
// field or the library accepts.
#define ZYRTPIPC_ERROR_INVALID_DATA 66
