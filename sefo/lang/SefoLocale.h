#pragma once
// A POSIX locale name split into its parts:
// language[_territory][.codeset][@modifier].
#include <string>

namespace sefo::lang {

class SefoLocale {
public:
    // The current locale of all categories, as setlocale reports it.
    SefoLocale();
    // The current locale of one category.
    explicit SefoLocale(int category);
    // A name parsed into its parts; SefoIllegalArgumentException when its "."
    // follows its "@".
    explicit SefoLocale(const std::string& name);
    SefoLocale(const SefoLocale& other) = default;
    SefoLocale& operator=(const SefoLocale& other) = default;
    virtual ~SefoLocale();

    const std::string& getFormatted() const { return _formatted; }
    const std::string& getLanguage() const { return _language; }
    const std::string& getTerritory() const { return _territory; }
    const std::string& getCodeSet() const { return _codeSet; }
    const std::string& getModifier() const { return _modifier; }

private:
    void _parse(const std::string& name);
    void _splitLanguage(const std::string& part);
    void _splitCodeSet(const std::string& part);

    std::string _formatted;
    std::string _language;
    std::string _territory;
    std::string _codeSet;
    std::string _modifier;
};

}  // namespace sefo::lang
