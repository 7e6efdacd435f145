#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sefo::security::cert::_mod {

// One name of a certificate selector's list, held either as a string or as
// bytes, with the caller's name-type code stored unchanged.
class SefoSubjectAlternativeName {
public:
    // String form; the string is kept as given, also when empty.
    static SefoSubjectAlternativeName* createInstance(int32_t type, const std::string& name);
    // Byte form with a private copy of the bytes; null or empty is refused.
    static SefoSubjectAlternativeName* createInstance(int32_t type, const void* bytes, size_t length);

    virtual ~SefoSubjectAlternativeName();
    virtual SefoSubjectAlternativeName* createClone() const;
    virtual int32_t getType() const { return _type; }
    virtual const std::string& getNameAsString() const { return _name; }
    // Copies the bytes (0 in string form); a null or short buffer raises
    // SefoInsufficientBufferException with the byte length.
    virtual size_t getNameAsBytes(void* buffer, size_t capacity) const;

private:
    SefoSubjectAlternativeName() = default;
    SefoSubjectAlternativeName(const SefoSubjectAlternativeName&) = delete;
    SefoSubjectAlternativeName& operator=(const SefoSubjectAlternativeName&) = delete;

    int32_t _type = 0;
    std::string _name;
    std::vector<uint8_t> _bytes;
};

}  // namespace sefo::security::cert::_mod
