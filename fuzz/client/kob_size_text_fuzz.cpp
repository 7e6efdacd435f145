// The client's size texts: its own grammar (with and without a byte letter)
// and the rsync grammar of the synchronisation's size bounds. Neither may
// crash, and their answers keep their contracts.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "client/shell/VeskUtility.h"
#include "fuzz/KobTextFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = kobfuzz::quietTextOf(data, size);
    const int64_t withByte = VeskUtility::fromFormattedDataSize(text, false);
    const int64_t withoutByte = VeskUtility::fromFormattedDataSize(text, true);
    if (withByte < -1 || withoutByte < -1 || withByte == INT64_MAX) abort();
    // Refusing a byte letter only ever refuses more.
    if (withoutByte >= 0 && withoutByte != withByte) abort();
    const int64_t rsync = VeskUtility::fromFormattedDataSizeAsRsync(text);
    if (rsync < -1 || (text.isEmpty() && rsync != 0)) abort();
    return 0;
}
