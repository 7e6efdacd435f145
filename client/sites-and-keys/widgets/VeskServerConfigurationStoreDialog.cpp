/*
 * Shows the site manager panel in a modal dialog and passes a login request from the panel on to
 * the main window. The request closes the dialog, then hands over a copy of the chosen site by a
 * call by name, so this code needs no more than a QWidget pointer to the main window.
 */
#include "client/sites-and-keys/widgets/VeskServerConfigurationStoreDialog.h"

#include <QDebug>
#include <QIcon>
#include <QVBoxLayout>

#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/VeskEPServerConfigurationTableModel.h"
#include "client/sites-and-keys/widgets/VeskEPServerConfigurationsWidget.h"

int VeskServerConfigurationStoreDialog::s_exec(QWidget* mainWindow, int closeButtonMode, QWidget* parent) {
    auto* dialog = new VeskServerConfigurationStoreDialog(mainWindow, closeButtonMode, parent);
    dialog->setWindowTitle(tr("Site Manager"));
    const int result = dialog->exec();
    if (parent) {
        dialog->deleteLater();
    } else {
        delete dialog;
    }
    return result;
}

VeskServerConfigurationStoreDialog::VeskServerConfigurationStoreDialog(QWidget* mainWindow, int closeButtonMode,
                                                                       QWidget* parent, Qt::WindowFlags flags)
    : VeskDialog(parent, flags), mainWindow_(mainWindow) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":icons/SiteManager.svg")));
    setMaximumHeight(500);
    setMaximumWidth(400);
    resize(400, 500);
    layout_ = new QVBoxLayout(this);
    widget_ = new VeskEPServerConfigurationsWidget(this, nullptr, closeButtonMode);
    widget_->setup();
    layout_->addWidget(widget_);
    connect(widget_, &VeskEPServerConfigurationsWidget::loginRequested, this,
            &VeskServerConfigurationStoreDialog::_serverConfWidgetOnLoginRequested);
}

void VeskServerConfigurationStoreDialog::_serverConfWidgetOnLoginRequested(QModelIndex index) {
    if (!index.isValid() || mainWindow_ == nullptr) {
        return;
    }
    const auto* site = static_cast<const VeskEPServerConfiguration*>(index.internalPointer());
    // accept() lets exec() return only after this slot has ended, so the site behind the index can
    // still be copied on the next line.
    accept();
    VeskEPServerConfiguration* copy = VeskEPServerConfigurationTableModel::copyWithBookmarks(*site);
    // The call returns false when the window has no invokable doConnect with these argument types.
    // Nobody has then taken the copy, so it is deleted here.
    if (!QMetaObject::invokeMethod(mainWindow_, "doConnect", Q_ARG(VeskEPServerConfiguration*, copy),
                                   Q_ARG(QWidget*, nullptr))) {
        qWarning() << "kob::login::site_store_dlg::on_login_requested skipped [no_do_connect].";
        delete copy;
    }
}
