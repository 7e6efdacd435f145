#pragma once

#include <cstdint>

namespace _zyr::security {

// Each rethrows the exception being handled as the readers of key and
// certificate files report it (call only inside a catch block).
//
// Decoding a key: an invalid key spec, an illegal argument or a standard
// failure becomes SefoIOException with it as cause; any other runtime
// exception passes on; anything else becomes SefoIOException without cause.
[[noreturn]] void rethrowAsKeyDecodingFailure(const char* clazz, int32_t line);
// Decoding a certificate for its key: a certificate failure, an illegal
// argument or a standard failure becomes SefoIOException with it as cause; an
// illegal state passes on; anything else becomes SefoIOException without
// cause.
[[noreturn]] void rethrowAsCertificateDecodingFailure(const char* clazz, int32_t line);
// Reading a certificate or CRL of an X.509 file: a certificate or CRL failure
// (by crl) or a standard failure becomes SefoIOException with it as cause;
// every other exception passes on unchanged.
[[noreturn]] void rethrowAsX509ReadingFailure(const char* clazz, int32_t line, bool crl);

}  // namespace _zyr::security
