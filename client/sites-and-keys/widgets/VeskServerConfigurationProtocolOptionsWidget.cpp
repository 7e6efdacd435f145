#include "client/sites-and-keys/widgets/VeskServerConfigurationProtocolOptionsWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/VeskTextEdit.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/widgets/VeskServerConfigurationBaseWidget.h"

VeskServerConfigurationProtocolOptionsWidget::VeskServerConfigurationProtocolOptionsWidget(
    VeskEPServerConfiguration* site, bool existing, VeskServerConfigurationBaseWidget* base, QWidget* parent)
    : VeskWidget(parent), site_(site), existing_(existing), prefs_(VeskPersistentUtility::loadPreferences(nullptr)) {
    auto* page = new QVBoxLayout(this);

    auto* kelvGroup = new QGroupBox(tr("Kelv options"), this);
    auto* kelvLayout = new QVBoxLayout(kelvGroup);
    auto* congestionRow = new QHBoxLayout();
    congestionCombo_ = new QComboBox(kelvGroup);
    congestionCombo_->setObjectName(QStringLiteral("congestion"));
    congestionCombo_->addItem(tr("Fair"), VeskEPServerConfiguration::KELV_CC_FAIR_);
    congestionCombo_->addItem(tr("Fair fast"), VeskEPServerConfiguration::KELV_CC_FAIR_FAST_);
    congestionCombo_->addItem(tr("Aggressive"), VeskEPServerConfiguration::KELV_CC_AGGRESSIVE_);
    congestionCombo_->addItem(tr("Modest"), VeskEPServerConfiguration::KELV_CC_MODEST_);
    congestionCombo_->setEnabled(false);
    congestionRow->addWidget(new QLabel(tr("Congestion control"), kelvGroup));
    congestionRow->addWidget(congestionCombo_);
    congestionRow->addStretch();
    kelvLayout->addLayout(congestionRow);

    // The rows the preferences do not offer are made but never placed.
    mssAutoCheck_ = new QCheckBox(tr("MSS auto detection"), kelvGroup);
    mssAutoCheck_->setObjectName(QStringLiteral("mssAuto"));
    mssAutoCheck_->setChecked(true);
    mssAutoCheck_->setEnabled(false);
    mssSpin_ = new QSpinBox(kelvGroup);
    mssSpin_->setObjectName(QStringLiteral("mss"));
    mssSpin_->setRange(0, 65536);
    mssSpin_->setEnabled(false);
    auto* bytesLabel = new QLabel(tr("bytes"), kelvGroup);
    bytesLabel->setBuddy(mssSpin_);
    if (offersMss()) {
        auto* row = new QHBoxLayout();
        row->addWidget(mssAutoCheck_);
        row->addWidget(mssSpin_);
        row->addWidget(bytesLabel);
        row->addStretch();
        kelvLayout->addLayout(row);
    } else {
        mssAutoCheck_->hide();
        mssSpin_->hide();
        bytesLabel->hide();
    }
    sendBufferEdit_ = new VeskLineEdit(kelvGroup);
    sendBufferEdit_->setObjectName(QStringLiteral("sendBuffer"));
    recvBufferEdit_ = new VeskLineEdit(kelvGroup);
    recvBufferEdit_->setObjectName(QStringLiteral("recvBuffer"));
    const int bufferWidth = VeskWidgetUtility::pixelsForCharacters(8, this);
    sendBufferEdit_->setMaximumWidth(bufferWidth);
    recvBufferEdit_->setMaximumWidth(bufferWidth);
    auto* sendLabel = new QLabel(tr("Send buffer size"), kelvGroup);
    auto* recvLabel = new QLabel(tr("B / Recv buffer size"), kelvGroup);
    auto* bLabel = new QLabel(tr("B"), kelvGroup);
    if (offersBuffers()) {
        auto* row = new QHBoxLayout();
        row->addWidget(sendLabel);
        row->addWidget(sendBufferEdit_);
        row->addWidget(recvLabel);
        row->addWidget(recvBufferEdit_);
        row->addWidget(bLabel);
        row->addStretch();
        kelvLayout->addLayout(row);
    } else {
        for (QWidget* w : {static_cast<QWidget*>(sendLabel), static_cast<QWidget*>(sendBufferEdit_),
                           static_cast<QWidget*>(recvLabel), static_cast<QWidget*>(recvBufferEdit_),
                           static_cast<QWidget*>(bLabel)}) {
            w->hide();
        }
    }
    page->addWidget(kelvGroup);

    auto* wsGroup = new QGroupBox(tr("WebSocket options"), this);
    auto* wsLayout = new QVBoxLayout(wsGroup);
    ignoreCertificateCheck_ = new QCheckBox(tr("Ignore validation of server certificates"), wsGroup);
    ignoreCertificateCheck_->setObjectName(QStringLiteral("ignoreCertificate"));
    ignoreCertificateCheck_->setEnabled(false);
    wsLayout->addWidget(ignoreCertificateCheck_);
    auto* proxyGrid = new QGridLayout();
    enableProxyCheck_ = new QCheckBox(tr("Enable HTTP proxy"), wsGroup);
    enableProxyCheck_->setObjectName(QStringLiteral("enableProxy"));
    useProxyServerCheck_ = new QCheckBox(tr("Use a proxy server"), wsGroup);
    useProxyServerCheck_->setObjectName(QStringLiteral("useProxyServer"));
    useProxyServerCheck_->setEnabled(false);
    proxyAddressEdit_ = new VeskLineEdit(wsGroup);
    proxyAddressEdit_->setObjectName(QStringLiteral("proxyAddress"));
    proxyAddressEdit_->setEnabled(false);
    proxyPortSpin_ = new QSpinBox(wsGroup);
    proxyPortSpin_->setObjectName(QStringLiteral("proxyPort"));
    proxyPortSpin_->setRange(0, 65535);
    proxyPortSpin_->setSingleStep(1);
    proxyPortSpin_->setEnabled(false);
    auto* addressRow = new QHBoxLayout();
    addressRow->addWidget(new QLabel(tr("Address"), wsGroup));
    addressRow->addWidget(proxyAddressEdit_);
    addressRow->addWidget(new QLabel(tr("Port number"), wsGroup));
    addressRow->addWidget(proxyPortSpin_);
    addressRow->addStretch();
    auto* bypassLabel = new QLabel(tr("Use the proxy server except for the following destination addresses. "
                                      "Address entries should be separated by ';'."),
                                   wsGroup);
    bypassLabel->setWordWrap(true);
    bypassEdit_ = new VeskTextEdit(wsGroup);
    bypassEdit_->setObjectName(QStringLiteral("bypassList"));
    bypassEdit_->setAcceptRichText(false);
    bypassEdit_->setMaximumHeight(80);
    bypassEdit_->setEnabled(false);
    proxyGrid->addWidget(enableProxyCheck_, 0, 0, 1, 2);
    proxyGrid->addWidget(useProxyServerCheck_, 1, 1);
    proxyGrid->addLayout(addressRow, 2, 1);
    proxyGrid->addWidget(bypassLabel, 3, 1);
    proxyGrid->addWidget(bypassEdit_, 4, 1);
    proxyGrid->setColumnStretch(0, 1);
    proxyGrid->setColumnStretch(1, 24);
    wsLayout->addLayout(proxyGrid);
    page->addWidget(wsGroup);
    page->addStretch();

    using Self = VeskServerConfigurationProtocolOptionsWidget;
    connect(base, &VeskServerConfigurationBaseWidget::kelvSelectionToggled, this, &Self::_onKelvSelectionToggled);
    connect(base, &VeskServerConfigurationBaseWidget::wssSelectionToggled, this, &Self::_onWssSelectionToggled);
    connect(base, &VeskServerConfigurationBaseWidget::wsSelectionToggled, this, &Self::_onWsSelectionToggled);
    connect(mssAutoCheck_, &QCheckBox::clicked, this, &Self::_kelvMssAutoDetectCheckBoxOnClicked);
    connect(enableProxyCheck_, &QCheckBox::toggled, this, &Self::_wsProxyConfigEnableProxyCheckBoxOnToggled);
    connect(useProxyServerCheck_, &QCheckBox::toggled, this, &Self::_wsProxyConfigUseProxyServerCheckBoxOnToggled);
}

VeskServerConfigurationProtocolOptionsWidget::~VeskServerConfigurationProtocolOptionsWidget() = default;

bool VeskServerConfigurationProtocolOptionsWidget::offersMss() const {
    return prefs_ && prefs_->advancedKelvOptionsEnableMssConf();
}

bool VeskServerConfigurationProtocolOptionsWidget::offersBuffers() const {
    return prefs_ && prefs_->advancedKelvOptionsEnableBufferConf();
}

void VeskServerConfigurationProtocolOptionsWidget::setProxyServerFieldsEnabled(bool enabled) {
    proxyAddressEdit_->setEnabled(enabled);
    proxyPortSpin_->setEnabled(enabled);
    bypassEdit_->setEnabled(enabled);
}

void VeskServerConfigurationProtocolOptionsWidget::setup() {
    if (!existing_) {
        mssSpin_->setValue(DEFAULT_MSS_BYTES_);
        sendBufferEdit_->setText(site_->kelvSendBufferSize());
        recvBufferEdit_->setText(site_->kelvRecvBufferSize());
        enableProxyCheck_->setChecked(true);
        setProxyServerFieldsEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(mssAutoCheck_), static_cast<QWidget*>(congestionCombo_),
                           static_cast<QWidget*>(sendBufferEdit_), static_cast<QWidget*>(recvBufferEdit_),
                           static_cast<QWidget*>(ignoreCertificateCheck_), static_cast<QWidget*>(enableProxyCheck_),
                           static_cast<QWidget*>(useProxyServerCheck_)}) {
            w->setEnabled(false);
        }
        return;
    }
    mssAutoCheck_->setChecked(site_->kelvMssAutoDetection());
    mssSpin_->setValue(site_->kelvMssAutoDetection() ? DEFAULT_MSS_BYTES_ : site_->kelvMssBytes());
    congestionCombo_->setCurrentIndex(congestionCombo_->findData(site_->kelvCongestionControlMode()));
    sendBufferEdit_->setText(site_->kelvSendBufferSize());
    recvBufferEdit_->setText(site_->kelvRecvBufferSize());
    ignoreCertificateCheck_->setChecked(site_->wssIgnoreServerCertificate());
    enableProxyCheck_->setChecked(site_->wsEnableProxy());
    useProxyServerCheck_->setEnabled(site_->wsEnableProxy());
    useProxyServerCheck_->setChecked(site_->wsUseProxyServer());
    proxyAddressEdit_->setText(site_->wsProxyServerAddress());
    proxyPortSpin_->setValue(site_->wsProxyServerPortNumber());
    bypassEdit_->setPlainText(site_->wsProxyServerBypassList());
    setProxyServerFieldsEnabled(site_->wsUseProxyServer());
    const bool kelv = site_->matchesProtocol(VeskEPServerConfiguration::PROTOCOL_KELV_);
    mssAutoCheck_->setEnabled(kelv);
    congestionCombo_->setEnabled(kelv);
    sendBufferEdit_->setEnabled(kelv);
    recvBufferEdit_->setEnabled(kelv);
    const bool wss = site_->matchesProtocol(VeskEPServerConfiguration::PROTOCOL_WSS_);
    _updateOnWsSelectionChanged(wss || site_->matchesProtocol(VeskEPServerConfiguration::PROTOCOL_WS_), wss);
}

bool VeskServerConfigurationProtocolOptionsWidget::saveButtonOnPressed() {
    site_->setKelvCongestionControlMode(
        congestionCombo_->currentIndex() < 0 ? QString() : congestionCombo_->currentData().toString());
    if (offersMss()) {
        site_->setKelvMssAutoDetection(mssAutoCheck_->isChecked());
        if (!mssAutoCheck_->isChecked()) site_->setKelvMssBytes(mssSpin_->value());
    } else {
        site_->setKelvMssAutoDetection(true);
    }
    site_->setKelvSendBufferSize(offersBuffers() ? sendBufferEdit_->text()
                                                 : VeskEPServerConfiguration::DEFAULT_KELV_BUFFER_SIZE_);
    site_->setKelvRecvBufferSize(offersBuffers() ? recvBufferEdit_->text()
                                                 : VeskEPServerConfiguration::DEFAULT_KELV_BUFFER_SIZE_);
    site_->setWssIgnoreServerCertificate(ignoreCertificateCheck_->isChecked());
    site_->setWsEnableProxy(enableProxyCheck_->isChecked());
    site_->setWsUseProxyServer(useProxyServerCheck_->isChecked());
    site_->setWsProxyServerAddress(proxyAddressEdit_->text());
    site_->setWsProxyServerPortNumber(quint16(proxyPortSpin_->value()));
    site_->setWsProxyServerBypassList(bypassEdit_->toPlainText());
    return true;
}

void VeskServerConfigurationProtocolOptionsWidget::restoreDefaultsButtonOnPressed() {
    mssAutoCheck_->setChecked(true);
    mssSpin_->setValue(DEFAULT_MSS_BYTES_);
    ignoreCertificateCheck_->setChecked(false);
    enableProxyCheck_->setChecked(true);
    useProxyServerCheck_->setChecked(false);
}

void VeskServerConfigurationProtocolOptionsWidget::_onKelvSelectionToggled(bool checked) {
    mssAutoCheck_->setEnabled(checked);
    congestionCombo_->setEnabled(checked);
    sendBufferEdit_->setEnabled(checked);
    recvBufferEdit_->setEnabled(checked);
}

void VeskServerConfigurationProtocolOptionsWidget::_onWssSelectionToggled(bool checked) {
    _updateOnWsSelectionChanged(checked, true);
}

void VeskServerConfigurationProtocolOptionsWidget::_onWsSelectionToggled(bool checked) {
    _updateOnWsSelectionChanged(checked, false);
}

void VeskServerConfigurationProtocolOptionsWidget::_updateOnWsSelectionChanged(bool ws, bool wss) {
    ignoreCertificateCheck_->setEnabled(ws && wss);
    enableProxyCheck_->setEnabled(ws);
    if (ws) {
        useProxyServerCheck_->setEnabled(enableProxyCheck_->isChecked());
        setProxyServerFieldsEnabled(useProxyServerCheck_->isChecked());
    } else {
        useProxyServerCheck_->setEnabled(false);
        setProxyServerFieldsEnabled(false);
    }
}

void VeskServerConfigurationProtocolOptionsWidget::_kelvMssAutoDetectCheckBoxOnClicked(bool checked) {
    mssSpin_->setEnabled(!checked);
}

void VeskServerConfigurationProtocolOptionsWidget::_wsProxyConfigEnableProxyCheckBoxOnToggled(bool checked) {
    useProxyServerCheck_->setEnabled(checked);
    setProxyServerFieldsEnabled(checked && useProxyServerCheck_->isChecked());
}

void VeskServerConfigurationProtocolOptionsWidget::_wsProxyConfigUseProxyServerCheckBoxOnToggled(bool checked) {
    setProxyServerFieldsEnabled(checked);
}
