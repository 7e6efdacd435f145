#pragma once
// The answers to a connect's questions when no connect dialog gives them:
// the site's user name, no passphrase, and the server key asked about in a
// message box on the GUI thread (its type and fingerprint shown; a changed
// key is refused unless the user explicitly replaces the known entry).
#include <QPointer>
#include <QWidget>
#include <string>

#include "client/engine-client/ZyrTerminalProxyClient.h"

class VeskSessionConnectListener : public zyrtpc::ZyrConnectListener {
public:
    VeskSessionConnectListener(QWidget* parent, const std::string& username) : _parent(parent), _username(username) {}

    bool onUsernameRequested(const std::string& hostname, std::string& username) override;
    bool onPassphraseRequested(const std::string& hostname, const std::string& username, const std::string& prompt,
                               std::string& passphrase) override;
    HostKeyDecision onKnownHostRequested(const std::string& hostname, const std::string& algorithm,
                                         const std::string& fingerprint, bool changedKey) override;

private:
    QPointer<QWidget> _parent;
    std::string _username;
};
