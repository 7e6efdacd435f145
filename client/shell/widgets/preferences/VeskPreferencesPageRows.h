#pragma once
// Small layout helpers shared by the preferences pages.
#include <QHBoxLayout>
#include <QString>
#include <QWidget>
#include <initializer_list>

namespace vesk_prefs {

// The widget with an object name, by which tests and style sheets find it.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A row of the widgets after an optional indent, ending in a stretch.
inline QHBoxLayout* rowOf(std::initializer_list<QWidget*> widgets, int indent = 0) {
    auto* row = new QHBoxLayout();
    if (indent > 0) row->addSpacing(indent);
    for (QWidget* w : widgets) row->addWidget(w);
    row->addStretch();
    return row;
}

}  // namespace vesk_prefs
