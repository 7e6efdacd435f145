// What a drag carries under the panes' format may come from any program:
// its items are read without failing, never more of them than the payload
// holds records for, and dragged again they read back the same. Only items of
// plain names pass to the commands that name entries by them.
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstdlib>

#include "client/files/QFileItem.h"
#include "client/files/widgets/VeskFileListView.h"
#include "fuzz/KobJsonFuzz.h"

namespace {

QByteArray dragged(const QList<QFileItem*>& items) {
    const VeskFileItemsMimeData mime(nullptr, items);
    return mime.data(VeskFileItemsMimeData::kFormat);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kobfuzz::setUpOnce();
    const QByteArray payload(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QFileItem*> items = VeskFileItemsMimeData::readItems(payload);
    // A record is at least its flags and the four bytes of each text.
    if (qsizetype(items.size()) * 16 > qsizetype(size)) abort();
    // Dragged again, the items read back the same (Qt may write a time it
    // read in another equal form once).
    const QList<QFileItem*> reread = VeskFileItemsMimeData::readItems(dragged(items));
    if (reread.size() != items.size()) abort();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QFileItem& a = *items[i];
        const QFileItem& b = *reread[i];
        if (a.isRemote() != b.isRemote() || a.directory() != b.directory() || a.filename() != b.filename() ||
            a.size() != b.size()) {
            abort();
        }
    }
    QStringList refused;
    const QList<QFileItem*> plain = QFileItem::plainNamed(items, refused);
    if (plain.size() + refused.size() != items.size()) abort();
    for (const QFileItem* item : plain) {
        if (!QFileItem::isPlainName(item->filename())) abort();
    }
    qDeleteAll(reread);
    qDeleteAll(items);
    return 0;
}
