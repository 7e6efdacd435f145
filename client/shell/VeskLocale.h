#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include "client/shell/VeskPersistentObject.h"

// A locale with the label the language list shows for it. Only the locale's
// name is stored in the preferences file; the label is not.
class VeskLocale : public VeskPersistentObject {
public:
    VeskLocale();
    explicit VeskLocale(const QLocale& locale);
    explicit VeskLocale(const QString& name);
    VeskLocale(const VeskLocale& other);
    VeskLocale& operator=(const VeskLocale& other);

    QLocale locale() const { return locale_; }
    void setLocale(const QLocale& locale) { locale_ = locale; }
    QString label() const { return label_; }
    void setLabel(const QString& label) { label_ = label; }

    QString name() const { return locale_.name(); }
    QLocale::Language language() const { return locale_.language(); }
    QLocale::Country country() const { return locale_.territory(); }
    QString toDescription() const;

    // The languages the program speaks, as the Languages page lists them.
    static QStringList programLanguages();
    // The default locale when the program speaks its language, else the
    // program's own language (en_US): a record's locale the user did not
    // choose is always one the Languages page can show as current.
    static VeskLocale defaultOrProgramLanguage();

private:
    QLocale locale_;
    QString label_;
};
