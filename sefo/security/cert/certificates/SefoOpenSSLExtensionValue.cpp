/*
 * Finds one extension of a list by its dotted OID and copies the raw value out, in a single pass
 * that stops at the first match. A caller can pass a null buffer first and take the size from the
 * exception.
 */
#include "sefo/security/cert/certificates/SefoOpenSSLExtensionValue.h"

#include <openssl/objects.h>

#include <cstring>

#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/string.h"

namespace sefo::security::_pki::openssl {

size_t copyExtensionValue(const STACK_OF(X509_EXTENSION) * extensions, const std::string& oid, unsigned char* buffer,
                          size_t capacity, const char* clazz, int line) {
    const int count = X509v3_get_ext_count(extensions);
    for (int i = 0; i < count; ++i) {
        X509_EXTENSION* extension = X509v3_get_ext(extensions, i);
        if (extension == nullptr) {
            continue;
        }
        char text[128];
        const int textLength = OBJ_obj2txt(text, sizeof(text), X509_EXTENSION_get_object(extension), 1);
        // OBJ_obj2txt answers the full length even when it had to cut the text, so 128 or more
        // means a truncated OID, which must not be compared.
        if (textLength <= 0 || textLength >= static_cast<int>(sizeof(text))) {
            continue;
        }
        if (sefo::_rt::tcscasecmp(text, oid.c_str()) != 0) {
            continue;
        }
        const ASN1_OCTET_STRING* value = X509_EXTENSION_get_data(extension);
        if (value == nullptr) {
            return 0;
        }
        const size_t valueLength = static_cast<size_t>(ASN1_STRING_length(value));
        // An empty value with a null buffer raises too, with a required length of 0.
        if (buffer == nullptr || capacity < valueLength) {
            throw sefo::_rt::SefoInsufficientBufferException(clazz, line, valueLength);
        }
        if (valueLength != 0) {
            std::memcpy(buffer, ASN1_STRING_get0_data(value), valueLength);
        }
        return valueLength;
    }
    return 0;
}

}  // namespace sefo::security::_pki::openssl
