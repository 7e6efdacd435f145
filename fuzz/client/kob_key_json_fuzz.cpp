// The stored-key reader takes any JSON object without failing, and what it
// writes reads back to the same object.
#include <cstdlib>
#include <memory>

#include "client/sites-and-keys/VeskEPKey.h"
#include "fuzz/KobJsonFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kobfuzz::setUpOnce();
    QJsonObject in;
    if (!kobfuzz::objectOf(data, size, in)) return 0;
    std::unique_ptr<VeskEPKey> first(VeskEPKey::fromJson(&in, nullptr));
    std::unique_ptr<QJsonObject> written(first->toJson());
    std::unique_ptr<VeskEPKey> second(VeskEPKey::fromJson(written.get(), nullptr));
    std::unique_ptr<QJsonObject> again(second->toJson());
    if (*again != *written) abort();
    return 0;
}
