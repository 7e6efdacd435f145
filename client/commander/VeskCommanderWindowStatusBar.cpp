// The commander window's status bar: the current session's elapsed time,
// connection, transport, security and throughput, its messages, and the
// one-second timer that keeps the time and touches the connected session.
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>
#include <QStatusBar>

#include "client/commander/VeskCommanderWindow.h"
#include "client/files/VeskOnlineBookmark.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/session/widgets/VeskTabWidget.h"
#include "client/session/widgets/dialogs/VeskClickableLabel.h"
#include "client/session/widgets/dialogs/VeskProtocolInfoDialog.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

int VeskCommanderWindow::pixelsForCharacters(int count, const QWidget* widget) {
    return VeskWidgetUtility::pixelsForCharacters(count, widget);
}

void VeskCommanderWindow::_createStatusBar() {
    auto* bar = new QStatusBar(this);
    setStatusBar(bar);
    auto* frame = new QFrame(bar);
    frame->setObjectName(QStringLiteral("indicatorFrame"));
    bar->addPermanentWidget(frame, 0);
    // The stretch that keeps the indicators at the right would let the frame
    // grow and share the bar's free room with its messages, which then had
    // half the bar (about 620 of 1280 px) and lost their ends: the frame
    // keeps to the width its indicators need, and the messages have the rest.
    frame->setSizePolicy(QSizePolicy::Maximum, frame->sizePolicy().verticalPolicy());
    auto* layout = new QHBoxLayout(frame);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 2, 2);
    layout->setDirection(QBoxLayout::RightToLeft);
    layout->setAlignment(Qt::AlignRight | Qt::AlignTop);
    _elapsedTimeLabel = new QLabel(QStringLiteral("00:00"), frame);
    _elapsedTimeLabel->setObjectName(QStringLiteral("elapsedTimeLabel"));
    _elapsedTimeLabel->setToolTip(tr("Elapsed time of the current session."));
    _connectionLabel = new VeskClickableLabel(frame);
    _connectionLabel->setObjectName(QStringLiteral("connectionLabel"));
    _transportLabel = new VeskClickableLabel(frame);
    _transportLabel->setObjectName(QStringLiteral("transportLabel"));
    _securityLabel = new VeskClickableLabel(frame);
    _securityLabel->setObjectName(QStringLiteral("securityLabel"));
    _throughputTextLabel = new QLabel(frame);
    _throughputTextLabel->setObjectName(QStringLiteral("throughputTextLabel"));
    // The figure changes every second, and a frame kept to its indicators'
    // width grows only at the bar's next layout: sized for the widest figure
    // it shows, the label has a longer one whole at once ("10.18" was drawn
    // of "10.18 Mbps"), and the messages beside it keep their room.
    int widest = 0;
    for (const char* unit : {" bps", " kbps", " Mbps", " Gbps", " Tbps"}) {
        widest = std::max(widest, _throughputTextLabel->fontMetrics().horizontalAdvance(QStringLiteral("888.88") +
                                                                                        QLatin1String(unit)));
    }
    _throughputTextLabel->setMinimumWidth(widest);
    _throughputIconLabel = new QLabel(frame);
    _throughputIconLabel->setObjectName(QStringLiteral("throughputIconLabel"));
    // Right to left: the elapsed time stands at the right edge.
    layout->addSpacing(8);
    layout->addWidget(_elapsedTimeLabel);
    for (QLabel* label : std::initializer_list<QLabel*>{_connectionLabel, _transportLabel, _securityLabel,
                                                        _throughputTextLabel, _throughputIconLabel}) {
        layout->addSpacing(4);
        layout->addWidget(label);
    }
    layout->addStretch();
    for (VeskClickableLabel* label : {_connectionLabel, _transportLabel, _securityLabel}) {
        connect(label, &VeskClickableLabel::clicked, this, &VeskCommanderWindow::_onProtocolInfoClicked);
    }
}

void VeskCommanderWindow::_onProtocolInfoClicked() {
    qDebug("kob::cmdr::cmdr_win::on_proto_info_clicked ...");
    if (VeskSessionWidget* session = _currentSession()) VeskProtocolInfoDialog::s_exec(session, this);
    qDebug("kob::cmdr::cmdr_win::on_proto_info_clicked done.");
}

namespace {

QPixmap iconPixmap(const QString& resource, const QLabel* label) {
    const int edge = std::max(16, VeskWidgetUtility::pixelsForCharacters(1, label));
    return QIcon(resource).pixmap(QSize(edge, edge));
}

}  // namespace

void VeskCommanderWindow::_updateStatusBar(VeskSessionWidget* session) {
    const bool connected = session != nullptr && session->isConnected();
    _connectionLabel->setToolTip(connected ? tr("Connected") : tr("Disconnected"));
    _connectionLabel->setPixmap(
        iconPixmap(connected ? QStringLiteral(":icons/Connected.png") : QStringLiteral(":icons/Disconnected.png"),
                   _securityLabel));
    _elapsedTimeLabel->setEnabled(connected);
    _throughputIconLabel->setPixmap(QPixmap());
    if (session == nullptr) {
        _transportLabel->setText(QString());
        _securityLabel->setToolTip(QString());
        _securityLabel->setPixmap(QPixmap());
        _throughputTextLabel->setText(QString());
        return;
    }
    _throughputTextLabel->setText(QStringLiteral("0.00bps"));
    _transportLabel->setText(session->transportProtocol());
    const bool secure = !session->securityProtocol().isEmpty();
    _securityLabel->setToolTip(secure ? tr("Safely encrypted connection") : tr("Plain connection"));
    _securityLabel->setPixmap(
        iconPixmap(secure ? QStringLiteral(":icons/Lock.svg") : QStringLiteral(":icons/Unlock.svg"), _securityLabel));
}

void VeskCommanderWindow::_updateThroughputIndicator(double rate, const QString& text) {
    _throughputTextLabel->setText(text);
    const int edge = std::max(16, VeskWidgetUtility::pixelsForCharacters(1, _throughputIconLabel));
    _throughputIconLabel->setPixmap(VeskUtility::iconThroughputIndicator(rate).pixmap(QSize(edge, edge)));
}

// Whether a session's request is for the current tab; a session without a
// tab is logged and ignored.
bool VeskCommanderWindow::_isCurrentSession(VeskSessionWidget* session, const char* step) const {
    qDebug("kob::cmdr::cmdr_win::%s (sess=%p) ...", step, static_cast<void*>(session));
    if (session == nullptr) {
        qDebug("kob::cmdr::cmdr_win::%s skipped [sess_null].", step);
        return false;
    }
    const int index = _tabs->indexOf(session);
    if (index < 0) {
        qDebug("kob::cmdr::cmdr_win::%s skipped [tab_invalid].", step);
        return false;
    }
    qDebug("kob::cmdr::cmdr_win::%s done.", step);
    return index == _tabs->currentIndex();
}

void VeskCommanderWindow::_sessOnStatusBarMessageRequested(VeskSessionWidget* session, const QString& message,
                                                           int timeout) {
    if (_isCurrentSession(session, "sess_on_status_msg_requested")) statusBar()->showMessage(message, timeout);
}

void VeskCommanderWindow::_sessOnThroughputIndicatorRequested(VeskSessionWidget* session, double rate,
                                                              const QString& text) {
    if (_isCurrentSession(session, "sess_on_thp_idctr_requested")) _updateThroughputIndicator(rate, text);
}

QString VeskCommanderWindow::elapsedTimeText(qint64 ms) {
    constexpr qint64 kDay = 24 * 3600 * 1000;
    if (ms >= kDay) return tr("Over some days");
    const qint64 minutes = std::max<qint64>(ms, 0) / 60000;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void VeskCommanderWindow::_onTimeout() {
    qDebug("kob::cmdr::cmdr_win::on_timeout ...");
    if (VeskSessionWidget* session = _currentSession()) {
        if (session->isConnected()) {
            _elapsedTimeLabel->setText(elapsedTimeText(session->elapsedTime()));
            _elapsedTimeLabel->setEnabled(true);
        } else {
            _elapsedTimeLabel->setEnabled(false);
        }
    }
    // Every connected session's engine hears from it once a second, not the
    // current tab's alone: a dead engine, or a connection to the server
    // that is gone, is noticed while nothing else runs, in the tabs not
    // shown too.
    for (VeskSessionWidget* session : sessionWidgets()) {
        if (session->isConnected()) session->pushTouchOperation();
    }
    // The shared local bookmark is written when it says it needs to be.
    if (_onlineBookmarksWorking && _sysLocalBookmark && _sysLocalBookmark->needToSave()) {
        _saveOnlineBookmark(VeskOnlineBookmarkKey(QString(), QStringLiteral("local")), *_sysLocalBookmark);
    }
    qDebug("kob::cmdr::cmdr_win::on_timeout done.");
}
