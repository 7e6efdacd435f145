#pragma once
// Umask-aware file creation: open, stream-open and make-directory calls that
// remove the process's extra file or directory mask from the requested mode,
// and a strict parser of octal umask text. The platform's process umask
// applies on top in every case.
#include <cstdio>
#include <sys/types.h>

extern "C" {

// Parses octal umask text ("22", "022", "0022"; digits only, leading zeros
// up to a width of four). 0 and the value in *mask, or -1.
int Sefo_umask_scan(const char* text, mode_t* mask);

// open(2) with the mode less the extra file mask. Descriptor or -1.
int Sefo_umask_open(const char* path, int flags, mode_t mode);

// Sefo_umask_fopen_oflags with no extra open flags.
FILE* Sefo_umask_fopen(const char* path, const char* mode);

// Opens a stream for the stdio mode text; with extra open flags or an extra
// file mask the file is opened with mode 0666 less that mask. Null on
// failure (errno EINVAL for a mode text without r, w or a).
FILE* Sefo_umask_fopen_oflags(const char* path, const char* mode, int extra);

// The descriptor Sefo_umask_fopen_oflags would put a stream over (extra
// open flags or an extra file mask), for a caller that needs no stream.
// Descriptor or -1 (errno EINVAL for a mode text without r, w or a).
int Sefo_umask_open_mode(const char* path, const char* mode, int extra);

// mkdir(2) with the mode less the extra directory mask. 0 or -1.
int Sefo_umask_mkdir(const char* path, mode_t mode);

}  // extern "C"

namespace sefo::_std {

// The portable stream-open name: Sefo_umask_fopen(path, mode).
FILE* tfopen(const char* path, const char* mode);

}  // namespace sefo::_std
