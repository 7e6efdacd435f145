#pragma once
// The main window's small dialogs have a title bar with a close button only:
// no minimise, maximise or help buttons.
#include <Qt>

inline constexpr Qt::WindowFlags VESK_SMALL_DIALOG_FLAGS =
    Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
