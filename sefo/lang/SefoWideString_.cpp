#include "sefo/lang/SefoWideString_.h"

#include "sefo/lang/SefoStringBytesConverter.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace sefo::lang {

SefoWideString_::SefoWideString_(const std::wstring& value) : _value(value) {}

SefoWideString_::SefoWideString_(const SefoBytes_& bytes, const SefoLocale& locale) {
    auto* converter = _sbconv::SefoStringBytesConverter::getInstance();
    if (converter == nullptr) {
        throw sefo::_rt::SefoNullPointerException(
            "sefo::lang::SefoWideString", __LINE__,
            "Getting an instance for string conversion to wide strings was failed.");
    }
    _value = converter->convert2wide(bytes, locale);
}

SefoWideString_::~SefoWideString_() = default;

SefoBytes_* SefoWideString_::createBytes(const SefoLocale& locale) const {
    auto* converter = _sbconv::SefoStringBytesConverter::getInstance();
    if (converter == nullptr) {
        throw sefo::_rt::SefoNullPointerException("sefo::lang::SefoWideString", __LINE__,
                                                  "Getting an instance for string conversion to strings was failed.");
    }
    return converter->convert2bytes(_value, locale);
}

}  // namespace sefo::lang
