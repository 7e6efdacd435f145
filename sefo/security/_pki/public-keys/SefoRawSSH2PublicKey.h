#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/public-keys/SefoRawBasePublicKey.h"

namespace sefo::security::_pki::key {

// Reader of an RFC 4716 public key block. It collects the body lines up to
// the end line, passing over header lines (those holding a colon). In load
// mode 3 that is all it does; in load modes 0 to 2 the body is decoded and
// parsed as an RFC 4253 key blob at the end line.
class SefoRawSSH2PublicKey : public SefoRawBasePublicKey {
public:
    static constexpr const char BEGIN_LINE[] = "---- BEGIN SSH2 PUBLIC KEY ----";
    static constexpr const char END_LINE[] = "---- END SSH2 PUBLIC KEY ----";

    // A new reader, owned by the caller; no memory gives SefoStdException.
    static SefoRawSSH2PublicKey* createInstance(int32_t loadMode);

    ~SefoRawSSH2PublicKey() override;

    // Keeps the line; the end line (any letter case) finishes the block.
    // A further line gives SefoIllegalStateException.
    void loadLine(const std::string& line, bool& finished) override;

private:
    void _loadRawPublicKey(const std::string& line);
    SefoRawSSH2PublicKey(int32_t loadMode);
};

}  // namespace sefo::security::_pki::key
