#pragma once
// The site editor: four pages over one site record and the buttons Restore
// Defaults, Save and Cancel. The record changes only on Save; the editor
// stores nothing itself.
#include <QModelIndex>
#include <memory>

#include "client/shell/widgets/VeskDialog.h"

class QPushButton;
class QTabWidget;
class VeskEPServerConfiguration;
class VeskServerConfigurationBaseWidget;
class VeskServerConfigurationDirectoriesWidget;
class VeskServerConfigurationMiscellaneousWidget;
class VeskServerConfigurationProtocolOptionsWidget;

class VeskEPServerConfigurationDialog : public VeskDialog {
    Q_OBJECT

public:
    // An invalid index edits a new site; a valid one its record in place, or
    // a copy of it with a new id. A new or copied record is the dialog's
    // until a caller takes it.
    VeskEPServerConfigurationDialog(const QModelIndex& index, bool editInPlace, QWidget* parent,
                                    Qt::WindowFlags flags = Qt::WindowFlags());
    ~VeskEPServerConfigurationDialog() override;

    VeskEPServerConfiguration* toConfiguration() const { return site_; }
    // The record, which from now on belongs to the caller.
    VeskEPServerConfiguration* takeConfiguration();

    VeskServerConfigurationBaseWidget* baseWidget() const { return base_; }
    VeskServerConfigurationProtocolOptionsWidget* protocolOptionsWidget() const { return protocol_; }
    VeskServerConfigurationDirectoriesWidget* directoriesWidget() const { return directories_; }
    VeskServerConfigurationMiscellaneousWidget* miscellaneousWidget() const { return misc_; }
    QTabWidget* tabWidget() const { return tabs_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* restoreDefaultsButton() const { return restoreButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private slots:
    void _onHostChanged(const QString& text);
    void _onLocalInitialDirChanged(const QString& text);
    void _onRemoteInitialDirChanged(const QString& text);
    void _restoreDefaultsButtonOnPressed();
    void _saveButtonOnPressed();
    void _cancelButtonOnPressed();

private:
    void _updateSaveButtonToBeEnabled();

    VeskEPServerConfiguration* site_ = nullptr;
    std::unique_ptr<VeskEPServerConfiguration> owned_;
    bool existing_ = false;
    QTabWidget* tabs_ = nullptr;
    VeskServerConfigurationBaseWidget* base_ = nullptr;
    VeskServerConfigurationProtocolOptionsWidget* protocol_ = nullptr;
    VeskServerConfigurationDirectoriesWidget* directories_ = nullptr;
    VeskServerConfigurationMiscellaneousWidget* misc_ = nullptr;
    QPushButton* restoreButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
