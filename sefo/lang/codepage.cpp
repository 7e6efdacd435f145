// The process code page and the wide-string conversions through it.
#include "sefo/lang/codepage.h"

#include <cstdint>
#include <cwchar>
#include <memory>
#include <strings.h>

#include "sefo/lang/SefoBytes_.h"
#include "sefo/lang/SefoLocale.h"
#include "sefo/lang/SefoStringBytesGeneralConverter.h"
#include "sefo/lang/SefoWideString_.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace sefo::_rt {

namespace {

// The process code page. Read and written without a lock: a change must not
// overlap conversions on other threads.
std::string& codePage() {
    static std::string cp("UTF-8");
    return cp;
}

// The code page as a locale name with only the code set; false when the
// locale class refuses it.
bool codePageLocale(std::unique_ptr<sefo::lang::SefoLocale>& out) {
    try {
        out = std::make_unique<sefo::lang::SefoLocale>("." + codePage());
        return true;
    } catch (const SefoIllegalArgumentException&) {
        return false;
    }
}

std::string wideToText(const wchar_t* text, size_t n) {
    std::unique_ptr<sefo::lang::SefoLocale> locale;
    if (!codePageLocale(locale)) {
        return std::string();
    }
    sefo::lang::SefoWideString_ wide(std::wstring(text, n));
    std::unique_ptr<sefo::lang::SefoBytes_> bytes(wide.createBytes(*locale));
    return std::string(reinterpret_cast<const char*>(bytes->array()), bytes->length());
}

}  // namespace

void _init_codepage() {
    codePage() = "UTF-8";
}

void _set_codepage(const std::string& name) {
    codePage() = strcasecmp(name.c_str(), "UTF8") == 0 ? std::string("UTF-8") : name;
}

void _query_codepage(std::string& out) {
    out = codePage();
}

bool _is_widecodepage(const std::string& name) {
    return sefo::lang::_sbconv::SefoStringBytesGeneralConverter::isWideCodePage(name);
}

std::wstring to_wstring(const std::string& text) {
    std::unique_ptr<sefo::lang::SefoLocale> locale;
    if (!codePageLocale(locale)) {
        return std::wstring();
    }
    sefo::lang::SefoBytes_ bytes(text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    sefo::lang::SefoWideString_ wide(bytes, *locale);
    return wide.getStandardString();
}

std::string to_tstring(const wchar_t* text) {
    return wideToText(text, wcslen(text));
}

std::string to_tstring(const wchar_t* text, size_t n) {
    return wideToText(text, n);
}

}  // namespace sefo::_rt
