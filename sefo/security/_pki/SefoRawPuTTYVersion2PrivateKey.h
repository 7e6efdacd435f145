#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/SefoRawPuTTYPrivateKey.h"

namespace sefo::security::_pki::key {

// Reader of a PuTTY private key file of format version 2.
class SefoRawPuTTYVersion2PrivateKey : public SefoRawPuTTYPrivateKey {
public:
    static constexpr const char HEADER_NAME[] = "PuTTY-User-Key-File-2";

    // A new reader, owned by the caller; no memory gives SefoStdException.
    static SefoRawPuTTYVersion2PrivateKey* createInstance(const std::string& passphrase, int32_t loadMode);

    ~SefoRawPuTTYVersion2PrivateKey() override;

private:
    SefoRawPuTTYVersion2PrivateKey(const std::string& passphrase, int32_t loadMode);
};

}  // namespace sefo::security::_pki::key
