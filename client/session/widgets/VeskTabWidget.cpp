#include "client/session/widgets/VeskTabWidget.h"

#include <QDebug>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <algorithm>

#include "client/session/widgets/dialogs/VeskProtocolInfoDialog.h"
#include "client/session/widgets/VeskSessionThemeFilter.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

void VeskSessionThemeFilter::perform(QWidget* widget) const {
    if (_dark && widget != nullptr) {
        VeskWidgetUtility::toDarkStyle(widget);
    }
}

namespace {

// Titles too long for the bar together are shortened in their middle (each
// keeps its user and its number) while the last tab, the placeholder, keeps
// its whole text, so that every tab stays in sight: the bar scrolled
// instead, clipping the first tab and hiding "New Session".
class SessionTabBar : public QTabBar {
public:
    explicit SessionTabBar(QWidget* parent) : QTabBar(parent) {
        setElideMode(Qt::ElideMiddle);
        setUsesScrollButtons(false);
    }

protected:
    QSize minimumTabSizeHint(int index) const override {
        return index == count() - 1 ? tabSizeHint(index) : QTabBar::minimumTabSizeHint(index);
    }
};

}  // namespace

VeskTabWidget::VeskTabWidget(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new SessionTabBar(this));
    connect(this, &VeskTabWidget::tabBarPressed, this, &VeskTabWidget::onTabBarPressed);
    connect(this, &QTabWidget::currentChanged, this, &VeskTabWidget::onCurrentChanged);
}

void VeskTabWidget::mousePressEvent(QMouseEvent* event) {
    qDebug() << "kob::cmdr::sess_tab_wdgt::mouse_press_evt button" << event->button() << "modifiers"
             << event->modifiers() << "...";
    _pressedButton = event->button();
    _menuPosition = event->globalPosition().toPoint();
    QTabWidget::mousePressEvent(event);
    const QPoint position = tabBar()->mapFrom(this, event->position().toPoint());
    qDebug() << "kob::cmdr::sess_tab_wdgt::mouse_press_evt pos" << position;
    for (int i = 0; i < tabBar()->count(); ++i) {
        qDebug() << "kob::cmdr::sess_tab_wdgt::mouse_press_evt rect[" << i << "]" << tabBar()->tabRect(i);
        if (tabBar()->tabRect(i).contains(position)) {
            qDebug("kob::cmdr::sess_tab_wdgt::mouse_press_evt clicked_tab_found (index=%d).", i);
            qDebug("kob::cmdr::sess_tab_wdgt::mouse_press_evt emit_sig[tab_bar_pressed].");
            emit tabBarPressed(i);
            break;
        }
    }
    qDebug("kob::cmdr::sess_tab_wdgt::mouse_press_evt done.");
}

void VeskTabWidget::onTabBarPressed(int index) {
    if (_menu != nullptr || _pressedButton != Qt::RightButton || index != currentIndex()) {
        qDebug(
            "kob::cmdr::sess_tab_wdgt::on_tab_bar_pressed skipped [cond_unmatch] (popup_shown %s mouseButton %d "
            "index %d curIndex %d).",
            _menu != nullptr ? "true" : "false", static_cast<int>(_pressedButton), index, currentIndex());
        return;
    }
    _menu = new QMenu;
    _menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(_menu, &QMenu::triggered, this, &VeskTabWidget::onMenuActionTriggered);
    connect(_menu, &QMenu::aboutToHide, this, &VeskTabWidget::onMenuAboutToHide);
    _menu->addAction(QIcon(QStringLiteral(":icons/SuspendSite.svg")), tr("Disconnect Session"));
    _menu->addAction(QIcon(QStringLiteral(":icons/EndSite.svg")), tr("Close Session"));
    _menu->addSeparator();
    _menu->addAction(tr("Server Protocol Info."));
    _menu->popup(_menuPosition);
}

void VeskTabWidget::onMenuActionTriggered(QAction* action) {
    auto* session = qobject_cast<VeskSessionWidget*>(currentWidget());
    if (session == nullptr) {
        return;
    }
    const QString text = action->text();
    if (text.contains(tr("Close Session"))) {
        emit session->closeRequested(session, false);
    } else if (text.contains(tr("Disconnect Session"))) {
        emit session->disconnectRequested(session);
    } else if (text.contains(tr("Server Protocol Info."))) {
        VeskProtocolInfoDialog::s_exec(session, this);
    }
}

void VeskTabWidget::onMenuAboutToHide() {
    _menu = nullptr;
    _pressedButton = Qt::NoButton;
}

void VeskTabWidget::onCurrentChanged(int index) {
    if (count() >= 2 && index == count() - 1) {
        setCurrentIndex(std::max(0, std::min(_lastCurrentIndex, count() - 2)));
        return;
    }
    _lastCurrentIndex = index;
}
