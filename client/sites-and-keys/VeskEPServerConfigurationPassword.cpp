#include "client/shell/SimpleCrypt.h"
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
