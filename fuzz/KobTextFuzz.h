#pragma once
// Shared set-up of the client's text parser fuzz targets: the input as UTF-8
// text, with Qt's messages silenced once, since a refused text logs a line.
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

namespace kobfuzz {

inline QString quietTextOf(const uint8_t* data, size_t size) {
    static const bool installed =
        (qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}), true);
    (void)installed;
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace kobfuzz
