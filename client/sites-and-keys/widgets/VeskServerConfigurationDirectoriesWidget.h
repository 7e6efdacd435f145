#pragma once
// The site editor's directories page: the initial and remembered folders on
// both sides. Object names: localRemember, localInitial, browse,
// remoteCache, remoteRemember, remoteInitial.
#include "client/shell/widgets/VeskWidget.h"

class QCheckBox;
class QPushButton;
class VeskLineEdit;
class VeskEPServerConfiguration;

class VeskServerConfigurationDirectoriesWidget : public VeskWidget {
    Q_OBJECT

public:
    VeskServerConfigurationDirectoriesWidget(VeskEPServerConfiguration* site, bool existing, QWidget* parent);

    void setup();
    bool canSave() const;
    bool saveButtonOnPressed();
    void restoreDefaultsButtonOnPressed();

signals:
    void localInitialDirChanged(QString text);
    void remoteInitialDirChanged(QString text);

private slots:
    void _localInitialDirEditOnChanged(const QString& text);
    void _onBrowsePushButtonPressed();
    void _remoteInitialDirEditOnChanged(const QString& text);

private:
    VeskEPServerConfiguration* site_;
    bool existing_;
    QCheckBox* localRememberCheck_;
    VeskLineEdit* localInitialEdit_;
    QPushButton* browseButton_;
    QCheckBox* remoteCacheCheck_;
    QCheckBox* remoteRememberCheck_;
    VeskLineEdit* remoteInitialEdit_;
};
