#pragma once

#include <openssl/x509.h>

#include <cstddef>
#include <string>

namespace sefo::security::_pki::openssl {

// Copies the extnValue content of the first extension in the list whose OID
// in dotted form equals oid (ignoring case) into the caller's buffer and
// answers its length; 0 when no extension matches or the matching one has
// no value. A null buffer, or one smaller than the value, raises
// SefoInsufficientBufferException with the value's length, named after the
// caller's class and line. A null list holds no extension.
size_t copyExtensionValue(const STACK_OF(X509_EXTENSION) * extensions, const std::string& oid, unsigned char* buffer,
                          size_t capacity, const char* clazz, int line);

}  // namespace sefo::security::_pki::openssl
