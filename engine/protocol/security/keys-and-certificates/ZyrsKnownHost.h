#pragma once

#include <cstdint>
#include <string>

namespace sefo::security::key {
class SefoPublicKey;
}

namespace _zyr::security {

// One entry of the known-hosts file: host name, key type and the server's
// RSA public key (DER PKCS#1 RSAPublicKey in standard base64, on one line).
class ZyrsKnownHost {
public:
    static const std::string TYPE_PUBKEY_RSA_;

    // The name an entry for a server goes under: the host alone on its
    // transport's default port (or port 0), else "[host]:port", as OpenSSH
    // names its entries, so that two servers on one host at different ports
    // keep an entry each.
    static std::string hostnameOf(const std::string& host, uint16_t port, uint16_t defaultPort);

    // An entry for a server key; owned by the caller. An empty host name, a
    // host name with white space or control characters (it would break the
    // line) or a key that is not RSA throws SefoIllegalArgumentException.
    static ZyrsKnownHost* createInstance(const std::string& hostname, const sefo::security::key::SefoPublicKey& key);
    // The entry of one line (owned by the caller), null for a blank line; a
    // malformed line throws SefoIOException.
    static ZyrsKnownHost* createByLoad(const char* line);

    virtual ~ZyrsKnownHost() = default;
    ZyrsKnownHost(const ZyrsKnownHost&) = delete;
    ZyrsKnownHost& operator=(const ZyrsKnownHost&) = delete;

    // Host names and key types alike without regard to letter case, the
    // base64 keys identical.
    virtual bool equals(const ZyrsKnownHost& other) const;
    // The same key (key types alike without regard to letter case, the
    // base64 keys identical), whatever the host names.
    bool sameKey(const ZyrsKnownHost& other) const;
    // The line that save writes (without its line end).
    virtual const std::string& getDescription() const { return _description; }
    virtual const std::string& getHostname() const { return _hostname; }
    virtual const std::string& getPublicKeyType() const { return _publicKeyType; }
    virtual const std::string& getPublicKeyAsBase64() const { return _publicKeyAsBase64; }

private:
    ZyrsKnownHost() = default;
    void _load(const std::string& trimmed);

    std::string _description;
    std::string _hostname;
    std::string _publicKeyType;
    std::string _publicKeyAsBase64;
};

}  // namespace _zyr::security
