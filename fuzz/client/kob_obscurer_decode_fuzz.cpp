// The site-password obscurer's decoder over any block: the first eight bytes
// of the input are the key (least significant byte first), the rest the
// block, read both as bytes and as Base64 text. Nothing crashes or reserves
// more than the block can hold, and what reads back writes and reads again
// to the same bytes.
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>

#include "client/shell/SimpleCrypt.h"

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(SimpleCrypt& crypt, const QByteArray& plain) {
    if (crypt.lastError() != SimpleCrypt::ErrorNoError || plain.isEmpty()) return;
    const QByteArray again = crypt.encryptToByteArray(plain);
    if (crypt.decryptToByteArray(again) != plain) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        qInstallMessageHandler(&quiet);
        return true;
    }();
    (void)once;
    if (size < 8) return 0;
    SimpleCrypt crypt(qFromLittleEndian<quint64>(data));
    const QByteArray block(reinterpret_cast<const char*>(data + 8), qsizetype(size - 8));
    check(crypt, crypt.decryptToByteArray(block));
    check(crypt, crypt.decryptToByteArray(QString::fromLatin1(block)));
    (void)crypt.decryptToString(QString::fromLatin1(block));
    return 0;
}
