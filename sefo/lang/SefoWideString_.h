#pragma once
// A wide string (one Unicode code point per unit) built from, or encoded
// into, bytes in a locale's code set.
#include <string>

#include "sefo/lang/SefoBytes_.h"
#include "sefo/lang/SefoLocale.h"

namespace sefo::lang {

class SefoWideString_ {
public:
    SefoWideString_() = default;
    explicit SefoWideString_(const std::wstring& value);
    // Decodes the bytes in the locale's code set.
    SefoWideString_(const SefoBytes_& bytes, const SefoLocale& locale);
    SefoWideString_(const SefoWideString_& other) = default;
    SefoWideString_& operator=(const SefoWideString_& other) = default;
    virtual ~SefoWideString_();

    std::wstring& getStandardString() { return _value; }
    const std::wstring& getStandardString() const { return _value; }

    // Encodes the string in the locale's code set; the result belongs to the
    // caller.
    SefoBytes_* createBytes(const SefoLocale& locale) const;

private:
    std::wstring _value;
};

}  // namespace sefo::lang
