#include "sefo/lang/SefoStringBytesGeneralConverter.h"

#include <boost/locale/encoding.hpp>
#include <boost/locale/encoding_errors.hpp>
#include <boost/locale/encoding_utf.hpp>
#include <boost/locale/utf.hpp>
#include <cstring>
#include <iterator>
#include <new>
#include <string.h>
#include <strings.h>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::lang::_sbconv {

namespace {

const char* const CLAZZ = "sefo::lang::_sbconv::SefoStringBytesGeneralConverter";

namespace conv = boost::locale::conv;
namespace utf = boost::locale::utf;

enum class Way { General, Utf16, Utf32 };

Way chooseWay(const std::string& codeSet) {
    if (codeSet.empty()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    std::string upper(codeSet);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (upper.find(SefoStringBytesGeneralConverter::UTF_) == std::string::npos) {
        return Way::General;
    }
    if (upper.find(SefoStringBytesGeneralConverter::UTF_8_) != std::string::npos ||
        upper.find(SefoStringBytesGeneralConverter::UTF8_) != std::string::npos) {
        return Way::General;
    }
    if (upper.find(SefoStringBytesGeneralConverter::UTF_16_) != std::string::npos ||
        upper.find(SefoStringBytesGeneralConverter::UTF16_) != std::string::npos) {
        return Way::Utf16;
    }
    return Way::Utf32;
}

// Overwrites a working copy before it is released: the converted text may be
// a credential.
template <typename S>
struct Wiped {
    S value;
    ~Wiped() {
        if (!value.empty()) {
            explicit_bzero(value.data(), value.size() * sizeof(typename S::value_type));
        }
    }
};

// Units of a byte string read in host byte order. Bytes that do not form a
// whole unit cannot be converted.
template <typename Unit>
void readUnits(const sefo::lang::SefoBytes_& bytes, std::basic_string<Unit>& out) {
    if (bytes.length() % sizeof(Unit) != 0) {
        throw conv::conversion_error();
    }
    out.resize(bytes.length() / sizeof(Unit));
    if (!out.empty()) {
        memcpy(out.data(), bytes.array(), bytes.length());
    }
}

template <typename Unit>
sefo::lang::SefoBytes_* newBytes(const std::basic_string<Unit>& units) {
    return new sefo::lang::SefoBytes_(units.size() * sizeof(Unit), reinterpret_cast<const uint8_t*>(units.data()));
}

}  // namespace

const std::string SefoStringBytesGeneralConverter::UTF_ = "UTF";
const std::string SefoStringBytesGeneralConverter::UTF8_ = "UTF8";
const std::string SefoStringBytesGeneralConverter::UTF_8_ = "UTF-8";
const std::string SefoStringBytesGeneralConverter::UTF16_ = "UTF16";
const std::string SefoStringBytesGeneralConverter::UTF_16_ = "UTF-16";
const std::string SefoStringBytesGeneralConverter::UTF32_ = "UTF32";
const std::string SefoStringBytesGeneralConverter::UTF_32_ = "UTF-32";

SefoStringBytesGeneralConverter::~SefoStringBytesGeneralConverter() = default;

bool SefoStringBytesGeneralConverter::isWideCodePage(const std::string& name) {
    const char* n = name.c_str();
    return strcasecmp(n, "UTF16") == 0 || strcasecmp(n, "UTF-16") == 0 || strcasecmp(n, "UTF32") == 0 ||
           strcasecmp(n, "UTF-32") == 0;
}

std::wstring SefoStringBytesGeneralConverter::convert2wide(const sefo::lang::SefoBytes_& bytes,
                                                           const sefo::lang::SefoLocale& locale) {
    const std::string& codeSet = locale.getCodeSet();
    const Way way = chooseWay(codeSet);
    try {
        switch (way) {
            case Way::General: {
                // The bytes up to the first zero byte, as a C string would end.
                const char* begin = reinterpret_cast<const char*>(bytes.array());
                const char* end = begin;
                if (begin != nullptr) {
                    const void* zero = memchr(begin, 0, bytes.length());
                    end = zero != nullptr ? static_cast<const char*>(zero) : begin + bytes.length();
                }
                return conv::to_utf<wchar_t>(begin, end, codeSet, conv::stop);
            }
            case Way::Utf16: {
                Wiped<std::u16string> units;
                readUnits(bytes, units.value);
                return conv::utf_to_utf<wchar_t>(units.value.data(), units.value.data() + units.value.size(),
                                                 conv::stop);
            }
            case Way::Utf32: {
                Wiped<std::u32string> units;
                readUnits(bytes, units.value);
                std::wstring out;
                out.reserve(units.value.size());
                for (char32_t u : units.value) {
                    if (!utf::is_valid_codepoint(u)) {
                        throw conv::conversion_error();
                    }
                    out.push_back(static_cast<wchar_t>(u));
                }
                return out;
            }
        }
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    return std::wstring();
}

sefo::lang::SefoBytes_* SefoStringBytesGeneralConverter::convert2bytes(const std::wstring& wide,
                                                                       const sefo::lang::SefoLocale& locale) {
    const std::string& codeSet = locale.getCodeSet();
    const Way way = chooseWay(codeSet);
    try {
        switch (way) {
            case Way::General: {
                Wiped<std::string> out;
                out.value = conv::from_utf(wide.data(), wide.data() + wide.size(), codeSet, conv::stop);
                return newBytes(out.value);
            }
            case Way::Utf16: {
                Wiped<std::u16string> out;
                out.value.reserve(wide.size());
                for (wchar_t c : wide) {
                    const utf::code_point cp = static_cast<utf::code_point>(c);
                    if (!utf::is_valid_codepoint(cp)) {
                        throw conv::conversion_error();
                    }
                    utf::utf_traits<char16_t>::encode(cp, std::back_inserter(out.value));
                }
                return newBytes(out.value);
            }
            case Way::Utf32: {
                Wiped<std::u32string> out;
                out.value = conv::utf_to_utf<char32_t>(wide.data(), wide.data() + wide.size(), conv::stop);
                return newBytes(out.value);
            }
        }
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    return nullptr;
}

}  // namespace sefo::lang::_sbconv
