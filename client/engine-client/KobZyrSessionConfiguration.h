#pragma once
// Every parameter of one session as the engine client sends it: the
// process-begin logging switches, the terminal's statistics, and the
// connect-start values (address, algorithms, authentication, transport),
// plus what the connect reports back (cipher, server key). The password is
// wiped when the configuration is destroyed or the password replaced.
#include <cstdint>
#include <string>
#include <vector>

namespace fs {

class KobZyrSessionConfiguration {
public:
    KobZyrSessionConfiguration();
    ~KobZyrSessionConfiguration();
    KobZyrSessionConfiguration(const KobZyrSessionConfiguration&) = delete;
    KobZyrSessionConfiguration& operator=(const KobZyrSessionConfiguration&) = delete;

    // Process-begin.
    std::string appLogFile;
    uint32_t appLogLevel = 3;
    uint64_t appLogRollingFileSize = 1048576;
    uint32_t appLogRollingBackups = 5;
    bool investigationLog = false;
    bool enableTermProxyLog = false;
    bool enableIPCLog = false;
    int32_t termpProxyLogKeepTime = 0;

    // Terminal-create.
    std::string statLogDir;
    std::string statLogFileNamePrefix;
    bool appStatLog = false;
    bool transportStatLog = false;

    // Connect-start.
    std::string hostname;
    uint16_t portNumber = 0;
    uint16_t transportCharEncoding = 1;
    std::vector<uint16_t> digest{1};
    std::vector<uint16_t> cipher{19};
    uint32_t transportTimeout = 30;
    // 2: an unknown and a changed host key are both asked about.
    uint32_t strictHostKeyChecking = 2;
    bool passwordAuthentication = true;
    bool pubkeyAuthentication = false;
    bool ws = false;
    bool kelv = false;
    int32_t compression = 0;
    std::string privateKeySearchDir;
    std::string privateKeyFile;
    std::string username;
    bool sshKeyAgent = false;
    bool acceptOtherKeysInAgent = false;
    uint16_t kelvUdpPort = 0;
    int kelvCongCtrl = 0;
    uint64_t kelvSndBufSize = 100 * 1024 * 1024;
    uint64_t kelvRcvBufSize = 100 * 1024 * 1024;
    bool kelvMssAutoDetection = true;
    uint32_t kelvMss = 0;
    bool wsNoSecure = false;
    bool wssNoCheckCertificate = false;
    bool wsEnableProxy = false;
    std::string wsProxyServer;
    std::string wsProxyBypassList;
    int64_t speedLimit = 0;
    // Accept a server certificate of an unknown authority. Nothing in the
    // client sets it: it is for test servers with a certificate of their
    // own, and a session that uses it logs a warning.
    bool ignoreUnknownCa = false;
    uint32_t mcd = 0;

    const std::string& password() const { return _password; }
    void setPassword(const std::string& password);

    // What the connect reports; the first cipher reported is kept.
    std::string encryptionCipher;
    std::string serverKeyFingerPrint;
    std::string serverKeyAlgorithm;
    void loadEncryptionCipher(const std::string& cipher);
    void loadServerKeyInfo(const std::string& fingerprint, const std::string& algorithm);

private:
    std::string _password;
};

}  // namespace fs
