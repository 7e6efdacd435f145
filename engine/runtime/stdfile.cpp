#include "engine/runtime/stdfile.h"

#include "sefo/_std/portable.h"
#include "sefo/_std/tfile.h"

namespace _zyr::_std {

int tstat(const char* path, struct stat* status) {
    return sefo::_std::tstat(path, status);
}

int tremove(const char* path) {
    return sefo::_std::tremove(path);
}

char* tgetcwd(char* buffer, size_t size) {
    return sefo::_std::tgetcwd(buffer, size);
}

FILE* tfopen(const char* path, const char* mode) {
    return sefo::_std::tfopen(path, mode);
}

char* _fgets(char* buffer, int size, FILE* stream) {
    return sefo::_std::_fgets(buffer, size, stream);
}

}  // namespace _zyr::_std
