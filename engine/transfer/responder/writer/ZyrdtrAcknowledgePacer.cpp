#include "engine/transfer/responder/writer/ZyrdtrAcknowledgePacer.h"

#include <time.h>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::responder::ZyrdrDataChunkWriter";

constexpr uint64_t FLOOR_MICROSECONDS = 64000;
constexpr uint64_t MIDDLE_MICROSECONDS = 128001;
constexpr uint64_t CEILING_MICROSECONDS = 256000;
constexpr uint64_t LARGE_DISTANCE = 0x100000;
constexpr uint64_t MIDDLE_DISTANCE = 0x80000;
}  // namespace

void ZyrdtrAcknowledgePacer::start() {
    _lastMicroseconds = _now();
    _lastPosition = 0;
}

bool ZyrdtrAcknowledgePacer::isDue(uint64_t position) const {
    const uint64_t now = _now();
    const uint64_t elapsed = now > _lastMicroseconds ? now - _lastMicroseconds : 0;
    const uint64_t distance = position > _lastPosition ? position - _lastPosition : 0;
    return isDue(elapsed, distance);
}

void ZyrdtrAcknowledgePacer::acknowledged(uint64_t position) {
    _lastMicroseconds = _now();
    _lastPosition = position;
}

bool ZyrdtrAcknowledgePacer::isDue(uint64_t elapsedMicroseconds, uint64_t distance) {
    if (elapsedMicroseconds <= FLOOR_MICROSECONDS) return false;
    return distance > LARGE_DISTANCE || (elapsedMicroseconds >= MIDDLE_MICROSECONDS && distance > MIDDLE_DISTANCE) ||
           elapsedMicroseconds > CEILING_MICROSECONDS;
}

uint64_t ZyrdtrAcknowledgePacer::_now() {
    struct timespec now {};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    return static_cast<uint64_t>(now.tv_sec) * 1000000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
}

}  // namespace _zyr::driver::transfer::responder
