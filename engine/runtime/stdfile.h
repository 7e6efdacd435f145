#pragma once
// The engine's names for the foundation's file-status, remove,
// working-directory, stream-open and line-read calls; results unchanged.
#include <sys/stat.h>

#include <cstddef>
#include <cstdio>

namespace _zyr::_std {

int tstat(const char* path, struct stat* status);
int tremove(const char* path);
char* tgetcwd(char* buffer, size_t size);
FILE* tfopen(const char* path, const char* mode);
char* _fgets(char* buffer, int size, FILE* stream);

}  // namespace _zyr::_std
