#pragma once
// Site passwords in the user's system keyring: one item per site, keyed by
// the site's id, kept by the Secret Service through QtKeychain. The keyring's
// plain-text fallback file is never used.
//
// The keyring is asked on a thread of its own, one call after the other in
// the order they were made; no caller waits for it. Its answers come back
// through the event loop of the thread of the context given. The keyring
// may take long to answer (it may be asking the user to unlock it, or to
// choose a password for a new one): a call counts as failed only after
// kAnswerTimeoutMs.
//
// When no keyring answers (no Secret Service, or it refuses), passwords are
// kept in this process only, for as long as the client runs, and the user is
// told once: the notifier set with setUnavailableNotifier is called (in the
// application's thread) the first time, with the text to show. A keyring
// that refused is asked again at the next call; one that did not answer in
// time is not asked again. No password ever reaches the log.
#include <QString>
#include <functional>
#include <optional>

class QObject;

class VeskSitePasswordKeyring {
public:
    static constexpr int kAnswerTimeoutMs = 120000;

    // The service name of the items: the client's name.
    static QString serviceName();
    // The id under which the site's HTTP proxy credentials (the user name,
    // ":" and the password) are kept beside its password.
    static QString proxyCredentialsId(const QString& siteId) {
        return siteId.isEmpty() ? QString() : siteId + QStringLiteral("/proxy");
    }

    // Asks for the site's password; answer gets it (empty when none is
    // kept, or for an empty id), unless context is gone by then.
    static void password(const QString& siteId, QObject* context, std::function<void(const QString&)> answer);
    // Keeps the password (an empty one removes it). answer, when given,
    // learns whether it is in the keyring: false when it is kept for this
    // process only (or the id is empty).
    static void setPassword(const QString& siteId, const QString& password, QObject* context = nullptr,
                            std::function<void(bool inKeyring)> answer = {});
    // Forgets the site's password, in the keyring and in this process.
    static void removePassword(const QString& siteId);
    // The password this process last read from the keyring or gave to it
    // for the site; nothing when it has neither read nor given one.
    static std::optional<QString> known(const QString& siteId);

    // Blocks the calling thread (without running its event loop) until the
    // keyring has answered every call made before, for at most timeoutMs;
    // false when it has not. The client's end waits so for the passwords
    // just saved. The answers are delivered afterwards, by the event loops
    // of their contexts' threads.
    static bool waitForAnswers(int timeoutMs = kAnswerTimeoutMs);

    // False when the keyring's last answer was a failure.
    static bool isAvailable();
    // Called once, the first time the keyring fails, with the user's text.
    static void setUnavailableNotifier(std::function<void(const QString& text)> notifier);
    static QString unavailableText();
};
