#pragma once
// The answers to a connect's questions when no connect dialog gives them:
// the site's user name, no passphrase, and the server key asked about in a
// message box on the GUI thread (its type and fingerprint shown; a changed
// key is refused unless the user explicitly replaces the known entry).
#include <QPointer>
#include <QWidget>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "client/engine-client/ZyrTerminalProxyClient.h"

class QMessageBox;

class VeskSessionConnectListener : public zyrtpc::ZyrConnectListener {
public:
    VeskSessionConnectListener(QWidget* parent, const std::string& username) : _parent(parent), _username(username) {}

    bool onUsernameRequested(const std::string& hostname, std::string& username) override;
    bool onPassphraseRequested(const std::string& hostname, const std::string& username, const std::string& prompt,
                               std::string& passphrase) override;
    HostKeyDecision onKnownHostRequested(const std::string& hostname, const std::string& algorithm,
                                         const std::string& fingerprint, bool changedKey) override;
    // The session is being closed, or the engine client abandons the
    // question: a question asked or still to come is answered with a
    // refusal at once, without waiting for the GUI thread (which may be the
    // one closing the session), and a box still shown closes.
    void cancel();
    void onQuestionAbandoned() override { cancel(); }

    struct Pending {
        std::mutex lock;
        std::condition_variable answered;
        bool done = false;
        HostKeyDecision decision = HostKeyDecision::kRefuse;
        // The box while it is shown (GUI thread).
        QMessageBox* box = nullptr;
    };

private:
    std::shared_ptr<Pending> _pending;
    std::mutex _lock;
    bool _cancelled = false;
    QPointer<QWidget> _parent;
    std::string _username;
};
