// The preferences reader takes any JSON object without failing, and what it
// writes reads back to the same object.
#include <cstdlib>
#include <memory>

#include "client/shell/VeskPreferences.h"
#include "fuzz/KobJsonFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kobfuzz::setUpOnce();
    QJsonObject in;
    if (!kobfuzz::objectOf(data, size, in)) return 0;
    std::unique_ptr<VeskPreferences> first(VeskPreferences::fromJsonObject(in, nullptr));
    const QJsonObject written = first->toJsonObject();
    std::unique_ptr<VeskPreferences> second(VeskPreferences::fromJsonObject(written, nullptr));
    if (second->toJsonObject() != written) abort();
    return 0;
}
