#include "engine/operations/VuriStringConverter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/protocol/bodies/handshake/ZyrpStructEncoding.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver {

using _zyr::proto::ZyrpString;
using _zyr::proto::msg::_struct::body::ZyrpStructEncoding;

namespace {

constexpr const char* kClazz = "_zyr::driver::VuriStringConverter";

std::string upper(const std::string& name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// The ICU converter of an encoding name. The transfer's wide encodings are
// the little-endian ones, written without a byte-order mark.
std::string icuName(const std::string& name) {
    if (name == VuriStringConverter::UTF8_) return "UTF-8";
    if (name == VuriStringConverter::UTF16_) return "UTF-16LE";
    if (name == VuriStringConverter::UTF32_) return "UTF-32LE";
    return name;
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

[[noreturn]] void refuse(int line) {
    throw VuriException(kClazz, line, true);
}

// A converter that stops at the first byte or character it cannot map.
Converter open(const std::string& name, int line) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(icuName(name).c_str(), &status));
    if (U_FAILURE(status) || !converter) {
        refuse(line);
    }
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) {
        refuse(line);
    }
    return converter;
}

// Decodes the bytes in one encoding and encodes them in the other.
std::string recode(std::string_view bytes, const std::string& from, const std::string& to, int line) {
    if (bytes.empty()) {
        return std::string();
    }
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4)) {
        refuse(line);
    }
    const Converter decoder = open(from, line);
    const Converter encoder = open(to, line);
    const auto inLength = static_cast<int32_t>(bytes.size());
    UErrorCode status = U_ZERO_ERROR;
    const int32_t unitsNeeded = ucnv_toUChars(decoder.get(), nullptr, 0, bytes.data(), inLength, &status);
    if ((status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) || unitsNeeded <= 0) {
        refuse(line);
    }
    std::vector<UChar> units(static_cast<size_t>(unitsNeeded) + 1);
    status = U_ZERO_ERROR;
    const int32_t unitCount =
        ucnv_toUChars(decoder.get(), units.data(), static_cast<int32_t>(units.size()), bytes.data(), inLength, &status);
    if (U_FAILURE(status) || unitCount <= 0) {
        refuse(line);
    }
    status = U_ZERO_ERROR;
    const int32_t needed = ucnv_fromUChars(encoder.get(), nullptr, 0, units.data(), unitCount, &status);
    if ((status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) || needed <= 0) {
        refuse(line);
    }
    std::string out(static_cast<size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    const int32_t written = ucnv_fromUChars(encoder.get(), out.data(), needed + 1, units.data(), unitCount, &status);
    if (U_FAILURE(status) || written <= 0) {
        refuse(line);
    }
    out.resize(static_cast<size_t>(written));
    return out;
}

std::string_view untilZero(const char* bytes, size_t length) {
    const void* zero = bytes != nullptr ? std::memchr(bytes, 0, length) : nullptr;
    return std::string_view(bytes, zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - bytes)
                                                   : (bytes != nullptr ? length : 0));
}

}  // namespace

const std::string VuriStringConverter::US_ASCII_ = "US-ASCII";
const std::string VuriStringConverter::UTF8_ = "UTF8";
const std::string VuriStringConverter::UTF16_ = "UTF16";
const std::string VuriStringConverter::UTF32_ = "UTF32";

VuriStringConverter::VuriStringConverter(const std::string& hostEncoding, uint16_t transferEncoding) {
    std::string transfer;
    switch (transferEncoding) {
        case ZyrpStructEncoding::UTF_8_:
            transfer = UTF8_;
            break;
        case ZyrpStructEncoding::UTF_16LE_:
            transfer = UTF16_;
            break;
        case ZyrpStructEncoding::UTF_32LE_:
            transfer = UTF32_;
            break;
        case ZyrpStructEncoding::US_ASCII_:
            transfer = US_ASCII_;
            break;
        default:
            throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__,
                                                          "The given code page on transport is invalid.");
    }
    _hostEncoding = upper(hostEncoding);
    _transferEncoding = upper(transfer);
    _hostLocale = "." + _hostEncoding;
    _transferLocale = "." + _transferEncoding;
    _hostWide = _isWideEncoding(_hostEncoding);
    _sameByteEncoding = _judgeSameByteEncoding();
    _SEFOLogDebug(kClazz, 0, __LINE__, "setup host=%s, transfer=%s.", _hostEncoding.c_str(), _transferEncoding.c_str());
}

VuriStringConverter::~VuriStringConverter() = default;

bool VuriStringConverter::_isWideEncoding(const std::string& name) {
    const std::string n = upper(name);
    return n.find("UTF16") != std::string::npos || n.find("UTF32") != std::string::npos ||
           n.find("UTF-16") != std::string::npos || n.find("UTF-32") != std::string::npos;
}

bool VuriStringConverter::_isIdentity() const {
    return !_isWideEncoding(_hostEncoding) && !_isWideEncoding(_transferEncoding) && _hostEncoding == _transferEncoding;
}

bool VuriStringConverter::_judgeSameByteEncoding() const {
    const auto canonical = [](const std::string& name) {
        std::string out;
        for (const char c : upper(name)) {
            if (c != '-' && c != '_') out += c;
        }
        return out;
    };
    return _isIdentity() || (!_isWideEncoding(_hostEncoding) && !_isWideEncoding(_transferEncoding) &&
                             canonical(_hostEncoding) == canonical(_transferEncoding));
}

bool VuriStringConverter::_isIdentityAsWide() const {
    return _isWideEncoding(_hostEncoding) && _isWideEncoding(_transferEncoding) && _hostEncoding == _transferEncoding;
}

std::string VuriStringConverter::_toSringFromBytes(const uint8_t* bytes, size_t length) {
    return std::string(untilZero(reinterpret_cast<const char*>(bytes), length));
}

void VuriStringConverter::_checkHost() const {
    if (_hostWide) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__,
                                                   "The host encoding is for a wide string encoding.");
    }
}

ZyrpString* VuriStringConverter::convert(const std::string& text) const {
    _checkHost();
    const std::string_view input = untilZero(text.data(), text.size());
    const bool identity = _isSameByteEncoding();
    // One byte encoding under two names: the text goes as it is, uncopied.
    const std::string recoded = identity ? std::string() : recode(input, _hostEncoding, _transferEncoding, __LINE__);
    const std::string_view out = identity ? input : std::string_view(recoded);
    if (out.size() > std::numeric_limits<uint16_t>::max()) {
        refuse(__LINE__);
    }
    // The text itself is not logged: it may be a user name or a path.
    _SEFOLogDebug(kClazz, 0, __LINE__, identity ? "convert idetity %s(%u) -> %s(%u)" : "convert %s(%u) -> %s(%u)",
                  _hostEncoding.c_str(), static_cast<unsigned>(input.size()), _transferEncoding.c_str(),
                  static_cast<unsigned>(out.size()));
    return new ZyrpString(static_cast<uint16_t>(out.size()), reinterpret_cast<const uint8_t*>(out.data()));
}

std::string VuriStringConverter::invertWhole(const ZyrpString& text) const {
    const auto* bytes = reinterpret_cast<const char*>(text.getBytesPtr());
    return invertWhole(bytes != nullptr ? std::string_view(bytes, text.getLength()) : std::string_view());
}

std::string VuriStringConverter::invertWhole(std::string_view bytes) const {
    _checkHost();
    if (_isSameByteEncoding()) return std::string(bytes);
    return recode(bytes, _transferEncoding, _hostEncoding, __LINE__);
}

std::string VuriStringConverter::invert(const ZyrpString& text) const {
    const std::string whole = invertWhole(text);
    const auto length = static_cast<unsigned>(text.getBytesPtr() != nullptr ? text.getLength() : 0);
    const bool identity = _isSameByteEncoding();
    std::string out(untilZero(whole.data(), whole.size()));
    _SEFOLogDebug(kClazz, 0, __LINE__, identity ? "invert idetity %s(%u) -> %s(%u), %s" : "invert %s(%u) -> %s(%u), %s",
                  _transferEncoding.c_str(), static_cast<unsigned>(length), _hostEncoding.c_str(),
                  static_cast<unsigned>(out.size()), out.c_str());
    return out;
}

}  // namespace _zyr::driver
