// The client's rate texts: speed limits as the transfer queue normalises
// them and as presets read them. A limit is either no limit (0, shown as
// "Unlimited") or the text as given with its positive value.
#include <QObject>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "client/shell/VeskSpeedLimit.h"
#include "client/shell/VeskUtility.h"
#include "fuzz/KobTextFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = kobfuzz::quietTextOf(data, size);
    int64_t value = -7;
    const QString shown = VeskUtility::speedLimitNormalized(text, value);
    if (value < 0 || (value > 0 && shown != text) || (value == 0 && shown != QLatin1String("Unlimited"))) abort();
    QObject parent;
    if (VeskSpeedLimit* limit = VeskSpeedLimit::createInstance(text, &parent)) {
        if (limit->valueAsInt64() < 0 || limit->valueAsString() != text) abort();
        if (limit->valueAsInt64() > 0 && limit->valueAsInt64() != value) abort();
    }
    return 0;
}
