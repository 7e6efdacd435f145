#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/_pki/SefoRawBasePrivateKey.h"

namespace sefo::security::_pki::key {

// Common reader of PuTTY private key files (format versions 2 and 3): header
// lines "name: value", a counted block of base64 lines for the public key
// blob, another for the private blob, and a "Private-MAC" line. Header lines
// may come in any order outside the counted blocks. The file is complete once
// both blocks have been taken and decoded and the MAC is known.
//
// In load mode 3 the reader reads the headers, decodes both blocks and the
// MAC and detects completion; it does not parse the key numbers or check the
// MAC. Those steps and decryption (load modes 0 to 2) are not available in
// this build and are refused with SefoStdException when the file completes.
class SefoRawPuTTYPrivateKey : public SefoRawBasePrivateKey {
public:
    ~SefoRawPuTTYPrivateKey() override;

    // Takes the next line; finished becomes true on the line that completes
    // the file. A further line gives SefoIllegalStateException.
    void loadLine(const std::string& line, bool& finished) override;

protected:
    SefoRawPuTTYPrivateKey(const std::string& passphrase, int32_t loadMode, const char* headerName);

    // The header and block dispatch for one line.
    virtual void _loadLine(const std::string& line);

    // Reads a value of whole groups of eight hexadecimal digits into a new
    // buffer (four bytes per group, in order); an empty value gives no bytes.
    // Any other text gives SefoStdException naming clazz.
    static void _loadHexValue(const std::string& value, unsigned char*& buffer, uint64_t& length, const char* clazz);
    // A decimal number; text that is no number gives 0.
    static int32_t _toInt32(const std::string& value) noexcept;

    std::string _headerName;
    std::string _keyType;
    std::string _encryptionName;
    std::string _comment;
    int32_t _cipherKind = 0;
    int32_t _kdfKind = 0;
    int32_t _publicLinesRemaining = -1;
    int32_t _privateLinesRemaining = -1;
    std::string _privateMACText;
    unsigned char* _mac = nullptr;
    uint64_t _macLength = 0;
    std::string _publicBase64Text;
    unsigned char* _publicBlob = nullptr;
    uint64_t _publicBlobLength = 0;

private:
    void _loadKeyType(const std::string& line);
    void _loadEncryption(const std::string& line);
    void _loadComment(const std::string& line);
    void _loadPublicLines(const std::string& line);
    void _loadPrivateLines(const std::string& line);
    void _loadPrivateMAC(const std::string& line);
    void _loadPublicLine(const std::string& line);
    void _loadPrivateLine(const std::string& line);
    bool _isComplete() const noexcept;
    void _parseBinaryPrivateKey();
};

}  // namespace sefo::security::_pki::key
