/*
 * Keeps three umasks, each as a value beside a presence flag, so that a umask of 0 differs from
 * none. The getters share one check that throws when the flag is unset. Loading the process umask
 * clears the two extras, so those have to be set after it.
 */
#include "engine/session/ZyrpPrivilegeSeparationUmask.h"

#include <cstdio>

#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::proto {

namespace {
constexpr const char* kClazz = "_zyr::proto::ZyrpPrivilegeSeparationUmask";

// The getter passes its own line, so the exception points at the umask that was asked for.
uint16_t present(bool has, uint16_t value, int32_t line) {
    if (!has) throw sefo::_rt::SefoIllegalStateException(kClazz, line);
    return value;
}
}  // namespace

uint16_t ZyrpPrivilegeSeparationUmask::getUmask() const {
    return present(_hasUmask, _umask, __LINE__);
}

uint16_t ZyrpPrivilegeSeparationUmask::getFileUmask() const {
    return present(_hasFileUmask, _fileUmask, __LINE__);
}

uint16_t ZyrpPrivilegeSeparationUmask::getDirectoryUmask() const {
    return present(_hasDirectoryUmask, _directoryUmask, __LINE__);
}

void ZyrpPrivilegeSeparationUmask::load(uint16_t umask) noexcept {
    _hasUmask = true;
    _umask = umask;
    _hasFileUmask = false;
    _fileUmask = 0;
    _hasDirectoryUmask = false;
    _directoryUmask = 0;
}

void ZyrpPrivilegeSeparationUmask::setFileUmask(uint16_t umask) noexcept {
    _hasFileUmask = true;
    _fileUmask = umask;
}

void ZyrpPrivilegeSeparationUmask::setDirectoryUmask(uint16_t umask) noexcept {
    _hasDirectoryUmask = true;
    _directoryUmask = umask;
}

std::string ZyrpPrivilegeSeparationUmask::toString() const {
    char text[64];
    // A 16-bit value has at most six octal digits, which makes 42 characters at the longest and
    // fits the buffer.
    std::snprintf(text, sizeof text, "ps_umask[%d:%04o, f=%d:%04o, d=%d:%04o]", _hasUmask ? 1 : 0,
                  static_cast<unsigned>(_umask), _hasFileUmask ? 1 : 0, static_cast<unsigned>(_fileUmask),
                  _hasDirectoryUmask ? 1 : 0, static_cast<unsigned>(_directoryUmask));
    return text;
}

}  // namespace _zyr::proto
