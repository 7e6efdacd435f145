#pragma once
// The look of one session window: with its flag set, every widget handed to
// it gets the dark style, so that sessions side by side alternate between
// the normal and the dark look.
#include <QObject>

class QWidget;

class VeskSessionThemeFilter : public QObject {
    Q_OBJECT
public:
    VeskSessionThemeFilter(bool dark, QObject* parent = nullptr) : QObject(parent), _dark(dark) {}
    bool isDark() const { return _dark; }
    void perform(QWidget* widget) const;

private:
    bool _dark;
};
