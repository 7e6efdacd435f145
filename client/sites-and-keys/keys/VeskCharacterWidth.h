#pragma once
// The width in pixels that a number of characters takes in a font, from the
// font's point size or pixel size and the widget's logical horizontal
// resolution: a point-sized font counts half its height per character, a
// pixel-sized one its full pixel size, and one character more in both. The
// dialogs' helper passes a widget's font and resolution in.
#include <QtGlobal>

struct VeskCharacterWidth {
    // -1 when the font has neither a point size nor a pixel size.
    static int pixelsForCharacters(int count, qreal pointSize, int pixelSize, int logicalDpiX);
};
