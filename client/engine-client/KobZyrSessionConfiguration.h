#pragma once
// Every parameter with which one session connects, filled once by load from
// the preferences, the site and the login: the process-begin logging
// switches, the terminal's statistics and the connect-start values; the
// connect reports back the cipher and the server key. For a site that logs
// in with a stored key, load writes the key to a temporary file for the
// engine; it is removed at the end of the connect attempt, with the record
// at the latest. The password is wiped when the record is destroyed.
#include <QObject>
#include <QString>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class QFile;
class VeskPreferences;
class VeskEPServerConfiguration;

namespace fs {

class KobZyrSessionConfiguration : public QObject {
    Q_OBJECT

public:
    explicit KobZyrSessionConfiguration(QObject* parent = nullptr);
    ~KobZyrSessionConfiguration() override;

    // False when the site's stored key cannot be provided (the connect
    // must not be attempted). With a key file the password is emptied here
    // and in the caller's string; keyFile gets the file's name.
    bool load(const VeskPreferences& preferences, const VeskEPServerConfiguration& site, const QString& hostname,
              const QString& username, QString& password, QFile& keyFile);

    const std::string& hostname() const { return _hostname; }
    int portNumber() const { return _portNumber; }
    const std::string& username() const { return _username; }
    const std::string& password() const { return _password; }
    const std::string& appLogFile() const { return _appLogFile; }
    int appLogLevel() const { return _appLogLevel; }
    int64_t appLogRollingFileSize() const { return _appLogRollingFileSize; }
    int appLogRollingBackups() const { return _appLogRollingBackups; }
    bool investigationLog() const { return _investigationLog; }
    bool enableTermProxyLog() const { return _enableTermProxyLog; }
    bool enableIPCLog() const { return _enableIPCLog; }
    int64_t termpProxyLogKeepTime() const { return _termpProxyLogKeepTime; }
    const std::string& statLogDir() const { return _statLogDir; }
    const std::string& statLogFileNamePrefix() const { return _statLogFileNamePrefix; }
    bool appStatLog() const { return _appStatLog; }
    bool transportStatLog() const { return _transportStatLog; }
    bool kelv() const { return _kelv; }
    uint16_t kelvUdpPort() const { return _kelvUdpPort; }
    int kelvCongCtrl() const { return _kelvCongCtrl; }
    int64_t kelvSndBufSize() const { return _kelvSndBufSize; }
    int64_t kelvRcvBufSize() const { return _kelvRcvBufSize; }
    bool kelvMssAutoDetection() const { return _kelvMssAutoDetection; }
    int kelvMss() const { return _kelvMss; }
    bool ws() const { return _ws; }
    bool wsNoSecure() const { return _wsNoSecure; }
    bool wssNoCheckCertificate() const { return _wssNoCheckCertificate; }
    bool wsEnableProxy() const { return _wsEnableProxy; }
    const std::string& wsProxyServer() const { return _wsProxyServer; }
    const std::string& wsProxyBypassList() const { return _wsProxyBypassList; }
    int mcd() const { return _mcd; }
    int transportCharEncoding() const { return _transportCharEncoding; }
    bool passwordAuthentication() const { return _passwordAuthentication; }
    bool pubkeyAuthentication() const { return _pubkeyAuthentication; }
    const std::string& privateKeyFile() const { return _privateKeyFile; }
    const std::string& privateKeySearchDir() const { return _privateKeySearchDir; }
    bool sshKeyAgent() const { return _sshKeyAgent; }
    bool acceptOtherKeysInAgent() const { return _acceptOtherKeysInAgent; }
    int transportTimeout() const { return _transportTimeout; }
    int strictHostKeyChecking() const { return _strictHostKeyChecking; }
    int compression() const { return _compression; }
    int cipherCount() const { return static_cast<int>(_cipher.size()); }
    int cipher(int index) const { return _cipher.at(static_cast<size_t>(index)); }
    int digestCount() const { return static_cast<int>(_digest.size()); }
    int digest(int index) const { return _digest.at(static_cast<size_t>(index)); }
    bool confirmOverwrite() const { return _confirmOverwrite; }
    const std::string& maxBufferSize() const { return _maxBufferSize; }
    const std::string& maxRecvFileSize() const { return _maxRecvFileSize; }
    const std::string& maxSendFileSize() const { return _maxSendFileSize; }

    int64_t speedLimit() const;
    std::string speedLimitAsFormatted() const;
    std::string encryptionCipher() const;
    std::string serverKeyFingerPrint() const;
    std::string serverKeyAlgorithm() const;
    void loadEncryptionCipher(const std::string& cipher);
    void loadServerKeyInfo(const std::string& fingerprint, const std::string& algorithm);
    void updateSpeedLimit(int64_t limit, const std::string& formatted);

    // Removes the temporary key file, if one was written; true when none is
    // left.
    bool removePrivateKeyFileTemporary();
    const QString& privateKeyFileTemporary() const { return _privateKeyFileTemporary; }

    // Accept a server certificate of an unknown authority. Nothing in the
    // client sets it: it is for test servers with a certificate of their
    // own, and a session that uses it logs a warning.
    bool ignoreUnknownCa() const { return _ignoreUnknownCa; }
    void setIgnoreUnknownCa(bool ignore) { _ignoreUnknownCa = ignore; }

    // The key file for the next connect of this process, "tmp.<pid>.<n>.conn.key"
    // in the local data folder (made 0700), n from a process-wide counter:
    // created owner-only and exclusively, never through a link or over a
    // file already there. Empty when that folder is unknown (a key never
    // lands in the current folder) or the file cannot be written.
    static QString writePrivateKeyFile(const QByteArray& keyText);

private:
    // The engine's logs as the preferences ask for them.
    void _loadLogging(const VeskPreferences& preferences);
    // The site's transport: WebSocket and its proxy, Kelv and its options.
    void _loadTransport(const VeskPreferences& preferences, const VeskEPServerConfiguration& site);
    // The session's limit, channels, time-out and algorithms.
    void _loadSession(const VeskPreferences& preferences, const VeskEPServerConfiguration& site);
    // The site's way of logging in; false where its stored key cannot be
    // written for the engine (see load).
    bool _loadAuthentication(const VeskEPServerConfiguration& site, QString& password, QFile& keyFile);

    std::string _hostname;
    int _portNumber = 0;
    std::string _username;
    std::string _password;
    std::string _maxBufferSize, _maxRecvFileSize, _maxSendFileSize;
    std::string _appLogFile;
    int _appLogLevel = 0;
    int64_t _appLogRollingFileSize = 0;
    int _appLogRollingBackups = 0;
    bool _investigationLog = false;
    bool _enableTermProxyLog = false;
    bool _enableIPCLog = false;
    int64_t _termpProxyLogKeepTime = 0;
    std::string _statLogDir, _statLogFileNamePrefix;
    bool _appStatLog = false;
    bool _transportStatLog = false;
    bool _kelv = false;
    uint16_t _kelvUdpPort = 0;
    int _kelvCongCtrl = 0;
    int64_t _kelvSndBufSize = 104857600;
    int64_t _kelvRcvBufSize = 104857600;
    bool _kelvMssAutoDetection = false;
    int _kelvMss = 0;
    bool _ws = false;
    bool _wsNoSecure = false;
    bool _wssNoCheckCertificate = false;
    bool _wsEnableProxy = false;
    std::string _wsProxyServer, _wsProxyBypassList;
    int _mcd = 0;
    int _transportCharEncoding = 0;
    bool _passwordAuthentication = false;
    bool _pubkeyAuthentication = false;
    QString _privateKeyFileTemporary;
    std::string _privateKeyFile, _privateKeySearchDir;
    bool _sshKeyAgent = false;
    bool _acceptOtherKeysInAgent = false;
    int _transportTimeout = 0;
    int _strictHostKeyChecking = 0;
    int _compression = 0;
    std::vector<int> _cipher, _digest;
    bool _confirmOverwrite = false;
    bool _ignoreUnknownCa = false;

    mutable std::mutex _lock;  // the five fields the session updates
    int64_t _speedLimit = 0;
    std::string _speedLimitAsFormatted;
    std::string _encryptionCipher, _serverKeyFingerPrint, _serverKeyAlgorithm;
};

}  // namespace fs
