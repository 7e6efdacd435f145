#pragma once
// The tab widget of the commander window: one tab per session window and,
// as its last tab, a placeholder that opens a new session when clicked. The
// placeholder never stays current while other tabs exist; a right-button
// press on the current tab opens its menu (disconnect, close, protocol
// information).
#include <QPoint>
#include <QTabWidget>

class QAction;
class QMenu;

class VeskTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit VeskTabWidget(QWidget* parent = nullptr);

    QMenu* tabMenu() const { return _menu; }

signals:
    void tabBarPressed(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void onTabBarPressed(int index);
    void onCurrentChanged(int index);
    void onMenuActionTriggered(QAction* action);
    void onMenuAboutToHide();

private:
    QPoint _menuPosition;
    Qt::MouseButton _pressedButton = Qt::NoButton;
    int _lastCurrentIndex = -1;
    QMenu* _menu = nullptr;
};
