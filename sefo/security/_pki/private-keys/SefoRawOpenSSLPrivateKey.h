#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/private-keys/SefoRawBasePrivateKey.h"

namespace sefo::security::_pki::key {

// Reader of a traditional PEM private key (RSA or EC), optionally encrypted
// with "Proc-Type" and "DEK-Info" headers. It collects the block's lines up
// to its end line. In load mode 3 that is all it does; in load modes 0 to 2
// it decodes the body there, and in load mode 0 it decrypts an encrypted body
// into the key's DER encoding.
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
    void _loadLine(const std::string& line);
    void _loadPrivateLine(const std::string& line);
    void _loadProcType(const std::string& line);
    void _loadDEKInfo(const std::string& line);
    void _parseBinaryPrivateKey();

    std::string _beginLine;
    std::string _endLine;
    std::string _procType;
    std::string _dekInfo;
    int32_t _cipherKind = 0;
    int32_t _kdfKind = 0;
    unsigned char* _iv = nullptr;
    uint64_t _ivLength = 0;
    bool _bodyStarted = false;
};

}  // namespace sefo::security::_pki::key
