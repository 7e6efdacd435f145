#include "engine/tools-api/_prop/ZyrOperationProperties.h"

namespace zyr::_prop {

namespace {

// The calendar fields, not the time-zone name.
void copyTime(const struct tm& from, struct tm& to) {
    to.tm_sec = from.tm_sec;
    to.tm_min = from.tm_min;
    to.tm_hour = from.tm_hour;
    to.tm_mday = from.tm_mday;
    to.tm_mon = from.tm_mon;
    to.tm_year = from.tm_year;
    to.tm_wday = from.tm_wday;
    to.tm_yday = from.tm_yday;
    to.tm_isdst = from.tm_isdst;
    to.tm_gmtoff = from.tm_gmtoff;
}

}  // namespace

bool ZyrOperationProperties::queryRunUntil(struct tm* out) const {
    if (out == nullptr || !_runUntil) return false;
    copyTime(*_runUntil, *out);
    return true;
}

void ZyrOperationProperties::setRunUntil(const struct tm* time) {
    if (time == nullptr) {
        _runUntil.reset();
        return;
    }
    struct tm copy {};
    copyTime(*time, copy);
    _runUntil = copy;
}

}  // namespace zyr::_prop
