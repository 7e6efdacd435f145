#pragma once
// The site editor's fundamental page: host, user, authentication, private
// key, transport with its port, and encryption. Its controls carry object
// names (host, username, authMethod, password, privateKey, sshKeyAgent,
// keyManager, tcp, kelv, wss, ws, tcpPort, kelvPort, wssPort, wsPort,
// encryption, tlsLabel).
#include <QString>
#include <functional>

#include "client/shell/widgets/VeskWidget.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class VeskEPRegisteredKeysListModel;
class VeskLineEdit;
class VeskEPServerConfiguration;
class VeskServerConfigurationMiscellaneousWidget;

class VeskServerConfigurationBaseWidget : public VeskWidget {
    Q_OBJECT

public:
    static constexpr int TCP_DEFAULT_PORT_ = 874;
    static constexpr int KELV_DEFAULT_PORT_ = 65520;
    static constexpr int WSS_DEFAULT_PORT_ = 443;
    static constexpr int WS_DEFAULT_PORT_ = 80;

    VeskServerConfigurationBaseWidget(VeskEPServerConfiguration* site, bool existing, QWidget* parent);

    void setupSignalHandlings(VeskServerConfigurationMiscellaneousWidget* misc);
    void setup();
    bool canSave() const;
    bool saveButtonOnPressed();
    void restoreDefaultsButtonOnPressed();

signals:
    void hostChanged(QString text);
    void tcpSelectionToggled(bool checked);
    void kelvSelectionToggled(bool checked);
    void wssSelectionToggled(bool checked);
    void wsSelectionToggled(bool checked);

private slots:
    void _runPrivateKeyManagerButtonOnPressed();
    void _authenticationMethodComboBoxOnCurrentIndexChanged(int index);
    void _privateKeyComboBoxOnCurrentIndexChanged(int index);
    void _tcpRadioButtonOnToggled(bool checked);
    void _kelvRadioButtonOnToggled(bool checked);
    void _wssRadioButtonOnToggled(bool checked);
    void _wsRadioButtonOnToggled(bool checked);
    void _hostEditOnChanged(const QString& text);
    void _onTcpSelectionToggled(bool checked);
    void _onKelvSelectionToggled(bool checked);
    void _onWssSelectionToggled(bool checked);
    void _onWsSelectionToggled(bool checked);
    void _passwordEditEchoModeToggleOnTriggered(bool checked);
    void _onConnectToOldServer1_2Toggled(bool checked);

private:
    void _updatePrivateKeyComboBox(const QString& keyIdToSelect = QString());
    void _updateSshKeyAgentCheckBox();
    QString currentKeyId() const;

    VeskEPServerConfiguration* site_;
    bool existing_;
    VeskLineEdit* hostEdit_;
    VeskLineEdit* userEdit_;
    QComboBox* authCombo_;
    QLabel* secretLabel_;
    VeskLineEdit* passwordEdit_;
    QAction* eyeAction_;
    QComboBox* keyCombo_;
    QCheckBox* agentCheck_;
    QPushButton* keyManagerButton_;
    QRadioButton* tcpRadio_;
    QRadioButton* kelvRadio_;
    QRadioButton* wssRadio_;
    QRadioButton* wsRadio_;
    QSpinBox* tcpPort_;
    QSpinBox* kelvPort_;
    QSpinBox* wssPort_;
    QSpinBox* wsPort_;
    QComboBox* encryptionCombo_;
    QLabel* tlsLabel_;
    // The stored keys the key list was filled from; replaced on each rebuild.
    // The stored keys the key list was filled from; rebuilt with the list.
    VeskEPRegisteredKeysListModel* keys_ = nullptr;
};
