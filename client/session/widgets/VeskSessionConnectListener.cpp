/*
 * Carries a host key question from the connecting thread to the GUI thread and blocks the caller
 * until there is an answer. Each question has a Pending record, shared by the waiting call, the
 * queued box code and cancel(); its done flag ends the wait. Where both locks are needed, _lock is
 * taken before the record's own.
 */
#include "client/session/widgets/VeskSessionConnectListener.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>

bool VeskSessionConnectListener::onUsernameRequested(const std::string&, std::string& username) {
    username = _username;
    return !_username.empty();
}

bool VeskSessionConnectListener::onPassphraseRequested(const std::string&, const std::string&, const std::string&,
                                                       std::string&) {
    return false;
}

zyrtpc::ZyrConnectListener::HostKeyDecision VeskSessionConnectListener::onKnownHostRequested(
    const std::string& hostname, const std::string& algorithm, const std::string& fingerprint, bool changedKey) {
    // Shared, because after a cancel the caller returns while the queued code may still have to
    // run and look at done.
    auto pending = std::make_shared<Pending>();
    {
        // Testing _cancelled and storing the question under one lock leaves no gap: cancel()
        // either finds the question or is seen here.
        std::lock_guard<std::mutex> l(_lock);
        if (_cancelled) {
            return HostKeyDecision::kRefuse;
        }
        _pending = pending;
    }
    QPointer<QWidget> parent = _parent;
    // Captures copies and not the listener, so it can run after the listener is gone; parent turns
    // null if the widget is destroyed first.
    auto ask = [pending, parent, hostname, algorithm, fingerprint, changedKey] {
        {
            std::lock_guard<std::mutex> l(pending->lock);
            if (pending->done) {
                return;
            }
        }
        HostKeyDecision decision = HostKeyDecision::kRefuse;
        const QString text =
            (changedKey
                 ? QCoreApplication::translate(
                       "VeskSessionConnectListener",
                       "The host key of %1 has CHANGED. Replace the known key only if you know why.")
                 : QCoreApplication::translate("VeskSessionConnectListener", "The host key of %1 is not known yet."))
                .arg(QString::fromStdString(hostname)) +
            QStringLiteral("\n\n%1\n%2").arg(QString::fromStdString(algorithm), QString::fromStdString(fingerprint));
        QMessageBox box(QMessageBox::Question,
                        QCoreApplication::translate("VeskSessionConnectListener", "Server host key"), text,
                        QMessageBox::NoButton, parent);
        QPushButton* accept =
            box.addButton(changedKey ? QCoreApplication::translate("VeskSessionConnectListener", "Replace known key")
                                     : QCoreApplication::translate("VeskSessionConnectListener", "Trust this key"),
                          QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        {
            // A cancel may have come while the box was built. Once the pointer is set, cancel()
            // can close the box.
            std::lock_guard<std::mutex> l(pending->lock);
            if (pending->done) return;
            pending->box = &box;
        }
        // Runs without the lock, so that cancel() can take it and its queued reject arrives in
        // this event loop.
        box.exec();
        {
            std::lock_guard<std::mutex> l(pending->lock);
            pending->box = nullptr;
        }
        // Cancel, Escape or a reject from cancel() leaves the refusal in place.
        if (box.clickedButton() == accept) {
            decision = changedKey ? HostKeyDecision::kReplaceKnownKey : HostKeyDecision::kTrustNewKey;
        }
        std::lock_guard<std::mutex> l(pending->lock);
        // A refusal set by cancel() stands against a later click.
        if (!pending->done) {
            pending->decision = decision;
            pending->done = true;
        }
        pending->answered.notify_all();
    };
    QObject* gui = QCoreApplication::instance();
    // On the GUI thread a queued call would never run, as the wait below blocks its event loop.
    if (QThread::currentThread() == gui->thread()) {
        ask();
    } else {
        QMetaObject::invokeMethod(gui, ask, Qt::QueuedConnection);
    }
    std::unique_lock<std::mutex> l(pending->lock);
    pending->answered.wait(l, [&] { return pending->done; });
    return pending->decision;
}

void VeskSessionConnectListener::cancel() {
    std::lock_guard<std::mutex> l(_lock);
    // Stays set, so later questions on this listener are refused without a box.
    _cancelled = true;
    if (_pending) {
        std::lock_guard<std::mutex> p(_pending->lock);
        _pending->done = true;
        // Also replaces an answer the waiting thread has not picked up yet.
        _pending->decision = HostKeyDecision::kRefuse;
        _pending->answered.notify_all();
        // Closed on its own thread; it is still there while the pointer is
        // set (cleared under this lock before it goes).
        if (_pending->box != nullptr) {
            QMetaObject::invokeMethod(_pending->box, &QDialog::reject, Qt::QueuedConnection);
        }
    }
}
