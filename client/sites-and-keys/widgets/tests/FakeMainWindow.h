#pragma once
// A main window as the site manager dialog sees it: it takes the site to
// connect to through its invokable doConnect.
#include <QWidget>
#include <memory>

#include "client/sites-and-keys/VeskEPServerConfiguration.h"

class FakeMainWindow : public QWidget {
    Q_OBJECT

public:
    Q_INVOKABLE void doConnect(VeskEPServerConfiguration* site, QWidget* loginWindow) {
        connected.reset(site);
        loginWindowGiven = loginWindow;
    }

    std::unique_ptr<VeskEPServerConfiguration> connected;
    QWidget* loginWindowGiven = nullptr;
};
