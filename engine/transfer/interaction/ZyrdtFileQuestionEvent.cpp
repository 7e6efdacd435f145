#include "engine/transfer/interaction/ZyrdtFileQuestionEvent.h"

#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::interaction {

void ZyrdtFileQuestionEvent::_set(File& file, const struct tm* time) const {
    if (time == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
    file.modified = *time;
    file.modified.tm_zone = nullptr;
}

void ZyrdtFileQuestionEvent::_query(const File& file, struct tm* time) const {
    if (time == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
    *time = file.modified;
}

}  // namespace _zyr::driver::transfer::interaction
