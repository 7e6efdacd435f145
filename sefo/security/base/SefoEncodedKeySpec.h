#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sefo/security/base/SefoKeyEncoding.h"
#include "sefo/security/base/SefoKeySpec.h"

// The key-spec classes live in keyspec, the namespace their users in every
// layer name them by; their exceptions carry the class names callers compare
// ("sefo::security::spec::...").
namespace sefo::security::keyspec {

// A key's encoding with its format and algorithm names, before a key exists.
// The bytes may be private-key material, so they are wiped before release.
class SefoEncodedKeySpec : public SefoKeySpec {
public:
    SefoEncodedKeySpec() noexcept;
    SefoEncodedKeySpec(const void* bytes, size_t length, const std::string& format, const std::string& algorithm);
    SefoEncodedKeySpec(const SefoEncodedKeySpec& other);
    ~SefoEncodedKeySpec() override;

    SefoEncodedKeySpec& operator=(const SefoEncodedKeySpec& other);

    SefoEncodedKeySpec* createClone() const override;

    // Copies the encoding into the buffer and answers its length; a null or
    // short buffer raises SefoInsufficientBufferException with the length.
    size_t getEncoded(void* buffer, size_t capacity) const;
    const std::string& getFormat() const noexcept { return _encoding.format(); }
    const std::string& getAlgorithm() const noexcept { return _encoding.algorithm(); }

private:
    sefo::security::key::SefoKeyEncoding _encoding;
};

}  // namespace sefo::security::keyspec
