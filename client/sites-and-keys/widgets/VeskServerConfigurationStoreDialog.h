#pragma once
// The site manager dialog: the site manager panel in a dialog of its own,
// opened from the main window, a session window and the tray icon.
#include <QModelIndex>

#include "client/shell/widgets/VeskDialog.h"

class QVBoxLayout;
class VeskEPServerConfigurationsWidget;

class VeskServerConfigurationStoreDialog : public VeskDialog {
    Q_OBJECT

public:
    // The main window, when given, connects to a site through its invokable
    // doConnect(VeskEPServerConfiguration*, QWidget* loginWindow); it gets
    // its own copy of the site and owns it, so that the copy outlives the
    // dialog and every reload of the site list.
    static int s_exec(QWidget* mainWindow, int closeButtonMode, QWidget* parent);

    VeskServerConfigurationStoreDialog(QWidget* mainWindow, int closeButtonMode, QWidget* parent,
                                       Qt::WindowFlags flags = Qt::WindowFlags());

    VeskEPServerConfigurationsWidget* serverConfigurationsWidget() const { return widget_; }

private slots:
    void _serverConfWidgetOnLoginRequested(QModelIndex index);

private:
    QWidget* mainWindow_;
    QVBoxLayout* layout_;
    VeskEPServerConfigurationsWidget* widget_;
};
