#pragma once
// The site editor's misc. page: label, note, multiple connections and the
// compatibility with old servers. Object names: label, note,
// multiConnDisable, multiConnCount, connectToOldServer.
#include "client/shell/widgets/VeskWidget.h"

class QCheckBox;
class QSpinBox;
class VeskLineEdit;
class VeskTextEdit;
class VeskEPServerConfiguration;
class VeskServerConfigurationBaseWidget;

class VeskServerConfigurationMiscellaneousWidget : public VeskWidget {
    Q_OBJECT

public:
    VeskServerConfigurationMiscellaneousWidget(VeskEPServerConfiguration* site, bool existing,
                                               VeskServerConfigurationBaseWidget* base, QWidget* parent);

    void setup();
    bool canSave() const { return true; }
    bool saveButtonOnPressed();
    void restoreDefaultsButtonOnPressed();

signals:
    void connectToOldServer1_2Toggled(bool checked);

private slots:
    void _onWssSelectionToggled(bool checked);
    void _onWsSelectionToggled(bool checked);
    void _multConnDisableCheckBoxOnToggled(bool checked);
    void _connectToOldServer1_2CheckBoxOnToggled(bool checked);

private:
    void onWebSocketSelectionToggled(bool checked);

    VeskEPServerConfiguration* site_;
    bool existing_;
    VeskLineEdit* labelEdit_;
    VeskTextEdit* noteEdit_;
    QCheckBox* multiConnDisableCheck_;
    QSpinBox* multiConnSpin_;
    QCheckBox* oldServerCheck_;
};
