#pragma once
// The key windows are dialogs with a title bar and a close button only.
#include <Qt>

inline constexpr Qt::WindowFlags VESK_KEY_DIALOG_FLAGS =
    Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
