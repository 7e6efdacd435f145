#include "client/sites-and-keys/keys/VeskCharacterWidth.h"

#include <cmath>

int VeskCharacterWidth::pixelsForCharacters(int count, qreal pointSize, int pixelSize, int logicalDpiX) {
    if (pointSize < 1 && pixelSize < 1) return -1;
    if (pointSize < 1) return pixelSize * (count + 1);
    return int(std::floor(pointSize * (count + 1) * logicalDpiX / 144.0));
}
