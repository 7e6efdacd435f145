#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/SefoRawBasePrivateKey.h"

namespace sefo::security::_pki::key {

// Reader of a traditional PEM private key (RSA or EC), optionally encrypted
// with "Proc-Type" and "DEK-Info" headers. It collects the block's lines up
// to its end line. In load mode 3 that is all it does; decoding and
// decrypting the key (load modes 0 to 2) is not available in this build and
// is refused at the end line with SefoStdException.
class SefoRawOpenSSLPrivateKey : public SefoRawBasePrivateKey {
public:
    ~SefoRawOpenSSLPrivateKey() override;

    // Keeps the line; the reader's end line (any letter case) finishes the
    // block. A further line gives SefoIllegalStateException.
    void loadLine(const std::string& line, bool& finished) override;

protected:
    SefoRawOpenSSLPrivateKey(const char* beginLine, const std::string& passphrase, int32_t loadMode,
                             const char* endLine);

private:
    std::string _endLine;
};

}  // namespace sefo::security::_pki::key
