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

bool VeskEPServerConfiguration::takePasswordFromKeyring() {
    if (id_.isEmpty()) return false;
    bool moved = false;
    if (password_.isEmpty()) {
        password_ = VeskSitePasswordKeyring::password(id_);
    } else {
        qDebug() << "kob::login::site::take_pw_from_keyring moving_stored_pw ...";
        moved = VeskSitePasswordKeyring::setPassword(id_, password_);
    }
    keyringKnown_ = true;
    keyringId_ = id_;
    keyringPassword_ = password_;
    return moved;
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

void VeskEPServerConfiguration::putPasswordInKeyring() {
    if (id_.isEmpty()) return;
    if (keyringKnown_ && keyringId_ == id_ && keyringPassword_ == password_) return;
    VeskSitePasswordKeyring::setPassword(id_, password_);
    keyringKnown_ = true;
    keyringId_ = id_;
    keyringPassword_ = password_;
}
