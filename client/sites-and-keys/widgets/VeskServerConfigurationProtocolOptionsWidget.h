#pragma once
// The site editor's protocol options page: the Kelv transport's congestion
// control, MSS and buffer sizes (the last two only when the preferences
// offer them) and the WebSocket transports' certificate and proxy options.
// Object names: congestion, mssAuto, mss, sendBuffer, recvBuffer,
// ignoreCertificate, enableProxy, useProxyServer, proxyAddress, proxyPort,
// bypassList.
#include <memory>

#include "client/shell/widgets/VeskWidget.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class VeskLineEdit;
class VeskTextEdit;
class VeskEPServerConfiguration;
class VeskPreferences;
class VeskServerConfigurationBaseWidget;

class VeskServerConfigurationProtocolOptionsWidget : public VeskWidget {
    Q_OBJECT

public:
    static constexpr int DEFAULT_MSS_BYTES_ = 8956;

    VeskServerConfigurationProtocolOptionsWidget(VeskEPServerConfiguration* site, bool existing,
                                                 VeskServerConfigurationBaseWidget* base, QWidget* parent);
    ~VeskServerConfigurationProtocolOptionsWidget() override;

    void setup();
    bool canSave() const { return true; }
    bool saveButtonOnPressed();
    void restoreDefaultsButtonOnPressed();

private slots:
    void _onKelvSelectionToggled(bool checked);
    void _onWssSelectionToggled(bool checked);
    void _onWsSelectionToggled(bool checked);
    void _kelvMssAutoDetectCheckBoxOnClicked(bool checked = false);
    void _wsProxyConfigEnableProxyCheckBoxOnToggled(bool checked);
    void _wsProxyConfigUseProxyServerCheckBoxOnToggled(bool checked);

private:
    void _updateOnWsSelectionChanged(bool ws, bool wss);
    void setProxyServerFieldsEnabled(bool enabled);
    bool offersMss() const;
    bool offersBuffers() const;

    VeskEPServerConfiguration* site_;
    bool existing_;
    std::unique_ptr<VeskPreferences> prefs_;
    QComboBox* congestionCombo_;
    QCheckBox* mssAutoCheck_;
    QSpinBox* mssSpin_;
    VeskLineEdit* sendBufferEdit_;
    VeskLineEdit* recvBufferEdit_;
    QCheckBox* ignoreCertificateCheck_;
    QCheckBox* enableProxyCheck_;
    QCheckBox* useProxyServerCheck_;
    VeskLineEdit* proxyAddressEdit_;
    QSpinBox* proxyPortSpin_;
    VeskTextEdit* bypassEdit_;
};
