// The client's reader of one-line public keys (the comment replacement of a
// stored key's line): it never crashes, and a line it takes keeps its type
// and key field and ends in the new comment.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/KobKeyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kobkeyfuzz::installQuietLog();
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString replaced = VeskPublicKey::replaceRFC4253Comment(line, QStringLiteral("new comment"));
    if (!replaced.isEmpty()) {
        const QString kept = line.section(' ', 0, 1);
        if (!replaced.startsWith(kept + ' ') || !replaced.endsWith(QStringLiteral(" new comment"))) abort();
    }
    return 0;
}
