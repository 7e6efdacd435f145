#pragma once
// Site passwords in the user's system keyring: one item per site, keyed by
// the site's id, kept by the Secret Service through QtKeychain. The keyring's
// plain-text fallback file is never used.
//
// When no keyring answers (no Secret Service, or it refuses), passwords are
// kept in this process only, for as long as the client runs, and the user is
// told once: the notifier set with setUnavailableNotifier is called the first
// time, with the text to show. A keyring that refused is asked again at the
// next call; one that did not answer in time is not asked again.
//
// The calls block until the keyring has answered (at most a few seconds) and
// belong to the GUI thread: the keyring's answers arrive through its event
// loop. No password ever reaches the log.
#include <QString>
#include <functional>

class VeskSitePasswordKeyring {
public:
    // The service name of the items: the client's name.
    static QString serviceName();

    // The site's password; empty when none is kept (or for an empty id).
    static QString password(const QString& siteId);
    // Keeps the password (an empty one removes it). True when it is in the
    // keyring, false when it is kept for this process only (or the id is
    // empty).
    static bool setPassword(const QString& siteId, const QString& password);
    // Forgets the site's password, in the keyring and in this process.
    static void removePassword(const QString& siteId);

    // False when the keyring's last answer was a failure.
    static bool isAvailable();
    // Called once, the first time the keyring fails, with the user's text.
    static void setUnavailableNotifier(std::function<void(const QString& text)> notifier);
    static QString unavailableText();
};
