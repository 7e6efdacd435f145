#pragma once
// One side of a file question: the path, the size and the modification time
// as broken-down local time (the time-zone name is not kept).
#include <cstdint>
#include <ctime>
#include <string>

#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::interaction {

struct ZyrdtQuestionFile {
    std::string path;
    int64_t size = 0;
    struct tm modified {};

    // Copies the fields of a time; SefoNullPointerException naming clazz for
    // null.
    void setModified(const struct tm* time, const char* clazz) {
        if (time == nullptr) throw sefo::_rt::SefoNullPointerException(clazz, __LINE__);
        modified = *time;
        modified.tm_zone = nullptr;
    }
    // Writes the stored fields into a time given by the caller.
    void queryModified(struct tm* time, const char* clazz) const {
        if (time == nullptr) throw sefo::_rt::SefoNullPointerException(clazz, __LINE__);
        *time = modified;
    }
};

}  // namespace _zyr::driver::transfer::interaction
