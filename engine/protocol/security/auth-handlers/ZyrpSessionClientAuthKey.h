#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sefo::security::cert {
class SefoCertificate;
}

namespace _zyr::proto::security {

// One key collected for public-key authentication: an SSH agent's key (its
// place in the agent's list, its SSH blob, algorithm and comment), a private
// key read from a key file (its place among all private keys read, its PEM
// text, the file's path and the certificate beside it), or both when a key
// file holds the private half of an agent key. The blob and the text are
// wiped with the key.
class ZyrpSessionClientAuthKey {
public:
    static constexpr uint32_t NO_INDEX_ = 0xFFFFFFFF;

    // A new empty key owned by the caller.
    static ZyrpSessionClientAuthKey* createInstance();

    virtual ~ZyrpSessionClientAuthKey();
    ZyrpSessionClientAuthKey(const ZyrpSessionClientAuthKey&) = delete;
    ZyrpSessionClientAuthKey& operator=(const ZyrpSessionClientAuthKey&) = delete;

    // NO_INDEX_ is refused with SefoIllegalArgumentException.
    void setRFC4253AgentKey(uint32_t index, const uint8_t* blob, size_t length, const std::string& comment);
    void setPersistentPrivateKeyAsPEM(uint32_t index, const std::string& pem, const std::string& path,
                                      const sefo::security::cert::SefoCertificate* certificate);
    // Equal non-empty blobs.
    bool equalsAsRFC4253(const uint8_t* blob, size_t length) const;

    uint32_t getRFC4253AgentKeyIndex() const { return _agentIndex; }
    const uint8_t* getRFC4253AgentKeyPtr() const { return _blob.empty() ? nullptr : _blob.data(); }
    size_t getRFC4253AgentKeyLength() const { return _blob.size(); }
    const std::string& getRFC4253AgentKeyAlgorithm() const { return _algorithm; }
    const std::string& getRFC4253AgentKeyComment() const { return _comment; }
    uint32_t getPersistentPrivateKeyIndex() const { return _fileIndex; }
    const std::string& getPersistentPrivateKeyAsPEM() const { return _pem; }
    const std::string& getPersistentPrivateKeyPath() const { return _path; }
    const sefo::security::cert::SefoCertificate* getPersistentPrivateKeyCert() const { return _certificate.get(); }

    // "RSA", "ECDSA" or "ED25519" by the blob's key type, else "".
    static std::string _parseRFC4253AgentKeyAlgorithm(const uint8_t* blob, size_t length);

private:
    ZyrpSessionClientAuthKey() = default;

    uint32_t _agentIndex = NO_INDEX_;
    std::vector<uint8_t> _blob;
    std::string _algorithm;
    std::string _comment;
    uint32_t _fileIndex = NO_INDEX_;
    std::string _pem;
    std::string _path;
    std::unique_ptr<sefo::security::cert::SefoCertificate> _certificate;
};

// The order in which collected keys are tried: agent-only keys in agent
// order, then agent keys with a key file in agent order, then file-only keys
// in the order their private keys were read.
struct PreFetchedKeyPrior {
    bool operator()(const std::unique_ptr<ZyrpSessionClientAuthKey>& a,
                    const std::unique_ptr<ZyrpSessionClientAuthKey>& b) const;
};

}  // namespace _zyr::proto::security
