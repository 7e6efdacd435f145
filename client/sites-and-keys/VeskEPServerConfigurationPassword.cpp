#include <QDebug>

#include "client/shell/SimpleCrypt.h"
#include "client/shell/VeskSitePasswordKeyring.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

namespace {

// The key under which stored site passwords are obscured. It cannot change
// without making every stored password unreadable.
constexpr quint64 kSitePasswordKey = 0x4b9d2e71a3c5f608ULL;

}  // namespace

QString VeskEPServerConfiguration::_obscurePassword(const QString& password) {
    SimpleCrypt crypt(kSitePasswordKey);
    return crypt.encryptToString(password);
}

QString VeskEPServerConfiguration::_restorePassword(const QString& stored) {
    SimpleCrypt crypt(kSitePasswordKey);
    return crypt.decryptToString(stored);
}

void VeskEPServerConfiguration::takePasswordFromKeyring(std::function<void()> moved) {
    if (id_.isEmpty()) return;
    if (password_.isEmpty()) {
        // Until the keyring answers, the record counts its empty password as
        // the keyring's: a save meanwhile leaves the item alone.
        leavePasswordInKeyring();
        const QString asked = id_;
        VeskSitePasswordKeyring::password(id_, this, [this, asked](const QString& password) {
            if (passwordChangedSinceKeyring() || id_ != asked) return;
            password_ = password;
            keyringPassword_ = password;
        });
        return;
    }
    qDebug() << "kob::login::site::take_pw_from_keyring moving_stored_pw ...";
    VeskSitePasswordKeyring::setPassword(id_, password_, this, [moved = std::move(moved)](bool inKeyring) {
        if (inKeyring && moved) moved();
    });
    leavePasswordInKeyring();
}

void VeskEPServerConfiguration::leavePasswordInKeyring() {
    keyringKnown_ = true;
    keyringId_ = id_;
    keyringPassword_ = password_;
}

void VeskEPServerConfiguration::takePasswordReadBefore(const QString& password) {
    if (password_.isEmpty()) password_ = password;
    leavePasswordInKeyring();
}

bool VeskEPServerConfiguration::passwordChangedSinceKeyring() const {
    // A record without an id (the new-site row) keeps no password anywhere.
    if (id_.isEmpty()) return false;
    return !keyringKnown_ || keyringId_ != id_ || keyringPassword_ != password_;
}

std::pair<QString, QString> VeskEPServerConfiguration::_splitProxyAddress(const QString& address) {
    const qsizetype scheme = address.indexOf(QStringLiteral("://"));
    const qsizetype start = scheme < 0 ? 0 : scheme + 3;
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < start) return {QString(), address};
    return {address.mid(start, at - start), address.left(start) + address.mid(at + 1)};
}

void VeskEPServerConfiguration::putPasswordInKeyring() {
    // Credentials typed into the proxy's address answer the proxy's
    // question from the keyring; the address is stored without them.
    const QString proxyCredentials = _splitProxyAddress(wsProxyServerAddress_).first;
    if (!proxyCredentials.isEmpty() && !id_.isEmpty()) {
        VeskSitePasswordKeyring::setPassword(VeskSitePasswordKeyring::proxyCredentialsId(id_), proxyCredentials);
    }
    if (!passwordChangedSinceKeyring()) return;
    VeskSitePasswordKeyring::setPassword(id_, password_);
    leavePasswordInKeyring();
}
