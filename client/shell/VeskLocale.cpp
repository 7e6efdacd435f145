#include "client/shell/VeskLocale.h"

VeskLocale::VeskLocale() = default;

VeskLocale::VeskLocale(const QLocale& locale) : locale_(locale) {}

VeskLocale::VeskLocale(const QString& name) : locale_(name) {}

VeskLocale::VeskLocale(const VeskLocale& other)
    : VeskPersistentObject(other), locale_(other.locale_), label_(other.label_) {}

VeskLocale& VeskLocale::operator=(const VeskLocale& other) {
    VeskPersistentObject::operator=(other);
    locale_ = other.locale_;
    label_ = other.label_;
    return *this;
}

QString VeskLocale::toDescription() const {
    return label_ + QStringLiteral(" - ") + QLocale::languageToString(locale_.language()) + QStringLiteral(" (") +
           QLocale::territoryToString(locale_.territory()) + QStringLiteral(")");
}

QStringList VeskLocale::programLanguages() {
    return {QStringLiteral("en_US"), QStringLiteral("ja_JP")};
}

VeskLocale VeskLocale::defaultOrProgramLanguage() {
    const QLocale locale;
    return programLanguages().contains(locale.name(), Qt::CaseInsensitive) ? VeskLocale(locale)
                                                                           : VeskLocale(programLanguages().front());
}
