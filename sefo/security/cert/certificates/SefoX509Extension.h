#pragma once

#include <cstddef>
#include <string>

namespace sefo::security::cert {

// Extension lookups of X.509 objects (certificates and CRLs).
class SefoX509Extension {
public:
    virtual ~SefoX509Extension();

    // Copies the value of the extension with the dotted OID and answers its
    // length: 0 when the extension is absent, SefoInsufficientBufferException
    // with the length for a null or short buffer.
    virtual size_t getExtensionValue(const std::string& oid, unsigned char* buffer, size_t capacity) const = 0;
    virtual bool hasUnsupportedCriticalExtension() const = 0;

protected:
    SefoX509Extension() = default;
    SefoX509Extension(const SefoX509Extension&) = default;
    SefoX509Extension& operator=(const SefoX509Extension&) = default;
};

}  // namespace sefo::security::cert
