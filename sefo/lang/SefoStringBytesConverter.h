#pragma once
// Converts between byte strings in a named code set and wide strings (one
// Unicode code point per unit). One shared, stateless instance.
#include <mutex>
#include <string>

#include "sefo/lang/SefoBytes_.h"
#include "sefo/lang/SefoLocale.h"

namespace sefo::lang::_sbconv {

class SefoStringBytesConverter {
public:
    virtual ~SefoStringBytesConverter();

    // Decodes the bytes in the locale's code set.
    virtual std::wstring convert2wide(const sefo::lang::SefoBytes_& bytes, const sefo::lang::SefoLocale& locale) = 0;
    // Encodes the wide string in the locale's code set; the result belongs to
    // the caller.
    virtual sefo::lang::SefoBytes_* convert2bytes(const std::wstring& wide, const sefo::lang::SefoLocale& locale) = 0;

    // The shared converter, created on first use and kept until the process
    // ends.
    static SefoStringBytesConverter* getInstance();

protected:
    SefoStringBytesConverter() = default;

private:
    static std::mutex MUTEX_;
    static SefoStringBytesConverter* CACHE_;
};

}  // namespace sefo::lang::_sbconv
