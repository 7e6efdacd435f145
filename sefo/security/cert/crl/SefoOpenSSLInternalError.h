#pragma once

#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::openssl {

// What the CRL and CRL-entry objects do when OpenSSL fails where it cannot:
// logs the internal error and raises SefoStdException under the caller's
// class name.
[[noreturn]] inline void internalError(const char* clazz, int line) {
    _SEFOLogUnexpected(clazz, 0, line, "Internal error.");
    throw sefo::_rt::SefoStdException(clazz, line);
}

}  // namespace sefo::security::_pki::openssl
