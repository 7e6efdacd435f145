#pragma once
// The small window that stays open while one session connects: it shows the
// steps the engine reports, asks the engine's questions (a user name, a
// password or passphrase, an unknown or changed server host key) while the
// engine client's thread waits for the answer, tells the outcome and lets
// the user cancel. Cancelling a question cancels the connect. The calls from
// the engine client's threads become queued signals; widgets are touched
// only on the GUI thread.
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/shell/widgets/VeskDialog.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class QAction;
class VeskLineEdit;

class VeskConnectDialog : public VeskDialog, public zyrtpc::ZyrConnectListener {
    Q_OBJECT

public:
    explicit VeskConnectDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VeskConnectDialog() override;

    // How Cancel, Escape and closing the dialog end the connect it follows
    // (called on the GUI thread; it must return at once). Without one they
    // only close the dialog.
    void setConnectAborter(std::function<void()> abort) { abortConnect_ = std::move(abort); }
    // Opens the dialog, window-modal to the window that started the connect
    // (none: to no window). The dialog is the connect's listener, which its
    // session owns and deletes, so that window does not become its Qt
    // parent (which would delete it too): the dialog's window is made
    // transient for it instead.
    void openOver(QWidget* startingWindow);
    // The session failed without an outcome the engine told (it did not
    // start), or after the engine told it connected (its first listing
    // failed): the user is told in a "Connect error" box with the message,
    // or that the connect was canceled, and the dialog closes.
    void failWith(const QString& message);
    // The site's stored private key could not be provided, so nothing was
    // started: an information box "Key loading failed" tells it (unless the
    // connect was canceled), and the dialog closes.
    void failWithKeyLoading();
    // After the connect nobody answers in this dialog: a question the
    // engine still asks (while the session closes) is refused at once.
    // The server's host and port, which a failure to connect names.
    void setServer(const QString& host, quint16 port);
    // The keyring item of the site's proxy credentials: a proxy's question
    // is answered from it unasked, credentials the user types are kept in
    // it once the connect succeeds, and kept ones the proxy refused are
    // removed. Without one, nothing is kept.
    void setProxyCredentialsId(const QString& id) { proxyCredentialsId_ = id; }
    void refuseQuestions() { refusing_.store(true, std::memory_order_release); }

    // The engine client's calls.
    void onHostnameResolving(const std::string& hostname) override;
    void onConnecting(const std::string& hostname) override;
    void onConnectionNegotiated(const std::string& hostname, int error, const std::string& cipher,
                                const std::string& description) override;
    void onSessionNegotiated(uint16_t reason, const std::string& cipher, const std::string& fingerprint,
                             const std::string& algorithm) override;
    void onAuthenticating() override;
    void onAuthenticationNegotiated(bool success, const std::string& username, uint16_t reason) override;
    void onStatNotified(const std::string& kind, const std::string& text, uint64_t sent, uint64_t received) override;
    void onStatRecordingPathNotified(const std::string& path) override;
    bool onUsernameRequested(const std::string& hostname, std::string& username) override;
    bool onPassphraseRequested(const std::string& hostname, const std::string& username, const std::string& prompt,
                               std::string& passphrase) override;
    HostKeyDecision onKnownHostRequested(const std::string& hostname, const std::string& algorithm,
                                         const std::string& fingerprint, bool changedKey) override;
    bool onProxyCredentialsRequested(const std::string& proxy, const std::string& question, std::string& username,
                                     std::string& password) override;
    void onQuestionTimedOut() override;
    // Ends the open question at once, from the calling thread, and refuses
    // every later one; its prompt closes on the GUI thread.
    void onQuestionAbandoned() override;
    bool sessionNegotiatedNotified() override { return sessionShown_.load(std::memory_order_acquire); }
    // From the connecting thread: woken when the GUI thread has shown it.
    bool waitForSessionNegotiatedNotified(std::chrono::milliseconds bound) override;
    void onFinished(bool connected, bool canceled, bool authFailed, uint16_t reason) override;

    bool isConnected() const { return connected_; }
    // The outcome has been told (its box, if any, closed); until then the
    // dialog must not be deleted.
    bool isOutcomeDone() const { return outcomeDone_; }
    bool wasCanceled() const { return canceled_; }
    QString statRecordingPath() const;

    // For the tests and the window's own layout.
    QLabel* promptLabel() const { return promptLabel_; }
    VeskLineEdit* inputLine() const { return inputLine_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QStringList progressLines() const;

    // Who answers the host-key box; the default asks with a modal box.
    // Tests replace it. Returns the decision for the question.
    using HostKeyAsker = HostKeyDecision (*)(QWidget* parent, const QString& hostname, const QString& algorithm,
                                             const QString& fingerprint, bool changedKey);
    static void setHostKeyAsker(HostKeyAsker asker);
    static HostKeyDecision askAboutHostKey(QWidget* parent, const QString& hostname, const QString& algorithm,
                                           const QString& fingerprint, bool changedKey);
    static QString hostKeyText(const QString& hostname, const QString& algorithm, const QString& fingerprint,
                               bool changedKey);

signals:
    void hostnameResolving(QString hostname);
    void connecting(QString hostname);
    void connectionNegotiated(QString hostname, qint32 _errno, QString wssCipherName, QString wssCipherDescription);
    void knownHostRequested(QString hostname, QString fingerPrintAlg, QString fingerPrint, bool changedKey);
    void authenticating();
    void usernameRequested(QString hostname);
    void passphraseRequested(QString hostname, QString username, QString promptMessage);
    void proxyCredentialsRequested(QString proxy, QString question);
    void authenticationNegotiated(bool completed, QString username, quint16 reason);
    void sessionNegotiated(quint16 reason, QString encryptionCipher, QString serverKeyFingerPrint,
                           QString serverKeyAlgorithm);
    void finished(bool connected, bool canceled, bool authFailed, quint16 reason);
    void cancelRequested();
    void outcomeDone();
    void questionTimedOut();
    void questionAbandoned();
    void tcpStatNotified(QString dateAndTime, quint64 tx, quint64 rx);
    void kelvStatNotified(QString dateAndTime, quint64 tx, quint64 rx);
    void wsStatNotified(QString dateAndTime, quint64 tx, quint64 rx);
    void mixedStatNotified(QString dateAndTime, quint64 tx, quint64 rx);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void _onFinished(int result);
    void _onFinished(bool connected, bool canceled, bool authFailed, quint16 reason);
    void _onCanceled();
    void _inputEditOnTextChanged(const QString& text);
    void _inputEditEchoModeToggleOnTriggered(bool checked);
    void _okButtonOnPressed();
    void _onHostnameResolving(QString hostname);
    void _onConnecting(QString hostname);
    void _onConnectionNegotiated(QString hostname, qint32 _errno, QString wssCipherName, QString wssCipherDescription);
    void _onKnownHostRequested(QString hostname, QString fingerPrintAlg, QString fingerPrint, bool changedKey);
    void _onAuthenticating();
    void _onUsernameRequested(QString hostname);
    void _onPassphraseRequested(QString hostname, QString username, QString promptMessage);
    void _onProxyCredentialsRequested(QString proxy, QString question);
    void _onAuthenticationNegotiated(bool completed, QString username, quint16 reason);
    void _onSessionNegotiated(quint16 reason, QString encryptionCipher, QString serverKeyFingerPrint,
                              QString serverKeyAlgorithm);
    void _resetProgressWidgets();
    // The open question's prompt or host-key box closes unanswered.
    void _closeQuestion();

private:
    QLabel* _progressLine(QLabel*& line, const QString& text);
    // The dialog's height follows what it shows; its width stays 300.
    void _fit();
    // Waits on the engine client's thread until the GUI clears the flag or
    // questions are refused; true when the GUI answered.
    bool _waitFor(const std::atomic<bool>& flag);
    // Clears every question's flag and wakes the thread waiting for one.
    void _releaseQuestions();
    void _cancelQuestion();
    void _outcomeDone();
    void _tellCanceled();
    // Ends the dialog as failed; tell shows the failure unless the connect
    // was canceled.
    void _fail(const std::function<void()>& tell);
    // The input line asks for the text: visible or hidden, with the eye
    // that shows a hidden one.
    void _ask(const QString& prompt, bool hidden);
    void _askProxyUsername();
    // After the connect: typed proxy credentials kept, refused kept ones
    // removed; the copy here is wiped either way.
    void _settleProxyCredentials(bool connected);

    std::function<void()> abortConnect_;
    std::atomic<bool> refusing_{false};
    std::atomic<bool> usernameWaiting_{false};
    std::atomic<bool> passphraseWaiting_{false};
    std::atomic<bool> knownHostWaiting_{false};
    std::atomic<bool> proxyWaiting_{false};
    // The flags are cleared under the mutex, so that a clearing never
    // falls between a waiter's look at its flag and its wait.
    std::mutex questionMutex_;
    std::condition_variable questionChanged_;
    int questionWaiters_ = 0;
    // Written on the GUI thread before the flag is cleared.
    std::atomic<bool> answered_{false};
    std::string usernameAnswer_;
    std::string passphraseAnswer_;
    std::string proxyUsernameAnswer_, proxyPasswordAnswer_;
    // GUI thread: the proxy's question (1 while its user name is asked, 2
    // for its password), its words, the keyring item, and the credentials
    // typed in this connect ("user:password") until they are kept.
    int proxyStep_ = 0;
    QString proxyQuestion_;
    QString proxyCredentialsId_;
    QString proxyTyped_;
    bool proxyFromKeyring_ = false;
    // The transport's words for a connection that failed, if it gave any.
    QString connectFailure_;
    HostKeyDecision hostKeyAnswer_ = HostKeyDecision::kRefuse;
    bool finished_ = false;
    bool outcomeDone_ = false;
    QString server_;
    // How often this connect asked for the password: a question after the
    // first follows a refused one.
    int passphraseAsks_ = 0;
    bool connected_ = false;
    bool canceled_ = false;
    unsigned negotiatedConnections_ = 0;
    QString savedConnectingText_;
    bool authenticationNegotiated_ = false;
    std::atomic<bool> sessionShown_{false};
    std::mutex shownMutex_;
    std::condition_variable shownChanged_;
    mutable std::mutex pathMutex_;
    std::string statRecordingPath_;

    QVBoxLayout* progressArea_ = nullptr;
    QLabel* resolvingLine_ = nullptr;
    QLabel* connectingLine_ = nullptr;
    QLabel* authenticatingLine_ = nullptr;
    QLabel* sessionLine_ = nullptr;
    QLabel* promptLabel_ = nullptr;
    VeskLineEdit* inputLine_ = nullptr;
    QAction* echoToggle_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
