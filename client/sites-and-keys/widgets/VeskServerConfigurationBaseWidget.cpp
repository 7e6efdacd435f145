#include "client/sites-and-keys/widgets/VeskServerConfigurationBaseWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/widgets/VeskServerConfigurationMiscellaneousWidget.h"
#include "client/sites-and-keys/widgets/keys/VeskEPKeyStoreDialog.h"
#include "client/sites-and-keys/widgets/keys/VeskEPRegisteredKeysListModel.h"

namespace {

QSpinBox* makePortBox(QWidget* parent, const char* name) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, 65535);
    box->setEnabled(false);
    return box;
}

void selectByData(QComboBox* combo, const QString& data) {
    combo->setCurrentIndex(combo->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

const VeskEPKey* findKeyIn(const VeskEPRegisteredKeysListModel* keys, const QString& id) {
    if (keys == nullptr) return nullptr;
    for (const VeskEPKey* key : keys->keys()) {
        if (key && key->id() == id) return key;
    }
    return nullptr;
}

}  // namespace

VeskServerConfigurationBaseWidget::VeskServerConfigurationBaseWidget(VeskEPServerConfiguration* site, bool existing,
                                                                     QWidget* parent)
    : VeskWidget(parent), site_(site), existing_(existing) {
    auto* page = new QVBoxLayout(this);

    auto* authGroup = new QGroupBox(tr("Host and user authentication"), this);
    auto* authGrid = new QGridLayout(authGroup);
    hostEdit_ = new VeskLineEdit(authGroup);
    hostEdit_->setObjectName(QStringLiteral("host"));
    hostEdit_->setPlaceholderText(tr("server.example.com or 192.0.2.10"));
    hostEdit_->setMinimumWidth(VeskWidgetUtility::pixelsForCharacters(32, this));
    auto* hostLabel = new QLabel(tr("FQDN (or IP address)"), authGroup);
    hostLabel->setBuddy(hostEdit_);
    authGrid->addWidget(hostLabel, 0, 0);
    authGrid->addWidget(hostEdit_, 0, 1, 1, 4);

    userEdit_ = new VeskLineEdit(authGroup);
    userEdit_->setObjectName(QStringLiteral("username"));
    userEdit_->setPlaceholderText(QStringLiteral("my_user_name"));
    userEdit_->setMinimumWidth(VeskWidgetUtility::pixelsForCharacters(32, this));
    auto* userLabel = new QLabel(tr("Username"), authGroup);
    userLabel->setBuddy(userEdit_);
    authGrid->addWidget(userLabel, 1, 0);
    authGrid->addWidget(userEdit_, 1, 1, 1, 4);

    authCombo_ = new QComboBox(authGroup);
    authCombo_->setObjectName(QStringLiteral("authMethod"));
    authCombo_->addItem(tr("Password authentication"), VeskEPServerConfiguration::AUTH_METHOD_PW_);
    authCombo_->addItem(tr("Public key authentication"), VeskEPServerConfiguration::AUTH_METHOD_PUBKEY_);
    authGrid->addWidget(new QLabel(tr("Authentication method"), authGroup), 2, 0);
    authGrid->addWidget(authCombo_, 2, 1, 1, 4);

    secretLabel_ = new QLabel(tr("Password"), authGroup);
    passwordEdit_ = new VeskLineEdit(authGroup);
    passwordEdit_->setObjectName(QStringLiteral("password"));
    passwordEdit_->setEchoMode(QLineEdit::Password);
    eyeAction_ = passwordEdit_->addAction(QIcon(QStringLiteral(":icons/Eye.svg")), QLineEdit::TrailingPosition);
    eyeAction_->setObjectName(QStringLiteral("passwordEye"));
    eyeAction_->setToolTip(tr("Show or hide the password"));
    keyCombo_ = new QComboBox(authGroup);
    keyCombo_->setObjectName(QStringLiteral("privateKey"));
    keyCombo_->setMinimumWidth(VeskWidgetUtility::pixelsForCharacters(24, this));
    keyCombo_->hide();
    auto* secretBox = new QHBoxLayout();
    secretBox->addWidget(passwordEdit_);
    secretBox->addWidget(keyCombo_);
    authGrid->addWidget(secretLabel_, 3, 0);
    authGrid->addLayout(secretBox, 3, 1, 1, 4);

    agentCheck_ = new QCheckBox(VeskUtility::formatUseSshKeyAgent(), authGroup);
    agentCheck_->setObjectName(QStringLiteral("sshKeyAgent"));
    agentCheck_->hide();
    agentCheck_->setEnabled(false);
    keyManagerButton_ = new QPushButton(tr("Private Key Manager"), authGroup);
    keyManagerButton_->setObjectName(QStringLiteral("keyManager"));
    keyManagerButton_->hide();
    keyManagerButton_->setEnabled(false);
    authGrid->addWidget(agentCheck_, 4, 1, 1, 2);
    authGrid->addWidget(keyManagerButton_, 4, 3, 1, 2, Qt::AlignRight);
    page->addWidget(authGroup);

    auto* protoGroup = new QGroupBox(tr("Protocol and security"), this);
    auto* protoLayout = new QVBoxLayout(protoGroup);
    auto* transportGrid = new QGridLayout();
    auto addTransport = [&](int row, const QString& text, const char* name, QSpinBox* port) {
        auto* radio = new QRadioButton(text, protoGroup);
        radio->setObjectName(QLatin1String(name));
        auto* cell = new QHBoxLayout();
        cell->addStretch();
        cell->addWidget(port);
        transportGrid->addWidget(radio, row, 0);
        transportGrid->addLayout(cell, row, 1);
        return radio;
    };
    tcpPort_ = makePortBox(protoGroup, "tcpPort");
    kelvPort_ = makePortBox(protoGroup, "kelvPort");
    wssPort_ = makePortBox(protoGroup, "wssPort");
    wsPort_ = makePortBox(protoGroup, "wsPort");
    tcpRadio_ = addTransport(0, tr("TCP"), "tcp", tcpPort_);
    kelvRadio_ = addTransport(1, tr("Kelv"), "kelv", kelvPort_);
    wssRadio_ = addTransport(2, tr("WSS (HTTPS)"), "wss", wssPort_);
    wsRadio_ = addTransport(3, tr("WS (HTTP)"), "ws", wsPort_);
    protoLayout->addLayout(transportGrid);

    auto* encryptionBox = new QHBoxLayout();
    encryptionCombo_ = new QComboBox(protoGroup);
    encryptionCombo_->setObjectName(QStringLiteral("encryption"));
    encryptionCombo_->addItem(tr("Safely encrypted"), VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
    encryptionCombo_->addItem(tr("Plain only"), VeskEPServerConfiguration::ESPEC_PLAIN_);
    encryptionCombo_->hide();
    auto* encryptionLabel = new QLabel(tr("Encryption:"), protoGroup);
    encryptionLabel->setBuddy(encryptionCombo_);
    tlsLabel_ = new QLabel(tr("Safely encrypted by TLS"), protoGroup);
    tlsLabel_->setObjectName(QStringLiteral("tlsLabel"));
    tlsLabel_->hide();
    encryptionBox->addWidget(encryptionLabel);
    encryptionBox->addWidget(encryptionCombo_);
    encryptionBox->addWidget(tlsLabel_);
    encryptionBox->addStretch();
    protoLayout->addLayout(encryptionBox);
    page->addWidget(protoGroup);
    page->addStretch();

    _updatePrivateKeyComboBox();

    using Self = VeskServerConfigurationBaseWidget;
    connect(authCombo_, &QComboBox::currentIndexChanged, this,
            &Self::_authenticationMethodComboBoxOnCurrentIndexChanged);
    connect(keyManagerButton_, &QPushButton::pressed, this, &Self::_runPrivateKeyManagerButtonOnPressed);
    connect(tcpRadio_, &QRadioButton::toggled, this, &Self::_tcpRadioButtonOnToggled);
    connect(kelvRadio_, &QRadioButton::toggled, this, &Self::_kelvRadioButtonOnToggled);
    connect(wssRadio_, &QRadioButton::toggled, this, &Self::_wssRadioButtonOnToggled);
    connect(wsRadio_, &QRadioButton::toggled, this, &Self::_wsRadioButtonOnToggled);
    connect(hostEdit_, &QLineEdit::textChanged, this, &Self::_hostEditOnChanged);
    connect(this, &Self::tcpSelectionToggled, this, &Self::_onTcpSelectionToggled);
    connect(this, &Self::kelvSelectionToggled, this, &Self::_onKelvSelectionToggled);
    connect(this, &Self::wssSelectionToggled, this, &Self::_onWssSelectionToggled);
    connect(this, &Self::wsSelectionToggled, this, &Self::_onWsSelectionToggled);
    connect(eyeAction_, &QAction::triggered, this, &Self::_passwordEditEchoModeToggleOnTriggered);
}

void VeskServerConfigurationBaseWidget::setupSignalHandlings(VeskServerConfigurationMiscellaneousWidget* misc) {
    connect(misc, &VeskServerConfigurationMiscellaneousWidget::connectToOldServer1_2Toggled, this,
            &VeskServerConfigurationBaseWidget::_onConnectToOldServer1_2Toggled);
}

void VeskServerConfigurationBaseWidget::setup() {
    tcpPort_->setValue(TCP_DEFAULT_PORT_);
    kelvPort_->setValue(KELV_DEFAULT_PORT_);
    wssPort_->setValue(WSS_DEFAULT_PORT_);
    wsPort_->setValue(WS_DEFAULT_PORT_);
    if (!existing_) {
        tcpRadio_->setChecked(true);
        tcpPort_->setEnabled(true);
        encryptionCombo_->show();
        selectByData(encryptionCombo_, VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
        agentCheck_->setChecked(true);
        hostEdit_->setFocus(Qt::OtherFocusReason);
        return;
    }
    hostEdit_->setText(site_->host());
    userEdit_->setText(site_->username());
    selectByData(authCombo_, site_->authenticationMethod());
    passwordEdit_->setText(site_->password());

    QRadioButton* radio = tcpRadio_;
    QSpinBox* port = tcpPort_;
    if (site_->matchesProtocol(VeskEPServerConfiguration::PROTOCOL_KELV_)) {
        radio = kelvRadio_;
        port = kelvPort_;
    } else if (site_->matchesProtocol(VeskEPServerConfiguration::PROTOCOL_WSS_)) {
        radio = wssRadio_;
        port = wssPort_;
    } else if (site_->matchesProtocol(VeskEPServerConfiguration::PROTOCOL_WS_)) {
        radio = wsRadio_;
        port = wsPort_;
    }
    radio->setChecked(true);
    port->setValue(site_->portNumber());
    port->setEnabled(true);
    if (radio == wssRadio_) {
        tlsLabel_->show();
    } else {
        encryptionCombo_->show();
    }
    if (site_->matchesAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PUBKEY_)) {
        selectByData(keyCombo_, site_->keyId());
        agentCheck_->setChecked(site_->sshKeyAgent());
        // A stored key that is gone leaves the agent option off.
        _updateSshKeyAgentCheckBox();
    }
    selectByData(encryptionCombo_, site_->encryptionSpec());
}

bool VeskServerConfigurationBaseWidget::canSave() const {
    return !hostEdit_->text().isEmpty();
}

QString VeskServerConfigurationBaseWidget::currentKeyId() const {
    return keyCombo_->currentIndex() < 0 ? QString() : keyCombo_->currentData().toString();
}

bool VeskServerConfigurationBaseWidget::saveButtonOnPressed() {
    site_->setHost(hostEdit_->text());
    site_->setUsername(userEdit_->text());
    site_->setAuthenticationMethod(authCombo_->currentData().toString());
    if (site_->matchesAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PUBKEY_)) {
        site_->setKeyId(currentKeyId());
        site_->setSshKeyAgent(agentCheck_->isChecked());
    } else {
        site_->setPassword(passwordEdit_->text());
    }
    if (kelvRadio_->isChecked()) {
        site_->setProtocol(VeskEPServerConfiguration::PROTOCOL_KELV_);
        site_->setPortNumber(quint16(kelvPort_->value()));
    } else if (wssRadio_->isChecked()) {
        site_->setProtocol(VeskEPServerConfiguration::PROTOCOL_WSS_);
        site_->setPortNumber(quint16(wssPort_->value()));
    } else if (wsRadio_->isChecked()) {
        site_->setProtocol(VeskEPServerConfiguration::PROTOCOL_WS_);
        site_->setPortNumber(quint16(wsPort_->value()));
    } else {
        site_->setProtocol(VeskEPServerConfiguration::PROTOCOL_TCP_);
        site_->setPortNumber(quint16(tcpPort_->value()));
    }
    site_->setEncryptionSpec(encryptionCombo_->currentData().toString());
    return true;
}

void VeskServerConfigurationBaseWidget::restoreDefaultsButtonOnPressed() {
    tcpRadio_->setChecked(true);
    tcpPort_->setValue(TCP_DEFAULT_PORT_);
    tcpPort_->setEnabled(true);
    kelvPort_->setValue(KELV_DEFAULT_PORT_);
    wssPort_->setValue(WSS_DEFAULT_PORT_);
    wsPort_->setValue(WS_DEFAULT_PORT_);
    kelvPort_->setEnabled(false);
    wssPort_->setEnabled(false);
    wsPort_->setEnabled(false);
    selectByData(encryptionCombo_, VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
    emit tcpSelectionToggled(true);
}

void VeskServerConfigurationBaseWidget::_runPrivateKeyManagerButtonOnPressed() {
    const QString id = currentKeyId();
    VeskEPKeyStoreDialog::s_exec(this);
    _updatePrivateKeyComboBox(id);
}

void VeskServerConfigurationBaseWidget::_authenticationMethodComboBoxOnCurrentIndexChanged(int index) {
    if (index == 1) {
        secretLabel_->setText(tr("Private key"));
        keyCombo_->show();
        keyCombo_->setEnabled(keyCombo_->count() > 0);
        _updateSshKeyAgentCheckBox();
        keyManagerButton_->show();
        keyManagerButton_->setEnabled(true);
        passwordEdit_->hide();
        passwordEdit_->setEnabled(false);
    } else if (index == 0) {
        secretLabel_->setText(tr("Password"));
        passwordEdit_->show();
        passwordEdit_->setEnabled(true);
        keyCombo_->hide();
        keyCombo_->setEnabled(false);
        agentCheck_->hide();
        agentCheck_->setEnabled(false);
        keyManagerButton_->hide();
        keyManagerButton_->setEnabled(false);
    }
}

void VeskServerConfigurationBaseWidget::_privateKeyComboBoxOnCurrentIndexChanged(int) {
    _updateSshKeyAgentCheckBox();
}

void VeskServerConfigurationBaseWidget::_updatePrivateKeyComboBox(const QString& keyIdToSelect) {
    disconnect(keyCombo_, &QComboBox::currentIndexChanged, this,
               &VeskServerConfigurationBaseWidget::_privateKeyComboBoxOnCurrentIndexChanged);
    delete keys_;
    keys_ = new VeskEPRegisteredKeysListModel(this);
    keys_->load();
    keyCombo_->clear();
    keyCombo_->setToolTip(QString());
    keyCombo_->setPlaceholderText(QString());
    keyCombo_->addItem(VeskUtility::formatUseSshKeyAgent(), QString());
    for (const VeskEPKey* key : keys_->keys()) {
        if (key) keyCombo_->addItem(key->name(), key->id());
    }
    selectByData(keyCombo_, keyIdToSelect);
    keyCombo_->setEnabled(keyCombo_->count() > 0);
    connect(keyCombo_, &QComboBox::currentIndexChanged, this,
            &VeskServerConfigurationBaseWidget::_privateKeyComboBoxOnCurrentIndexChanged);
    _updateSshKeyAgentCheckBox();
}

void VeskServerConfigurationBaseWidget::_updateSshKeyAgentCheckBox() {
    // The check box belongs to public-key authentication only.
    if (authCombo_->currentIndex() != 1) {
        return;
    }
    const QString id = currentKeyId();
    agentCheck_->setToolTip(QString());
    // With no entry current the site's key is no longer stored: the option
    // is shown off with its reason, as for a key the agent cannot hold.
    if (id.isEmpty() && keyCombo_->currentIndex() >= 0) {
        agentCheck_->setEnabled(false);
        agentCheck_->hide();
        return;
    }
    const VeskEPKey* key = findKeyIn(keys_, id);
    agentCheck_->show();
    if (key && key->canUseSshKeyAgent()) {
        agentCheck_->setEnabled(true);
        agentCheck_->setChecked(existing_ ? site_->sshKeyAgent() : true);
    } else {
        agentCheck_->setEnabled(false);
        agentCheck_->setChecked(false);
        agentCheck_->setToolTip(VeskUtility::formatConditionAvailableSshKeyAgent());
    }
}

void VeskServerConfigurationBaseWidget::_tcpRadioButtonOnToggled(bool checked) {
    emit tcpSelectionToggled(checked);
}
void VeskServerConfigurationBaseWidget::_kelvRadioButtonOnToggled(bool checked) {
    emit kelvSelectionToggled(checked);
}
void VeskServerConfigurationBaseWidget::_wssRadioButtonOnToggled(bool checked) {
    emit wssSelectionToggled(checked);
}
void VeskServerConfigurationBaseWidget::_wsRadioButtonOnToggled(bool checked) {
    emit wsSelectionToggled(checked);
}
void VeskServerConfigurationBaseWidget::_hostEditOnChanged(const QString& text) {
    emit hostChanged(text);
}

void VeskServerConfigurationBaseWidget::_onTcpSelectionToggled(bool checked) {
    if (!checked) return;
    tcpPort_->setEnabled(true);
    kelvPort_->setEnabled(false);
    wssPort_->setEnabled(false);
    wsPort_->setEnabled(false);
}

void VeskServerConfigurationBaseWidget::_onKelvSelectionToggled(bool checked) {
    if (!checked) return;
    tcpPort_->setEnabled(false);
    kelvPort_->setEnabled(true);
    wssPort_->setEnabled(false);
    wsPort_->setEnabled(false);
}

void VeskServerConfigurationBaseWidget::_onWssSelectionToggled(bool checked) {
    if (!checked) {
        encryptionCombo_->setEnabled(true);
        encryptionCombo_->show();
        tlsLabel_->hide();
        return;
    }
    tcpPort_->setEnabled(false);
    kelvPort_->setEnabled(false);
    wssPort_->setEnabled(true);
    wsPort_->setEnabled(false);
    encryptionCombo_->setEnabled(false);
    encryptionCombo_->hide();
    selectByData(encryptionCombo_, VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
    tlsLabel_->show();
}

void VeskServerConfigurationBaseWidget::_onWsSelectionToggled(bool checked) {
    if (!checked) return;
    tcpPort_->setEnabled(false);
    kelvPort_->setEnabled(false);
    wssPort_->setEnabled(false);
    wsPort_->setEnabled(true);
}

void VeskServerConfigurationBaseWidget::_passwordEditEchoModeToggleOnTriggered(bool) {
    if (passwordEdit_->echoMode() == QLineEdit::Password) {
        eyeAction_->setIcon(QIcon(QStringLiteral(":icons/EyeInvisible.svg")));
        passwordEdit_->setEchoMode(QLineEdit::Normal);
    } else {
        eyeAction_->setIcon(QIcon(QStringLiteral(":icons/Eye.svg")));
        passwordEdit_->setEchoMode(QLineEdit::Password);
    }
}

void VeskServerConfigurationBaseWidget::_onConnectToOldServer1_2Toggled(bool checked) {
    wssRadio_->setEnabled(!checked);
    wsRadio_->setEnabled(!checked);
    wssPort_->setEnabled(!checked);
    wsPort_->setEnabled(!checked);
    if (checked && (wssRadio_->isChecked() || wsRadio_->isChecked())) {
        tcpRadio_->setChecked(true);
    }
}
