#pragma once
// The properties of one file-system entry (name, icon, location, size, owner,
// group) and its mode bits: twelve boxes (read, write and execute of owner,
// group and others, set-user-id, set-group-id and sticky) coupled both ways
// with a four-digit octal field, and for a folder the choice to apply the
// change to everything below it. The dialog changes nothing itself: after it
// was accepted the caller applies modesSetNumber() and modesUnsetNumber(),
// recursively when recursive() is true.
#include <QIcon>
#include <QList>
#include <QString>
#include <cstdint>

#include "client/shell/widgets/VeskDialog.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class VeskLineEdit;
class VeskSessionThemeFilter;

namespace fs {
class KobZyrRemoteFile;
}

class VeskRemoteFilePropertiesDialog : public VeskDialog {
    Q_OBJECT

public:
    VeskRemoteFilePropertiesDialog(const fs::KobZyrRemoteFile& file, const QString& displayName,
                                   const QString& location, const QIcon& icon, VeskSessionThemeFilter* themeFilter,
                                   QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    // The permission text has nine characters in the listing convention
    // (owner, group, others; read, write, execute each); an empty one means
    // the permissions are unknown and nothing can be changed.
    VeskRemoteFilePropertiesDialog(const QString& fileName, bool isDirectory, int64_t size, const QString& owner,
                                   const QString& group, const QString& permissions, const QString& displayName,
                                   const QString& location, const QIcon& icon, VeskSessionThemeFilter* themeFilter,
                                   QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    bool modesSet() const { return modesSetNumber() != 0; }
    uint16_t modesSetNumber() const { return static_cast<uint16_t>(_modifiedModes & ~_origModes); }
    bool modesUnset() const { return modesUnsetNumber() != 0; }
    uint16_t modesUnsetNumber() const { return static_cast<uint16_t>(_origModes & ~_modifiedModes); }
    bool recursive() const;

    // The mode value in base 8, four digits (the last four of a longer one).
    static QString _octalValueString(uint16_t value);

private slots:
    void _permsCheckBoxOnToggled(bool checked);
    void _permsOctalEditOnTextChanged(const QString& text);
    void _permsRecursiveCheckBoxOnToggled(bool checked);
    void _okButtonOnPressed();
    void _cancelButtonOnPressed();

private:
    struct ModeBox {
        QCheckBox* box;
        uint16_t bit;
    };

    void _setup(const QString& fileName, bool isDirectory, int64_t size, const QString& owner, const QString& group,
                const QString& permissions, const QString& displayName, const QString& location, const QIcon& icon);
    void _setupPerms(QVBoxLayout* layout, const QString& permissions);
    void _connectPermsCheckBoxOnToggled(bool connected);
    void _connectPermsOctalEditOnTextChanged(bool connected);
    void _updateRecursiveChanges();
    void _updateOkButton();
    void _logChange(const char* step) const;

    bool _isDirectory = false;
    uint16_t _origModes = 0;
    uint16_t _modifiedModes = 0;
    QList<ModeBox> _modeBoxes;
    VeskLineEdit* _octalEdit = nullptr;
    QCheckBox* _recursiveCheckBox = nullptr;
    QLabel* _changesCaption = nullptr;
    QLabel* _changesLabel = nullptr;
    QPushButton* _okButton = nullptr;
    QPushButton* _cancelButton = nullptr;
};
