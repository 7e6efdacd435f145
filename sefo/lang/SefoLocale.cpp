#include "sefo/lang/SefoLocale.h"

#include <clocale>

#include "sefo/rt/SefoIllegalArgumentException.h"

namespace sefo::lang {

SefoLocale::SefoLocale() : SefoLocale(LC_ALL) {}

SefoLocale::SefoLocale(int category) {
    // Queried, never set.
    const char* name = setlocale(category, nullptr);
    if (name != nullptr) {
        _parse(name);
    }
}

SefoLocale::SefoLocale(const std::string& name) {
    _parse(name);
}

SefoLocale::~SefoLocale() = default;

void SefoLocale::_parse(const std::string& name) {
    _formatted = name;
    if (name.empty()) {
        return;
    }
    const size_t dot = name.find('.');
    const size_t at = name.find('@');
    if (dot != std::string::npos && at != std::string::npos && dot > at) {
        throw sefo::_rt::SefoIllegalArgumentException("sefo::lang::SefoLocale", __LINE__);
    }
    if (dot == std::string::npos && at == std::string::npos) {
        _splitLanguage(name);
        return;
    }
    const size_t sep = dot != std::string::npos ? dot : at;
    _splitLanguage(name.substr(0, sep));
    if (sep + 1 >= name.size()) {
        return;
    }
    const std::string rest = name.substr(sep + 1);
    if (dot == std::string::npos) {
        _modifier = rest;
    } else if (at == std::string::npos) {
        _codeSet = rest;
    } else {
        _splitCodeSet(rest);
    }
}

void SefoLocale::_splitLanguage(const std::string& part) {
    const size_t us = part.find('_');
    if (us == std::string::npos) {
        _language = part;
        return;
    }
    _language = part.substr(0, us);
    _territory = part.substr(us + 1);
}

void SefoLocale::_splitCodeSet(const std::string& part) {
    const size_t at = part.find('@');
    if (at == std::string::npos) {
        _codeSet = part;
        return;
    }
    _codeSet = part.substr(0, at);
    _modifier = part.substr(at + 1);
}

}  // namespace sefo::lang
