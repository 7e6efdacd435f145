#pragma once
// The process code page (starts as "UTF-8") and the conversions between wide
// strings and text in it. Part of the portable string vocabulary of
// sefo/rt/string.h; it lives here because it converts through the locales.
#include <cstddef>
#include <string>

namespace sefo::_rt {

void _init_codepage();
// Stores the name; "UTF8" in any letter case is stored as "UTF-8".
void _set_codepage(const std::string& name);
void _query_codepage(std::string& out);
// True for the 16- and 32-bit code pages (UTF16, UTF-16, UTF32, UTF-32).
bool _is_widecodepage(const std::string& name);

// Decoded in the process code page. Bytes the code page cannot decode raise
// boost::locale::conv::conversion_error; an empty result when the code page
// name is not a usable locale name.
std::wstring to_wstring(const std::string& text);
// Encoded in the process code page (up to the terminator, or the first n
// characters); characters it cannot represent raise
// boost::locale::conv::conversion_error.
std::string to_tstring(const wchar_t* text);
std::string to_tstring(const wchar_t* text, size_t n);

}  // namespace sefo::_rt
