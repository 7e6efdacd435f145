#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sefo/security/_pki/private-keys/SefoRawBasePrivateKey.h"

namespace sefo::security::_pki::key {

// Common reader of PuTTY private key files (format versions 2 and 3): header
// lines "name: value" (one space after the colon), a counted block of base64
// lines for the public key blob, another for the private blob, and a
// "Private-MAC" line. Header lines may come in any order outside the counted
// blocks. The file is complete once both blocks have been taken and decoded
// and the MAC is known.
//
// The reader parses in every load mode: the public blob as soon as its block
// is complete, the private blob when the file completes. An encrypted private
// blob is decrypted in load mode 0 only; the MAC is then checked over the
// decrypted blob (in constant time) and a mismatch, which is also how a wrong
// passphrase shows, raises SefoStdException.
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
    // Decrypts the private blob; answers a new malloc'ed buffer of outLength bytes.
    virtual unsigned char* _ptty_decrypt(const unsigned char* blob, uint64_t length, int32_t cipherKind,
                                         int32_t kdfKind, uint64_t& outLength) = 0;
    // The MAC algorithm's digest name ("SHA-1" or "SHA-256") and its key,
    // derived from the passphrase as the file's format version defines.
    virtual const char* _macDigestName() const noexcept = 0;
    virtual void _queryMACKey(std::string& key) const = 0;
    // The passphrase as given, for the MAC key derivations.
    const std::string& _macPassphrase() const noexcept { return _passphraseCopy; }

    // Takes the value of a header line "name: value", trimmed of blanks and
    // tabs (the base's header rule). A line of any other form leaves value
    // unchanged.
    void _takeHeaderValue(const std::string& line, std::string_view name, std::string& value) const;
    // The comment: the whole rest of the line behind the first colon.
    void _loadComment(const std::string& line);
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
    void _loadPublicLines(const std::string& line);
    void _loadPrivateLines(const std::string& line);
    void _loadPrivateMAC(const std::string& line);
    void _loadPublicLine(const std::string& line);
    void _loadPrivateLine(const std::string& line);
    bool _isComplete() const noexcept;
    void _parseBinaryPublicKey();
    void _parseBinaryPrivateKey();
    void _verifyPrivateMAC() const;
    void _parseBinaryRSAPrivateKey();
    void _parseBinaryECDSAPrivateKey();
    void _parseBinaryEdDSAPrivateKey();

    std::string _passphraseCopy;
};

}  // namespace sefo::security::_pki::key
