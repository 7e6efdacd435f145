// The session information of a session window: its security, transport,
// server key, cipher and authentication texts, as the session noted them
// when it connected. The security, key and cipher texts are empty while it
// is not connected (no file system), so that a disconnected session shows
// none and its plain icon.
#include <cmath>

#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskSessionOperationQueueWidget.h"
#include "client/shell/VeskUtility.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

QString VeskSessionWidget::securityProtocol() const {
    const VeskEPServerConfiguration* site = _session->site();
    if (site == nullptr || _session->fileSystem() == nullptr) return QString();
    QString text;
    if (!_session->information().cipher.empty()) text = tr("Session layer security by ZYR");
    if (site->matchesProtocol(VeskEPServerConfiguration::PROTOCOL_WSS_)) {
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += tr("Transport layer security by TLS");
    }
    return text;
}

QIcon VeskSessionWidget::icon() const {
    return QIcon(isSecure() ? QStringLiteral(":icons/SiteSecure.svg") : QStringLiteral(":icons/Site.svg"));
}

QString VeskSessionWidget::transportProtocol() const {
    const VeskEPServerConfiguration* site = _session->site();
    if (site == nullptr) return QString();
    if (site->matchesProtocol(VeskEPServerConfiguration::PROTOCOL_KELV_)) return QStringLiteral("Kelv");
    if (site->matchesProtocol(VeskEPServerConfiguration::PROTOCOL_WSS_)) return QStringLiteral("WSS(HTTPS)");
    if (site->matchesProtocol(VeskEPServerConfiguration::PROTOCOL_WS_)) return QStringLiteral("WS(HTTP)");
    return QStringLiteral("TCP");
}

QString VeskSessionWidget::serverKeyAlgorithm() const {
    if (_session->fileSystem() == nullptr) return QString();
    return QString::fromStdString(_session->information().algorithm);
}

QString VeskSessionWidget::serverKeyFingerPrint() const {
    if (_session->fileSystem() == nullptr) return QString();
    return QString::fromStdString(_session->information().fingerprint);
}

QString VeskSessionWidget::encryptionCipher() const {
    if (_session->fileSystem() == nullptr) return QString();
    return describeCipher(QString::fromStdString(_session->information().cipher));
}

// The engine's cipher text without its padding parts; a VMAC part loses the
// name of the block cipher it is built on ("VmacAES" reads "Vmac").
QString VeskSessionWidget::describeCipher(const QString& engineCipher) {
    const QStringList parts = engineCipher.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    QString text;
    for (const QString& part : parts) {
        if (part.contains(QLatin1String("padding"), Qt::CaseInsensitive)) continue;
        if (!text.isEmpty()) text += QLatin1Char('/');
        if (part.contains(QLatin1String("vmac"), Qt::CaseInsensitive)) {
            text += QString(part).remove(QStringLiteral("aes"), Qt::CaseInsensitive);
        } else {
            text += part;
        }
    }
    return text;
}

QString VeskSessionWidget::authenticationScheme() const {
    const VeskEPServerConfiguration* site = _session->site();
    if (site == nullptr) return QString();
    if (site->matchesAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PW_)) {
        return QStringLiteral("Password authentication");
    }
    if (site->matchesAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PUBKEY_)) {
        return QStringLiteral("Public key authentication");
    }
    return QString();
}

QString VeskSessionWidget::title() const {
    const VeskEPServerConfiguration* site = _session->site();
    if (site == nullptr) return QString();
    return site->username().isEmpty() ? site->host() : site->username() + QLatin1Char('@') + site->host();
}

bool VeskSessionWidget::isConnected() const {
    return _session->isConnected();
}

qint64 VeskSessionWidget::elapsedTime() const {
    return _startTime.isValid() ? _startTime.elapsed() : 0;
}

void VeskSessionWidget::_onStatNotified(const char* word, const QString& dateAndTime, qulonglong tx, qulonglong rx) {
    qDebug().noquote() << "kob::cmdr::sess_wdgt::" << word << " " << dateAndTime << " tx " << tx << " rx " << rx << ".";
    if (_operationQueueWidget != nullptr)
        _unreportedRunsThroughput.reported(_operationQueueWidget->model()->operations());
    // One interval's bytes over the session's connections, taken as one
    // second (a connection's own alone would show one bonded channel's).
    qulonglong passTx = 0, passRx = 0;
    _statisticsPass.add(dateAndTime, tx, rx, passTx, passRx);
    const qulonglong bytes = passTx > passRx ? passTx : passRx;
    double bitsPerSecond = 0;
    const QString text = VeskUtility::toThroughputDesc(static_cast<int64_t>(bytes), 1000, true, bitsPerSecond);
    _requestThroughputIndicator(bitsPerSecond, text);
}

void VeskSessionWidget::_requestThroughputIndicator(double bitsPerSecond, const QString& text) {
    // A connection that is gone moves nothing: the engine's last report, or
    // a run's speed, arriving after the loss would stand beside "Not
    // Connected" for good (the status bar shows the idle figure from the
    // disconnect on, until the next connection).
    if (_session->connectionGone()) {
        qDebug("kob::cmdr::sess_wdgt::request_thp_idctr skipped [connection_gone].");
        return;
    }
    emit throughputIndicatorRequested(this, bitsPerSecond, text);
}

void VeskSessionWidget::onTcpStatNotified(const QString& dateAndTime, qulonglong tx, qulonglong rx) {
    _onStatNotified("on_tcp_stat_notified", dateAndTime, tx, rx);
}

void VeskSessionWidget::onKelvStatNotified(const QString& dateAndTime, qulonglong tx, qulonglong rx) {
    _onStatNotified("on_kelv_stat_notified", dateAndTime, tx, rx);
}

void VeskSessionWidget::onWsStatNotified(const QString& dateAndTime, qulonglong tx, qulonglong rx) {
    _onStatNotified("on_ws_stat_notified", dateAndTime, tx, rx);
}

void VeskSessionWidget::onMixedStatNotified(const QString& dateAndTime, qulonglong tx, qulonglong rx) {
    _onStatNotified("on_mixed_stat_notified", dateAndTime, tx, rx);
}

void VeskSessionWidget::_onOperationStateChanged(VeskSessionOperation* operation, int, int afterState) {
    if (afterState == VeskSessionOperation::SESS_OP_STATE_TRANSFERRING) {
        _unreportedRunsThroughput.runStarted(operation);
    }
    _showUnreportedRunsThroughput();
}

// Differs from the documented indicator, which only the statistics set:
// the engine reports once a second, and in the second before its first
// report of a run the indicator would show the idle second before it (or
// "0.00bps" after the connect) while the run moves its bytes; a run that
// ends within a second would never show at all; and a suspended run would
// keep the speed it ran at until the next report, for good when none
// comes, where it moves nothing.
void VeskSessionWidget::_showUnreportedRunsThroughput() {
    if (_operationQueueWidget == nullptr) return;
    double bytesPerSecond = 0;
    if (!_unreportedRunsThroughput.standIn(_operationQueueWidget->model()->operations(), bytesPerSecond)) return;
    double bitsPerSecond = 0;
    // Rounded up: a run with bytes below one a second is not shown at 0.
    const QString text =
        VeskUtility::toThroughputDesc(static_cast<int64_t>(std::ceil(bytesPerSecond)), 1000, true, bitsPerSecond);
    _requestThroughputIndicator(bitsPerSecond, text);
}
