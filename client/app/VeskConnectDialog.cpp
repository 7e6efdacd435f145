/*
 * Carries an engine connect's progress and questions to the user and the answers back. The
 * engine's threads call the on...() methods, which emit signals that Qt queues to the GUI thread,
 * where the slots touch the widgets. A question sets its waiting flag, emits its signal and blocks
 * in _waitFor() until the GUI thread has stored an answer and cleared the flags through
 * _releaseQuestions(). The outcome arrives either from the engine through the four-argument
 * finished signal or from the owner through failWith() and failWithKeyLoading(); finished_ keeps
 * it from being told twice.
 */
#include "client/app/VeskConnectDialog.h"

#include <openssl/crypto.h>

#include <QAction>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include "client/shell/VeskSitePasswordKeyring.h"
#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskMessageBox.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sites-and-keys/widgets/keys/VeskSecretText.h"
#include "sefo/_std/ZyrpReasonCodes.h"

namespace {

using R = _zyr::proto::msg::ZyrpReasonCodes;

// One asker serves all dialogs, and it is never null: setHostKeyAsker() puts the built-in one back
// when given null.
VeskConnectDialog::HostKeyAsker hostKeyAsker = &VeskConnectDialog::askAboutHostKey;

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// OPENSSL_cleanse is used because a plain fill just before clear() may be optimised away. It has
// to run before clear(), which sets the size to 0 and would leave nothing to overwrite.
void wipe(std::string& secret) {
    if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

}  // namespace

VeskConnectDialog::VeskConnectDialog(QWidget* parent, Qt::WindowFlags flags) : VeskDialog(parent, flags) {
    qDebug("kob::login::conn_dlg::construct ...");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setMaximumWidth(300);
    resize(300, height());

    auto* main = new QVBoxLayout(this);
    progressArea_ = new QVBoxLayout();
    main->addLayout(progressArea_);
    main->addStretch();
    auto* input = new QVBoxLayout();
    promptLabel_ = new QLabel(this);
    promptLabel_->setWordWrap(true);
    inputLine_ = new VeskLineEdit(this);
    inputLine_->setSecret(true);
    inputLine_->hide();
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    okButton_ = new QPushButton(tr("OK"), this);
    okButton_->hide();
    okButton_->setEnabled(false);
    // Return in the input line presses OK, though only while the button is visible and enabled,
    // that is with a question open and some text typed.
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    // Otherwise Cancel would become the default button on taking the focus, and Return would
    // cancel the connect.
    cancelButton_->setAutoDefault(false);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    input->addWidget(promptLabel_);
    input->addWidget(inputLine_);
    input->addLayout(buttons);
    main->addLayout(input);

    // These signals are emitted on the engine's threads while the dialog lives on the GUI thread,
    // so the automatic connection type queues them. A direct connection would run the slots, and
    // their widget calls, on the wrong thread.
    connect(this, &VeskConnectDialog::hostnameResolving, this, &VeskConnectDialog::_onHostnameResolving);
    connect(this, &VeskConnectDialog::connecting, this, &VeskConnectDialog::_onConnecting);
    connect(this, &VeskConnectDialog::connectionNegotiated, this, &VeskConnectDialog::_onConnectionNegotiated);
    connect(this, &VeskConnectDialog::knownHostRequested, this, &VeskConnectDialog::_onKnownHostRequested);
    connect(this, &VeskConnectDialog::sessionNegotiated, this, &VeskConnectDialog::_onSessionNegotiated);
    connect(this, &VeskConnectDialog::authenticating, this, &VeskConnectDialog::_onAuthenticating);
    connect(this, &VeskConnectDialog::usernameRequested, this, &VeskConnectDialog::_onUsernameRequested);
    connect(this, &VeskConnectDialog::passphraseRequested, this, &VeskConnectDialog::_onPassphraseRequested);
    connect(this, &VeskConnectDialog::proxyCredentialsRequested, this,
            &VeskConnectDialog::_onProxyCredentialsRequested);
    connect(this, &VeskConnectDialog::authenticationNegotiated, this, &VeskConnectDialog::_onAuthenticationNegotiated);
    connect(okButton_, &QPushButton::pressed, this, &VeskConnectDialog::_okButtonOnPressed);
    connect(inputLine_, &QLineEdit::textChanged, this, &VeskConnectDialog::_inputEditOnTextChanged);
    // Two signals share the name finished: this one with four arguments carries the engine's
    // outcome, while QDialog's own with an int, connected below, tells that the dialog was closed.
    connect(this, qOverload<bool, bool, bool, quint16>(&VeskConnectDialog::finished), this,
            qOverload<bool, bool, bool, quint16>(&VeskConnectDialog::_onFinished));
    connect(cancelButton_, &QPushButton::pressed, this, &VeskConnectDialog::_onCanceled);
    connect(this, qOverload<int>(&QDialog::finished), this, qOverload<int>(&VeskConnectDialog::_onFinished));
    connect(this, &VeskConnectDialog::cancelRequested, this, &VeskConnectDialog::_onCanceled);
    connect(this, &VeskConnectDialog::questionTimedOut, this, &VeskConnectDialog::_closeQuestion);
    connect(this, &VeskConnectDialog::questionAbandoned, this, &VeskConnectDialog::_closeQuestion);
    _fit();
    qDebug("kob::login::conn_dlg::construct done.");
}

// An engine thread may still be blocked in _waitFor() on this object's mutex and condition. The
// flags are cleared to wake it, and the destructor then waits until the count of waiters is 0,
// since destroying either while it is in use is undefined. A question woken this way returns
// unanswered unless an answer was already stored.
VeskConnectDialog::~VeskConnectDialog() {
    _releaseQuestions();
    {
        // A question still waiting lets go of the mutex before it goes.
        std::unique_lock<std::mutex> lock(questionMutex_);
        questionChanged_.wait(lock, [this] { return questionWaiters_ == 0; });
    }
    VeskSecretText::wipe(inputLine_);
    wipe(passphraseAnswer_);
    wipe(proxyUsernameAnswer_);
    wipe(proxyPasswordAnswer_);
    proxyTyped_.fill(QChar(0));
    qDebug("kob::login::conn_dlg::destruct done.");
}

QString VeskConnectDialog::statRecordingPath() const {
    // The path is written on an engine thread by onStatRecordingPathNotified() and read here by
    // the dialog's owner.
    std::lock_guard<std::mutex> lock(pathMutex_);
    return fromUtf8(statRecordingPath_);
}

QStringList VeskConnectDialog::progressLines() const {
    QStringList lines;
    // In the order of the connect's phases; a phase that has not begun has no label yet and is
    // left out.
    for (const QLabel* line : {resolvingLine_, connectingLine_, authenticatingLine_, sessionLine_}) {
        if (line != nullptr) lines << line->text();
    }
    return lines;
}

// Calls from the engine client's threads.

void VeskConnectDialog::onHostnameResolving(const std::string& hostname) {
    emit hostnameResolving(fromUtf8(hostname));
}
void VeskConnectDialog::onConnecting(const std::string& hostname) {
    emit connecting(fromUtf8(hostname));
}
void VeskConnectDialog::onConnectionNegotiated(const std::string& hostname, int error, const std::string& cipher,
                                               const std::string& description) {
    emit connectionNegotiated(fromUtf8(hostname), error, fromUtf8(cipher), fromUtf8(description));
}
void VeskConnectDialog::onSessionNegotiated(uint16_t reason, const std::string& cipher, const std::string& fingerprint,
                                            const std::string& algorithm) {
    emit sessionNegotiated(reason, fromUtf8(cipher), fromUtf8(fingerprint), fromUtf8(algorithm));
}
void VeskConnectDialog::onAuthenticating() {
    emit authenticating();
}
void VeskConnectDialog::onAuthenticationNegotiated(bool success, const std::string& username, uint16_t reason) {
    emit authenticationNegotiated(success, fromUtf8(username), reason);
}
void VeskConnectDialog::onStatNotified(const std::string& kind, const std::string& text, uint64_t sent,
                                       uint64_t received) {
    const QString at = fromUtf8(text);
    if (kind == "tcp") {
        emit tcpStatNotified(at, sent, received);
    } else if (kind == "kelv") {
        emit kelvStatNotified(at, sent, received);
    } else if (kind == "ws") {
        // A kind other than the three named ones is reported as mixed.
        emit wsStatNotified(at, sent, received);
    } else {
        emit mixedStatNotified(at, sent, received);
    }
}
void VeskConnectDialog::onStatRecordingPathNotified(const std::string& path) {
    std::lock_guard<std::mutex> lock(pathMutex_);
    statRecordingPath_ = path;
}

// Blocks the calling engine thread until the question's flag is cleared or questions are refused.
// The condition is checked again on each wake-up, so a notification meant for another waiter does
// no harm. The result is true only for a stored answer: a flag cleared by a cancel or a time-out
// leaves answered_ false.
bool VeskConnectDialog::_waitFor(const std::atomic<bool>& flag) {
    qDebug("kob::login::conn_dlg::wait_for_resp ...");
    bool answered = false;
    {
        std::unique_lock<std::mutex> lock(questionMutex_);
        // Counted under the mutex, so the destructor cannot miss a thread that is about to wait.
        ++questionWaiters_;
        questionChanged_.wait(lock, [this, &flag] {
            return !flag.load(std::memory_order_acquire) || refusing_.load(std::memory_order_acquire);
        });
        // A question refused while it waited (the connect is over) goes
        // unanswered, whatever the GUI does meanwhile.
        answered = answered_ && !refusing_.load(std::memory_order_acquire);
        --questionWaiters_;
        // Under the mutex: a dialog being destroyed waits for it.
        questionChanged_.notify_all();
    }
    qDebug("kob::login::conn_dlg::resp_received.");
    return answered;
}

// Ends whichever question is open. An answer must be stored, and answered_ set, before this call,
// because the engine thread may read it as soon as the flag drops. The flags change under the
// mutex so that the change cannot fall between a waiter's check and its sleep, where the
// notification would be lost.
void VeskConnectDialog::_releaseQuestions() {
    {
        std::lock_guard<std::mutex> lock(questionMutex_);
        usernameWaiting_.store(false, std::memory_order_release);
        passphraseWaiting_.store(false, std::memory_order_release);
        knownHostWaiting_.store(false, std::memory_order_release);
        proxyWaiting_.store(false, std::memory_order_release);
    }
    questionChanged_.notify_all();
}

bool VeskConnectDialog::onUsernameRequested(const std::string& hostname, std::string& username) {
    qDebug("kob::login::conn_dlg::on_username_requested_to_emit ...");
    if (refusing_.load(std::memory_order_acquire)) return false;
    // The order matters: answered_ is reset, then the flag is raised, then the signal goes out.
    // Were the signal emitted first, the GUI thread could answer and clear the flag before it was
    // raised, and this thread would then wait for an answer already given.
    answered_ = false;
    usernameWaiting_.store(true, std::memory_order_release);
    emit usernameRequested(fromUtf8(hostname));
    if (!_waitFor(usernameWaiting_)) return false;
    username = usernameAnswer_;
    return true;
}

bool VeskConnectDialog::onPassphraseRequested(const std::string& hostname, const std::string& username,
                                              const std::string& prompt, std::string& passphrase) {
    qDebug("kob::login::conn_dlg::on_passphrase_requested_to_emit ...");
    if (refusing_.load(std::memory_order_acquire)) return false;
    answered_ = false;
    passphraseWaiting_.store(true, std::memory_order_release);
    emit passphraseRequested(fromUtf8(hostname), fromUtf8(username), fromUtf8(prompt));
    // The answer is handed over once and not kept here.
    const bool answered = _waitFor(passphraseWaiting_);
    // The swap moves the answer out without making another copy. passphraseAnswer_ then holds what
    // the caller's string held before, and the wipe below clears that, or an answer that came too
    // late to be used. Without an answer the caller's string stays as it was.
    if (answered) passphrase.swap(passphraseAnswer_);
    wipe(passphraseAnswer_);
    qDebug("kob::login::conn_dlg::on_passphrase_requested_to_emit done (answered=%d, empty=%d).", answered ? 1 : 0,
           passphrase.empty() ? 1 : 0);
    return answered;
}

bool VeskConnectDialog::onProxyCredentialsRequested(const std::string& proxy, const std::string& question,
                                                    std::string& username, std::string& password) {
    qDebug("kob::login::conn_dlg::on_proxy_credentials_requested_to_emit ...");
    if (refusing_.load(std::memory_order_acquire)) return false;
    answered_ = false;
    proxyWaiting_.store(true, std::memory_order_release);
    emit proxyCredentialsRequested(fromUtf8(proxy), fromUtf8(question));
    const bool answered = _waitFor(proxyWaiting_);
    // Both strings are handed over together or not at all, so the engine does not get a user name
    // without its password step.
    if (answered) {
        username.swap(proxyUsernameAnswer_);
        password.swap(proxyPasswordAnswer_);
    }
    wipe(proxyUsernameAnswer_);
    wipe(proxyPasswordAnswer_);
    qDebug("kob::login::conn_dlg::on_proxy_credentials_requested_to_emit done (answered=%d).", answered ? 1 : 0);
    return answered;
}

zyrtpc::ZyrConnectListener::HostKeyDecision VeskConnectDialog::onKnownHostRequested(const std::string& hostname,
                                                                                    const std::string& algorithm,
                                                                                    const std::string& fingerprint,
                                                                                    bool changedKey) {
    qDebug("kob::login::conn_dlg::on_known_host_requested_to_emit ...");
    if (refusing_.load(std::memory_order_acquire)) return HostKeyDecision::kRefuse;
    // Starts as a refusal, so a key is accepted only when _onKnownHostRequested() has stored
    // another decision and the question counts as answered.
    hostKeyAnswer_ = HostKeyDecision::kRefuse;
    answered_ = false;
    knownHostWaiting_.store(true, std::memory_order_release);
    emit knownHostRequested(fromUtf8(hostname), fromUtf8(algorithm), fromUtf8(fingerprint), changedKey);
    return _waitFor(knownHostWaiting_) ? hostKeyAnswer_ : HostKeyDecision::kRefuse;
}

// Ends the open question only: the slot clears the flags and the waiting call returns unanswered,
// but later questions may still be asked. onQuestionAbandoned() also sets refusing_, which makes
// later ones return at once.
void VeskConnectDialog::onQuestionTimedOut() {
    emit questionTimedOut();
}

void VeskConnectDialog::onQuestionAbandoned() {
    {
        // Under the mutex: a question between its look at the flags and its
        // wait sees it.
        std::lock_guard<std::mutex> lock(questionMutex_);
        refusing_.store(true, std::memory_order_release);
    }
    questionChanged_.notify_all();
    emit questionAbandoned();
}

void VeskConnectDialog::onFinished(bool connected, bool canceled, bool authFailed, uint16_t reason) {
    // A cancel made in the dialog counts even when the engine reports the end as a plain failure.
    emit finished(connected, canceled || canceled_, authFailed, reason);
}

// The GUI thread.

QLabel* VeskConnectDialog::_progressLine(QLabel*& line, const QString& text) {
    // Each phase gets one label. A repeated notification finds it there, keeps its text and gets
    // null back.
    if (line != nullptr) return nullptr;
    line = new QLabel(text, this);
    line->setWordWrap(true);
    progressArea_->addWidget(line);
    _fit();
    return line;
}

void VeskConnectDialog::_fit() {
    // A changed label or a shown input line invalidates the layout, which Qt would recompute later
    // from the event loop. Activating it now makes the size hints below current; the width stays
    // at 300 and only the height follows the content.
    layout()->activate();
    resize(300, qMax(sizeHint().height(), minimumSizeHint().height()));
}

void VeskConnectDialog::_onHostnameResolving(QString hostname) {
    _progressLine(resolvingLine_, tr("Resolving the host name of '%1' ...").arg(hostname));
}

void VeskConnectDialog::_onConnecting(QString hostname) {
    _progressLine(connectingLine_, tr("Connecting to %1 ...").arg(hostname));
}

void VeskConnectDialog::_onConnectionNegotiated(QString, qint32 _errno, QString wssCipherName,
                                                QString wssCipherDescription) {
    // A failed connection's description is the transport's reason for it.
    if (_errno > 0 && !wssCipherDescription.isEmpty()) connectFailure_ = wssCipherDescription;
    // Errors change no label; their reason was kept above for the failure box.
    if (connectingLine_ == nullptr || _errno > 0) return;
    ++negotiatedConnections_;
    QString text;
    // A connect may negotiate several connections. The first one adds "connected" to the line, and
    // later ones add their number to that saved text: the second gives "... connected 2" and the
    // third "... connected 3". Appending to the label's current text would give "connected 2 3".
    if (negotiatedConnections_ == 1) {
        text = connectingLine_->text() + QLatin1Char(' ') +
               (wssCipherName.isEmpty() ? tr("connected") : tr("connected (secure)"));
        savedConnectingText_ = text;
    } else {
        text = savedConnectingText_ + QLatin1Char(' ') + QString::number(negotiatedConnections_);
    }
    connectingLine_->setText(text);
}

void VeskConnectDialog::_onAuthenticating() {
    _progressLine(authenticatingLine_, tr("Authenticating ..."));
}

void VeskConnectDialog::_onAuthenticationNegotiated(bool completed, QString, quint16) {
    if (authenticatingLine_ == nullptr || !completed) return;
    authenticatingLine_->setText(authenticatingLine_->text() + QLatin1Char(' ') + tr("ok"));
    // Opens the way for the session line, which _onSessionNegotiated() leaves out until
    // authentication has completed.
    authenticationNegotiated_ = true;
}

void VeskConnectDialog::_onSessionNegotiated(quint16, QString encryptionCipher, QString, QString) {
    if (!authenticationNegotiated_ || sessionLine_ != nullptr) return;
    _progressLine(sessionLine_,
                  encryptionCipher.isEmpty() ? tr("Session is negotiated.") : tr("Session is negotiated (secure)."));
    {
        // Set under the mutex so that waitForSessionNegotiatedNotified() cannot check the flag,
        // miss the change and then sleep through the notification.
        std::lock_guard<std::mutex> held(shownMutex_);
        sessionShown_.store(true, std::memory_order_release);
    }
    shownChanged_.notify_all();
}

// Returns true once the session line is shown and false when the bound runs out first. It must not
// be called on the GUI thread: the slot that sets the flag runs there and would be held up by the
// wait itself.
bool VeskConnectDialog::waitForSessionNegotiatedNotified(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> held(shownMutex_);
    return shownChanged_.wait_for(held, bound, [this] { return sessionShown_.load(std::memory_order_acquire); });
}

void VeskConnectDialog::_onUsernameRequested(QString) {
    okButton_->show();
    okButton_->setEnabled(false);
    promptLabel_->setText(tr("Username:"));
    VeskSecretText::wipe(inputLine_);
    inputLine_->setEchoMode(QLineEdit::Normal);
    inputLine_->show();
    inputLine_->setFocus(Qt::OtherFocusReason);
    _fit();
}

// The counter is read before it is raised. The first request sees 0 and shows the prompt alone;
// the second sees 1 and puts "Permission denied, please try again." on the line above it.
void VeskConnectDialog::_onPassphraseRequested(QString, QString, QString promptMessage) {
    const QString prompt = promptMessage.isEmpty() ? tr("Password:") : promptMessage;
    // The engine asks again only when the server refused the last answer.
    _ask(passphraseAsks_++ > 0 ? tr("Permission denied, please try again.") + QLatin1Char('\n') + prompt : prompt,
         true);
}

// Sets up the input line for one question. The old text is wiped first, so an earlier answer does
// not show up in the next question, least of all a password in one with visible input.
void VeskConnectDialog::_ask(const QString& prompt, bool hidden) {
    okButton_->show();
    okButton_->setEnabled(false);
    promptLabel_->setText(prompt);
    VeskSecretText::wipe(inputLine_);
    if (hidden) {
        inputLine_->setEchoMode(QLineEdit::Password);
        if (echoToggle_ == nullptr) {
            echoToggle_ = inputLine_->addAction(QIcon(QStringLiteral(":icons/Eye.svg")), QLineEdit::TrailingPosition);
            connect(echoToggle_, &QAction::triggered, this, &VeskConnectDialog::_inputEditEchoModeToggleOnTriggered);
        } else {
            // The action is made once and reused, as another addAction() would put a second eye
            // into the line. The last question may have ended with its text visible, so the icon
            // goes back to the state for hidden input.
            echoToggle_->setIcon(QIcon(QStringLiteral(":icons/Eye.svg")));
        }
        echoToggle_->setVisible(true);
    } else {
        inputLine_->setEchoMode(QLineEdit::Normal);
        if (echoToggle_ != nullptr) echoToggle_->setVisible(false);
    }
    inputLine_->show();
    inputLine_->setFocus(Qt::OtherFocusReason);
    _fit();
}

// Kept credentials answer unasked (a pair without its ":" is not taken);
// otherwise the user name, then the password is asked.
void VeskConnectDialog::_onProxyCredentialsRequested(QString, QString question) {
    proxyQuestion_ = question;
    // Reset for each question, since only a pair that came from the keyring may later be removed
    // by _settleProxyCredentials().
    proxyFromKeyring_ = false;
    if (proxyCredentialsId_.isEmpty()) {
        _askProxyUsername();
        return;
    }
    VeskSitePasswordKeyring::password(proxyCredentialsId_, this, [this](const QString& kept) {
        // A reply that finds the question already ended is dropped, so it cannot store an answer
        // nobody waits for or open the input line again.
        if (!proxyWaiting_.load(std::memory_order_acquire)) return;
        // Split at the first colon, so the password may contain more of them: "anna:a:b" has its
        // colon at 4 and gives the user "anna" and the password "a:b".
        const qsizetype colon = kept.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            _askProxyUsername();
            return;
        }
        QByteArray user = kept.left(colon).toUtf8(), password = kept.mid(colon + 1).toUtf8();
        proxyUsernameAnswer_.assign(user.constData(), size_t(user.size()));
        proxyPasswordAnswer_.assign(password.constData(), size_t(password.size()));
        OPENSSL_cleanse(password.data(), size_t(password.size()));
        proxyFromKeyring_ = true;
        // Set before the reset below, which releases the engine thread to read the answer.
        answered_ = true;
        _resetProgressWidgets();
    });
}

void VeskConnectDialog::_askProxyUsername() {
    // 1 means that the next OK delivers the user name, 2 the password, and 0 that both have been
    // given.
    proxyStep_ = 1;
    const QString lead =
        proxyQuestion_.isEmpty() ? tr("The HTTP proxy asks for a user name and a password.") : proxyQuestion_;
    _ask(lead + QLatin1Char('\n') + tr("User name:"), false);
}

// Typed credentials are kept only after a connect that worked, so a mistyped pair is not stored. A
// kept pair is removed only when the proxy itself refused it; an unreachable server, for example,
// leaves it in place. The refusal is recognised by untranslated words in the transport's
// description, so this text has to match the wording used there.
void VeskConnectDialog::_settleProxyCredentials(bool connected) {
    if (!proxyCredentialsId_.isEmpty()) {
        if (connected && !proxyTyped_.isEmpty()) {
            VeskSitePasswordKeyring::setPassword(proxyCredentialsId_, proxyTyped_);
        } else if (!connected && proxyFromKeyring_ &&
                   connectFailure_.contains(QStringLiteral("The proxy refused the credentials"))) {
            VeskSitePasswordKeyring::removePassword(proxyCredentialsId_);
        }
    }
    proxyTyped_.fill(QChar(0));
    proxyTyped_.clear();
}

// The host key box runs its own event loop inside _onKnownHostRequested(), and this slot can be
// called from within it. reject() makes that loop end, but the outer slot resumes only after this
// one has returned. By then the waiting flag is cleared, so the box's refusal is ignored and not
// taken for a cancel by the user.
void VeskConnectDialog::_closeQuestion() {
    if (auto* box = findChild<QMessageBox*>(QStringLiteral("hostKeyQuestion"))) box->reject();
    _resetProgressWidgets();
}

void VeskConnectDialog::_inputEditOnTextChanged(const QString& text) {
    // An empty answer cannot be sent with OK; a question is left without text only through Cancel
    // or by closing the dialog.
    okButton_->setEnabled(!text.isEmpty());
}

void VeskConnectDialog::_inputEditEchoModeToggleOnTriggered(bool) {
    if (echoToggle_ == nullptr) return;
    if (inputLine_->echoMode() == QLineEdit::Password) {
        echoToggle_->setIcon(QIcon(QStringLiteral(":icons/EyeInvisible.svg")));
        inputLine_->setEchoMode(QLineEdit::Normal);
    } else {
        echoToggle_->setIcon(QIcon(QStringLiteral(":icons/Eye.svg")));
        inputLine_->setEchoMode(QLineEdit::Password);
    }
}

QString VeskConnectDialog::hostKeyText(const QString& hostname, const QString& algorithm, const QString& fingerprint,
                                       bool changedKey) {
    // The question's words are spelled right ("If you are", "cannot be
    // established", a blank before "Or continue"): the user reads them
    // before trusting a key, and a translation starts from this text.
    const QString lead =
        changedKey
            ? tr("The server's host key might be changed or unexpected key might be requested.") + QLatin1Char('\n') +
                  tr("If you are not sure about that change, please contact your system administrator.") +
                  QLatin1Char(' ') + tr("Or continue if you are sure.")
            : tr("The server's host key was not found in the local cache. So a secure connection for the "
                 "host cannot be established.");
    return lead + QStringLiteral("\n\n") + tr("host : ") + hostname + QLatin1Char('\n') +
           tr("The server RSA key fingerprint :") + QLatin1Char('\n') + algorithm + QLatin1Char(' ') + fingerprint +
           QStringLiteral("\n\n") + tr("Are you sure you want to continue connecting ?");
}

// Runs a modal box and returns only when it is closed. Whatever closes it other than the accepting
// button counts as a refusal, including Escape, the title bar and the reject() from
// _closeQuestion().
zyrtpc::ZyrConnectListener::HostKeyDecision VeskConnectDialog::askAboutHostKey(QWidget* parent, const QString& hostname,
                                                                               const QString& algorithm,
                                                                               const QString& fingerprint,
                                                                               bool changedKey) {
    QMessageBox box(QMessageBox::Warning,
                    changedKey ? tr("Continue connecting to an alternative server ?")
                               : tr("Continue connecting to an unknown server ?"),
                    hostKeyText(hostname, algorithm, fingerprint, changedKey), QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("hostKeyQuestion"));
    QPushButton* yes = nullptr;
    if (changedKey) {
        // Continuing replaces the key on record for the host, so it takes
        // an explicit choice: the default button refuses, and Return or a
        // stray click on the usual OK place does not trust a changed key.
        yes = box.addButton(tr("Replace the known key"), QMessageBox::DestructiveRole);
        box.setDefaultButton(box.addButton(QMessageBox::Cancel));
    } else {
        yes = box.addButton(QMessageBox::Ok);
        box.addButton(QMessageBox::Cancel);
    }
    box.exec();
    if (box.clickedButton() != yes) return HostKeyDecision::kRefuse;
    // The two kinds of acceptance are kept apart so that the engine can tell replacing a recorded
    // key from adding a new one.
    return changedKey ? HostKeyDecision::kReplaceKnownKey : HostKeyDecision::kTrustNewKey;
}

// The asker is read when a question arrives, so a change also applies to dialogs that are already
// open.
void VeskConnectDialog::setHostKeyAsker(HostKeyAsker asker) {
    hostKeyAsker = asker != nullptr ? asker : &VeskConnectDialog::askAboutHostKey;
}

void VeskConnectDialog::_onKnownHostRequested(QString hostname, QString fingerPrintAlg, QString fingerPrint,
                                              bool changedKey) {
    qDebug() << "kob::login::conn_dlg::on_known_host_requested" << hostname << fingerPrintAlg << fingerPrint
             << changedKey;
    const HostKeyDecision decision = hostKeyAsker(this, hostname, fingerPrintAlg, fingerPrint, changedKey);
    // The asker may have run an event loop for a long time, and the question may have timed out or
    // been cancelled meanwhile. The decision then belongs to no question and is dropped.
    if (!knownHostWaiting_.load(std::memory_order_acquire)) return;
    if (decision == HostKeyDecision::kRefuse) {
        // A refused key is a cancelled question: the connect ends.
        _cancelQuestion();
        return;
    }
    // Stored first, because _okButtonOnPressed() marks the question answered and releases the
    // engine thread.
    hostKeyAnswer_ = decision;
    _okButtonOnPressed();
}

// Takes the input as the answer to whichever question is waiting, and is also called by
// _onKnownHostRequested() once a key has been accepted. Each branch stores its answer before the
// reset at the end releases the engine thread. When no question waits, only the widgets are reset.
void VeskConnectDialog::_okButtonOnPressed() {
    qDebug("kob::login::conn_dlg::ok_btn_on_pressed ...");
    if (usernameWaiting_.load(std::memory_order_acquire)) {
        usernameAnswer_ = inputLine_->text().toStdString();
        answered_ = true;
    } else if (passphraseWaiting_.load(std::memory_order_acquire)) {
        QByteArray typed = inputLine_->text().toUtf8();
        wipe(passphraseAnswer_);
        passphraseAnswer_.assign(typed.constData(), size_t(typed.size()));
        OPENSSL_cleanse(typed.data(), size_t(typed.size()));
        answered_ = true;
    } else if (knownHostWaiting_.load(std::memory_order_acquire)) {
        answered_ = true;
    } else if (proxyWaiting_.load(std::memory_order_acquire)) {
        QByteArray typed = inputLine_->text().toUtf8();
        // The engine asked for both values in one question, so the user name only moves the dialog
        // on to the password. The return skips the reset, which would release the engine thread
        // with half an answer.
        if (proxyStep_ == 1) {
            proxyUsernameAnswer_.assign(typed.constData(), size_t(typed.size()));
            proxyStep_ = 2;
            _ask(tr("Password for the proxy:"), true);
            return;
        }
        wipe(proxyPasswordAnswer_);
        proxyPasswordAnswer_.assign(typed.constData(), size_t(typed.size()));
        OPENSSL_cleanse(typed.data(), size_t(typed.size()));
        // Joined in the form that _onProxyCredentialsRequested() splits again, so "anna" and "pw"
        // become "anna:pw". It has to be built before the reset wipes the input line, and it is
        // stored only if the connect succeeds.
        proxyTyped_ = QString::fromUtf8(proxyUsernameAnswer_.data(), qsizetype(proxyUsernameAnswer_.size())) +
                      QLatin1Char(':') + inputLine_->text();
        proxyStep_ = 0;
        answered_ = true;
    }
    _resetProgressWidgets();
}

// Ends the open question and hides its widgets. Unless the caller has set answered_ before, the
// waiting engine call returns without an answer.
void VeskConnectDialog::_resetProgressWidgets() {
    _releaseQuestions();
    okButton_->setEnabled(false);
    okButton_->hide();
    promptLabel_->clear();
    VeskSecretText::wipe(inputLine_);
    inputLine_->hide();
    _fit();
}

void VeskConnectDialog::_cancelQuestion() {
    // Set before the engine thread is released, so that an outcome it reports from then on already
    // counts as cancelled in onFinished().
    canceled_ = true;
    _resetProgressWidgets();
    if (abortConnect_) abortConnect_();
}

void VeskConnectDialog::_onCanceled() {
    qDebug("kob::login::conn_dlg::on_canceled ...");
    if (finished_) return;
    _cancelQuestion();
    // With an aborter the dialog stays open until the aborted connect reports its end, which then
    // tells the user and closes it. Without one no such report can be counted on, so the dialog
    // closes at once.
    if (!abortConnect_) reject();
}

void VeskConnectDialog::keyPressEvent(QKeyEvent* event) {
    // The cancel shortcut takes the same way as the Cancel button and is kept from the base class,
    // so the dialog is not closed ahead of the connect's outcome.
    if (VeskWidgetUtility::testKeyShortcutCancelSelected(event->key(), event->modifiers())) {
        qDebug("kob::login::conn_dlg::key_press_evt cancel");
        emit cancelRequested();
        event->accept();
        return;
    }
    VeskDialog::keyPressEvent(event);
}

// The dialog was closed by accept(), reject() or its title bar. Before an outcome is known this
// counts as a cancel; afterwards the closing is only the result of that outcome.
void VeskConnectDialog::_onFinished(int) {
    if (finished_) return;
    _cancelQuestion();
}

void VeskConnectDialog::_onFinished(bool connected, bool canceled, bool authFailed, quint16 reason) {
    if (finished_) return;
    // Set before a box is shown, so that a second outcome, or the reject() below, finds it set and
    // does not tell or cancel anything again.
    finished_ = true;
    qDebug("kob::login::conn_dlg::on_finished (connected=%d, canceled=%d, auth_failed=%d, reason=0x%x)",
           connected ? 1 : 0, canceled ? 1 : 0, authFailed ? 1 : 0, unsigned(reason));
    _resetProgressWidgets();
    _settleProxyCredentials(connected);
    // A connected dialog shows no box and is not closed here; its owner accepts it once the
    // session is taken over.
    if (connected) {
        connected_ = true;
        _outcomeDone();
        return;
    }
    if (canceled) {
        _tellCanceled();
    } else {
        // What the engine said, and for a server not reached, which one.
        QString text = authFailed ? tr("Connecting to the server was failed because of authentication failure.")
                                  : tr("Connecting to the server was failed.");
        // The idle time-out's reason at the connect: the server stopped
        // waiting while the user read a question.
        // A connection the transport said why it failed (a proxy that
        // refused the credentials, a certificate the check refused) is told
        // so, in place of the guesses of a server not reached.
        const QString said = reason == R::REASON_IDLE_TIMEOUT
                                 ? tr("The server stopped waiting for the login while a question was open, and ended "
                                      "the connection.") +
                                       QLatin1Char('\n') + tr("Please connect again.")
                             : !connectFailure_.isEmpty() && reason == R::REASON_CONNECTION_FAILURE
                                 ? connectFailure_
                                 : QString::fromStdString(VeskUtility::formatTStringErrorReason(reason, false));
        // The reason is chosen in order: the idle time-out's own text, then the transport's
        // description when the connection itself failed, then the general text for the reason
        // code. If that is empty, the box keeps only its first sentence.
        if (!said.isEmpty()) text += QStringLiteral("\n\n") + said;
        if (!authFailed && !server_.isEmpty()) text += QStringLiteral("\n\n") + tr("Server: %1").arg(server_);
        VeskMessageBox::warning(this, tr("Connect failed"), text, QMessageBox::Ok, QMessageBox::Ok);
    }
    reject();
    // Comes last because the login window may react by ending the session, and the session owns
    // this dialog.
    _outcomeDone();
}

void VeskConnectDialog::_outcomeDone() {
    // The flag serves those who ask after the signal has gone out, as the login window does before
    // it decides whether to wait for it.
    outcomeDone_ = true;
    emit outcomeDone();
}

void VeskConnectDialog::openOver(QWidget* startingWindow) {
    if (startingWindow != nullptr) {
        // The starting widget may be a session inside a tab, so its top-level window is used. The
        // winId() calls force both native windows to exist, as windowHandle() may be null before
        // that. The transient parent keeps the dialog over that window without making the window
        // its QObject parent, which would also own it.
        QWidget* top = startingWindow->window();
        (void)top->winId();
        (void)winId();
        windowHandle()->setTransientParent(top->windowHandle());
    }
    // open() makes the dialog window-modal.
    open();
}

void VeskConnectDialog::setServer(const QString& host, quint16 port) {
    // Gives "files:22" for the host "files" and port 22; the failure box shows it when the failure
    // was not one of authentication.
    server_ = host + QLatin1Char(':') + QString::number(port);
}

void VeskConnectDialog::_tellCanceled() {
    VeskMessageBox::information(this, tr("Connection canceled"),
                                tr("Connecting to the server is canceled by user operation."), QMessageBox::Ok,
                                QMessageBox::Ok);
}

// Ends the dialog for a failure reported by its owner and not by the engine's finished signal. A
// connect the engine had reported as successful can still fail here, which is why finished_ alone
// does not stop it. After a cancel the user is told of that instead of the failure.
void VeskConnectDialog::_fail(const std::function<void()>& tell) {
    // A failure the engine told has had its box.
    if (finished_ && !connected_) return;
    finished_ = true;
    connected_ = false;
    _resetProgressWidgets();
    if (canceled_) {
        _tellCanceled();
    } else {
        tell();
    }
    reject();
    _outcomeDone();
}

// An empty message is replaced by a general sentence, so the box is never blank.
void VeskConnectDialog::failWith(const QString& message) {
    _fail([&] {
        VeskMessageBox::_showNewMessageBox(this, QMessageBox::Critical, tr("Connect error"),
                                           message.isEmpty() ? tr("Connecting to the server was failed.") : message,
                                           QMessageBox::Ok, QMessageBox::Ok);
    });
}

void VeskConnectDialog::failWithKeyLoading() {
    _fail([] {
        const QString title = QObject::tr("Key loading failed");
        const QString text = QObject::tr("Loading the private key for the site configuration was failed.");
        qInfo("kob::cmdr::zftp_sess_conf::just_connect msg_box title %s text %s", qUtf8Printable(title),
              qUtf8Printable(text));
        VeskMessageBox::information(nullptr, title, text, QMessageBox::Ok, QMessageBox::Ok);
    });
}
