#include "client/engine-client/KobZyrSessionConfiguration.h"

#include <algorithm>
#include <cstdint>

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <memory>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskUtility.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

namespace fs {

namespace {

constexpr int64_t kDefaultKelvBuffer = 104857600;

std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

void wipe(std::string& text) {
    explicit_bzero(text.data(), text.size());
    text.clear();
}

void wipe(QString& text) {
    text.fill(QChar(0));
    text = QString();
}

// The folder of the key files, owner-only; false when it is unknown or not
// this user's.
bool privateFolder(const QString& folder) {
    if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) return false;
    return true;
}

}  // namespace

KobZyrSessionConfiguration::KobZyrSessionConfiguration(QObject* parent) : QObject(parent) {}

KobZyrSessionConfiguration::~KobZyrSessionConfiguration() {
    removePrivateKeyFileTemporary();
    wipe(_password);
}

QString KobZyrSessionConfiguration::writePrivateKeyFile(const QByteArray& keyText) {
    static std::atomic<int32_t> counter{0};
    const QString folder = VeskPersistentUtility::appLocalDataLocation();
    if (!privateFolder(folder)) return QString();
    int32_t n = counter.load();
    while (!counter.compare_exchange_weak(n, n == INT32_MAX ? 0 : n + 1)) {}
    const QString name = QStringLiteral("tmp.%1.%2.conn.key").arg(::getpid()).arg(n);
    const QString path = QDir(folder).filePath(name);
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return QString();
    bool ok = true;
    for (qsizetype done = 0; ok && done < keyText.size();) {
        const ssize_t n2 = ::write(fd, keyText.constData() + done, static_cast<size_t>(keyText.size() - done));
        if (n2 > 0) {
            done += n2;
        } else if (n2 < 0 && errno != EINTR) {
            ok = false;
        }
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(encoded.constData());
        return QString();
    }
    return path;
}

bool KobZyrSessionConfiguration::removePrivateKeyFileTemporary() {
    if (_privateKeyFileTemporary.isEmpty()) return true;
    const QByteArray path = QFile::encodeName(_privateKeyFileTemporary);
    if (::unlink(path.constData()) != 0 && errno != ENOENT) return false;
    _privateKeyFileTemporary.clear();
    return true;
}

bool KobZyrSessionConfiguration::load(const VeskPreferences& preferences, const VeskEPServerConfiguration& site,
                                      const QString& hostname, const QString& username, QString& password,
                                      QFile& keyFile) {
    _loadLogging(preferences);
    _hostname = utf8(hostname);
    _username = utf8(username);
    wipe(_password);
    _password = utf8(password);
    _portNumber = site.portNumber();

    _loadTransport(preferences, site);
    _loadSession(preferences, site);
    return _loadAuthentication(site, password, keyFile);
}

void KobZyrSessionConfiguration::_loadLogging(const VeskPreferences& preferences) {
    _enableTermProxyLog = _enableIPCLog = preferences.externalCooperationLog();
    if (preferences.externalCooperationLog()) {
        // In 64 bits, so that a hand-edited day count of 24,856 or more
        // cannot overflow the product into a negative keep time. The engine
        // takes a 32-bit count of seconds, so a longer time is kept as the
        // longest.
        _termpProxyLogKeepTime =
            std::min<int64_t>(int64_t(preferences.externalCooperationLogKeepDays()) * 86400, UINT32_MAX);
    }
    if (preferences.sessionLog()) {
        const QString local = VeskPersistentUtility::appLocalDataLocation();
        if (!local.isEmpty()) _appLogFile = utf8(QDir(local).filePath(QStringLiteral("zyr.log")));
    }
    _appLogLevel = preferences.logLevel() == QLatin1String("debug") ? 2 : 3;
    if (preferences.logRolling()) {
        _appLogRollingFileSize = preferences.logRollingFileSize();
        _appLogRollingBackups = preferences.logRollingBackups();
    }
    _transportStatLog = preferences.advancedRecordTransportStat();
}

void KobZyrSessionConfiguration::_loadSession(const VeskPreferences& preferences,
                                              const VeskEPServerConfiguration& site) {
    {
        std::lock_guard<std::mutex> lock(_lock);
        const int64_t limit = VeskUtility::fromFormattedDataSize(preferences.transferControlSpeedLimit(), true);
        _speedLimit = limit < 0 ? 0 : limit;
        _speedLimitAsFormatted = utf8(preferences.transferControlSpeedLimit());
    }
    _mcd = site.matchesMultiConnConf(VeskEPServerConfiguration::MULTI_CONN_CONF_OFF_) || site.connectToOldServer1_2()
               ? 1
               : site.multiConnMcd();
    _transportCharEncoding = 1;
    _transportTimeout = 180;
    _strictHostKeyChecking = 2;
    if (site.matchesEncryptionSpec(VeskEPServerConfiguration::ESPEC_PLAIN_)) {
        _cipher = {0};
    } else {
        _cipher = {19, 13, 1, 2};
    }
    if (site.connectToOldServer1_2()) {
        _digest = {9, 10, 11, 12, 1, 2, 3, 4, 5, 6};
    } else {
        _digest = {9, 10, 11, 12, 8, 7, 1, 2, 3, 4, 5, 6};
    }
}

void KobZyrSessionConfiguration::_loadTransport(const VeskPreferences& preferences,
                                                const VeskEPServerConfiguration& site) {
    _kelv = site.matchesProtocol(VeskEPServerConfiguration::PROTOCOL_KELV_);
    _ws = site.matchesProtocol(VeskEPServerConfiguration::PROTOCOL_WSS_) ||
          site.matchesProtocol(VeskEPServerConfiguration::PROTOCOL_WS_);
    _wsNoSecure = site.matchesProtocol(VeskEPServerConfiguration::PROTOCOL_WS_);
    _wssNoCheckCertificate = site.wssIgnoreServerCertificate();
    _wsEnableProxy = site.wsEnableProxy();
    if (!site.wsProxyServerAddress().isEmpty() && site.wsProxyServerPortNumber() != 0) {
        _wsProxyServer =
            utf8(site.wsProxyServerAddress() + QLatin1Char(':') + QString::number(site.wsProxyServerPortNumber()));
    }
    if (!site.wsProxyServerBypassList().isEmpty()) _wsProxyBypassList = utf8(site.wsProxyServerBypassList());

    if (_kelv) {
        _kelvUdpPort = static_cast<uint16_t>(_portNumber);
        if (site.matchesKelvCongestionControlMode(VeskEPServerConfiguration::KELV_CC_FAIR_FAST_)) {
            _kelvCongCtrl = 2;
        } else if (site.matchesKelvCongestionControlMode(VeskEPServerConfiguration::KELV_CC_AGGRESSIVE_)) {
            _kelvCongCtrl = 3;
        } else if (site.matchesKelvCongestionControlMode(VeskEPServerConfiguration::KELV_CC_MODEST_)) {
            _kelvCongCtrl = 4;
        } else {
            _kelvCongCtrl = 1;
        }
        if (preferences.advancedKelvOptionsEnableMssConf()) {
            _kelvMssAutoDetection = site.kelvMssAutoDetection();
            _kelvMss = site.kelvMssBytes();
        } else {
            _kelvMssAutoDetection = true;
        }
        if (preferences.advancedKelvOptionsEnableBufferConf()) {
            if (!site.kelvSendBufferSize().isEmpty()) {
                _kelvSndBufSize = VeskUtility::fromFormattedDataSize(site.kelvSendBufferSize(), true);
            }
            if (!site.kelvRecvBufferSize().isEmpty()) {
                _kelvRcvBufSize = VeskUtility::fromFormattedDataSize(site.kelvRecvBufferSize(), true);
            }
        }
        if (_kelvSndBufSize < 1) _kelvSndBufSize = kDefaultKelvBuffer;
        if (_kelvRcvBufSize < 1) _kelvRcvBufSize = kDefaultKelvBuffer;
    }
}

bool KobZyrSessionConfiguration::_loadAuthentication(const VeskEPServerConfiguration& site, QString& password,
                                                     QFile& keyFile) {
    if (!site.matchesAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PUBKEY_)) {
        _passwordAuthentication = true;
        return true;
    }
    if (site.keyId().isEmpty()) {
        _pubkeyAuthentication = true;
        _sshKeyAgent = true;
        _acceptOtherKeysInAgent = true;
        _privateKeyFile = "NONE";
        _privateKeySearchDir = "NONE";
        return true;
    }
    std::unique_ptr<VeskEPKey> key(VeskPersistentUtility::findKey(site.keyId(), nullptr));
    QString path;
    if (key) {
        QByteArray text = key->keyData().toUtf8();
        path = writePrivateKeyFile(text);
        text.fill('\0');
    }
    if (path.isEmpty()) {
        qDebug("kob::cmdr::zftp_sess_conf::just_connect skipped [pubkey_not_found].");
        return false;
    }
    removePrivateKeyFileTemporary();
    _privateKeyFileTemporary = path;
    keyFile.setFileName(path);
    _pubkeyAuthentication = true;
    _privateKeyFile = utf8(path);
    _sshKeyAgent = site.sshKeyAgent();
    _acceptOtherKeysInAgent = site.acceptOtherKeysInAgent();
    wipe(_password);
    wipe(password);
    return true;
}

int64_t KobZyrSessionConfiguration::speedLimit() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _speedLimit;
}

std::string KobZyrSessionConfiguration::speedLimitAsFormatted() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _speedLimitAsFormatted;
}

std::string KobZyrSessionConfiguration::encryptionCipher() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _encryptionCipher;
}

std::string KobZyrSessionConfiguration::serverKeyFingerPrint() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _serverKeyFingerPrint;
}

std::string KobZyrSessionConfiguration::serverKeyAlgorithm() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _serverKeyAlgorithm;
}

void KobZyrSessionConfiguration::loadEncryptionCipher(const std::string& cipher) {
    std::lock_guard<std::mutex> lock(_lock);
    if (_encryptionCipher.empty()) _encryptionCipher = cipher;
}

void KobZyrSessionConfiguration::loadServerKeyInfo(const std::string& fingerprint, const std::string& algorithm) {
    std::lock_guard<std::mutex> lock(_lock);
    _serverKeyFingerPrint = fingerprint;
    _serverKeyAlgorithm = algorithm;
}

void KobZyrSessionConfiguration::updateSpeedLimit(int64_t limit, const std::string& formatted) {
    std::lock_guard<std::mutex> lock(_lock);
    _speedLimit = limit;
    _speedLimitAsFormatted = formatted;
}

}  // namespace fs
