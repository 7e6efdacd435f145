// The session information of a session window: its security, transport,
// server key, cipher and authentication texts, as the session noted them
// when it connected.
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

QString VeskSessionWidget::securityProtocol() const {
    const VeskEPServerConfiguration* site = _session->site();
    if (site == nullptr) return QString();
    QString text;
    if (!_session->information().cipher.empty()) text = tr("Session layer security by ZYR");
    if (site->matchesProtocol(VeskEPServerConfiguration::PROTOCOL_WSS_)) {
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += tr("Transport layer security by TLS");
    }
    return text;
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
    return QString::fromStdString(_session->information().algorithm);
}

QString VeskSessionWidget::serverKeyFingerPrint() const {
    return QString::fromStdString(_session->information().fingerprint);
}

// The engine's cipher text without its padding parts; a VMAC part loses the
// name of the block cipher it is built on ("VmacAES" reads "Vmac").
QString VeskSessionWidget::encryptionCipher() const {
    const QStringList parts =
        QString::fromStdString(_session->information().cipher).split(QLatin1Char('/'), Qt::KeepEmptyParts);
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
