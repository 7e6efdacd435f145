// The listing line parsers of both styles, on lines of real ls and dir
// output and whatever grows from them: no crash, no read past the line, and
// an escaped name never longer than its line.
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    if (size == 0) return 0;
    // The first byte picks the style; the rest is the line.
    const uint8_t style = data[0];
    const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
    fs::KobZyrRemoteFile entry;
    int width = (style & 4) ? -1 : 0;
    entry.setText(line, (style & 1) != 0, (style & 8) != 0, (style & 16) != 0, QStringLiteral("needle"), &width,
                  (style & 2) != 0);
    if (entry.fileNameBytes().size() > line.size() || entry.symLinkToBytes().size() > line.size()) abort();
    (void)entry.lastModified();
    (void)fs::KobZyrRemoteFile::isHead(line, (style & 1) != 0);
    return 0;
}
