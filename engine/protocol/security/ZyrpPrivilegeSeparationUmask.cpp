/*
 * Holds three optional masks and splits a file and directory pair into a shared part and two
 * remainders. Presence flags, not the values, decide whether a getter answers or throws, so a mask
 * of 0 that was set differs from one never set.
 */
#include "engine/protocol/security/ZyrpPrivilegeSeparationUmask.h"

#include <cstdio>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::proto::security {

namespace {

const char* const CLAZZ = "_zyr::proto::security::ZyrpPrivilegeSeparationUmask";

// The line comes from the getter's own __LINE__, so the exception points at the value that was
// missing.
uint16_t valueOf(bool present, uint16_t value, int32_t line) {
    if (!present) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    return value;
}

}  // namespace

void ZyrpPrivilegeSeparationUmask::load(uint16_t umask) {
    clear();
    _hasUmask = true;
    _umask = umask;
}

// For file 0033 and directory 0027 the umask becomes 0023, the file extra 0010 and the directory
// extra 0004. All three flags are set even when an extra comes out as 0, so isStandard() is false
// afterwards, also for two equal masks.
void ZyrpPrivilegeSeparationUmask::load(uint16_t fileUmask, uint16_t directoryUmask) {
    _hasUmask = _hasFileUmask = _hasDirectoryUmask = true;
    _umask = fileUmask & directoryUmask;
    _fileUmask = fileUmask & static_cast<uint16_t>(~directoryUmask);
    _directoryUmask = directoryUmask & static_cast<uint16_t>(~fileUmask);
}

// Stores the bits as given, without taking out those already in _umask, and does not make
// isAvailable() true.
void ZyrpPrivilegeSeparationUmask::setFileUmask(uint16_t umask) {
    _hasFileUmask = true;
    _fileUmask = umask;
}

void ZyrpPrivilegeSeparationUmask::setDirectoryUmask(uint16_t umask) {
    _hasDirectoryUmask = true;
    _directoryUmask = umask;
}

void ZyrpPrivilegeSeparationUmask::clear() {
    *this = ZyrpPrivilegeSeparationUmask();
}

uint16_t ZyrpPrivilegeSeparationUmask::getUmask() const {
    return valueOf(_hasUmask, _umask, __LINE__);
}

uint16_t ZyrpPrivilegeSeparationUmask::getFileUmask() const {
    return valueOf(_hasFileUmask, _fileUmask, __LINE__);
}

uint16_t ZyrpPrivilegeSeparationUmask::getDirectoryUmask() const {
    return valueOf(_hasDirectoryUmask, _directoryUmask, __LINE__);
}

std::string ZyrpPrivilegeSeparationUmask::toString() const {
    // The longest result is 42 characters, with three six-digit octal values.
    char text[100];
    std::snprintf(text, sizeof text, "ps_umask[%d:%04o, f=%d:%04o, d=%d:%04o]", _hasUmask ? 1 : 0,
                  static_cast<unsigned>(_umask), _hasFileUmask ? 1 : 0, static_cast<unsigned>(_fileUmask),
                  _hasDirectoryUmask ? 1 : 0, static_cast<unsigned>(_directoryUmask));
    return text;
}

void ZyrpPrivilegeSeparationUmask::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrpPrivilegeSeparationUmask::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto::security
