#pragma once
// The converter behind every code-set conversion: UTF-16 and UTF-32 in host
// byte order are handled here, every other code set by Boost.Locale. Input
// that cannot be converted is never skipped: it raises
// boost::locale::conv::conversion_error, so that two different names never
// become one.
#include <string>

#include "sefo/lang/SefoStringBytesConverter.h"

namespace sefo::lang::_sbconv {

class SefoStringBytesGeneralConverter : public SefoStringBytesConverter {
public:
    SefoStringBytesGeneralConverter() = default;
    ~SefoStringBytesGeneralConverter() override;

    std::wstring convert2wide(const sefo::lang::SefoBytes_& bytes, const sefo::lang::SefoLocale& locale) override;
    sefo::lang::SefoBytes_* convert2bytes(const std::wstring& wide, const sefo::lang::SefoLocale& locale) override;

    // True for UTF16, UTF-16, UTF32 and UTF-32, ignoring ASCII case.
    static bool isWideCodePage(const std::string& name);

    static const std::string UTF_;
    static const std::string UTF8_;
    static const std::string UTF_8_;
    static const std::string UTF16_;
    static const std::string UTF_16_;
    static const std::string UTF32_;
    static const std::string UTF_32_;
};

}  // namespace sefo::lang::_sbconv
