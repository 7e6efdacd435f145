/*
 * Shows an entry's name, location, size and owners, and lets its mode bits be edited through check
 * boxes and an octal field that mirror each other. The permission text is read once into
 * _origModes; from then on _modifiedModes holds the edit. Whichever control the user changes
 * writes the other one with that one's signals disconnected, then refreshes the summary for
 * children and the OK button. Without a permission text there are no mode controls and OK stays
 * disabled. Accepting only closes the dialog; the new modes are left in its members.
 */
#include "client/session/widgets/dialogs/VeskRemoteFilePropertiesDialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>
#include <cstring>

#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"
#include "client/session/widgets/VeskSessionThemeFilter.h"
#include "client/session/widgets/dialogs/VeskDialogWindowFlags.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/widgets/VeskFrame.h"
#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

namespace {

// One mode box: its text, its bit, the position of the permission
// character that sets it and the letters that do.
struct ModeBoxSpec {
    const char* text;
    uint16_t bit;
    // Counted from 0 at the owner's read letter, so the text must come without a file type letter
    // in front: in "rwxr-x---" position 3 is the group's r.
    int character;
    // Execute and special boxes share a position, and the letter tells them apart: a small s or t
    // sets both, a capital S or T the special bit alone. So "rwsr-x--T" gives 04700 + 050 + 01000
    // = 05750.
    const char* letters;
};

// Rows owner, group and others; in each the read, write, execute and
// special boxes.
constexpr ModeBoxSpec kModeBoxes[3][4] = {
    {{"R", 0400, 0, "r"}, {"W", 0200, 1, "w"}, {"X", 0100, 2, "xs"}, {"Set UID", 04000, 2, "sS"}},
    {{"R", 040, 3, "r"}, {"W", 020, 4, "w"}, {"X", 010, 5, "xs"}, {"Set GID", 02000, 5, "sS"}},
    {{"R", 04, 6, "r"}, {"W", 02, 7, "w"}, {"X", 01, 8, "xt"}, {"Sticky bit", 01000, 8, "tT"}},
};

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QGridLayout* valueGrid() {
    auto* grid = new QGridLayout();
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 6);
    return grid;
}

// A character the permission text lacks counts as a dash: the permission is
// absent.
QChar permissionCharacter(const QString& permissions, int position) {
    // A text of only "rwx" gives a dash for positions 3 to 8, so the group and the others get no
    // bits.
    return position < permissions.size() ? permissions.at(position) : QLatin1Char('-');
}

}  // namespace

// The file is read only while the dialog is being built; the slots work with the members set up
// then, so the dialog does not hold on to the file.
VeskRemoteFilePropertiesDialog::VeskRemoteFilePropertiesDialog(const fs::KobZyrRemoteFile& file,
                                                               const QString& displayName, const QString& location,
                                                               const QIcon& icon, VeskSessionThemeFilter* themeFilter,
                                                               QWidget* parent, Qt::WindowFlags flags)
    : VeskRemoteFilePropertiesDialog(file.fileName(), file.isDirectory(), file.size(), file.owner(), file.group(),
                                     file.modes(), displayName, location, icon, themeFilter, parent, flags) {}

VeskRemoteFilePropertiesDialog::VeskRemoteFilePropertiesDialog(const QString& fileName, bool isDirectory, int64_t size,
                                                               const QString& owner, const QString& group,
                                                               const QString& permissions, const QString& displayName,
                                                               const QString& location, const QIcon& icon,
                                                               VeskSessionThemeFilter* themeFilter, QWidget* parent,
                                                               Qt::WindowFlags flags)
    : VeskDialog(parent, flags) {
    _setup(fileName, isDirectory, size, owner, group, permissions, displayName, location, icon);
    // The session's theme covers the white panel of the values as well.
    if (themeFilter) {
        themeFilter->perform(this);
        // The panel is looked up by the object name that _setup() gave it, so _setup() has to run
        // first.
        themeFilter->perform(findChild<VeskFrame*>(QStringLiteral("panel")));
    }
}

// The box is missing for a file and for a directory without a permission text; both count as not
// recursive.
bool VeskRemoteFilePropertiesDialog::recursive() const {
    return _isDirectory && _recursiveCheckBox && _recursiveCheckBox->isChecked();
}

// Pads to four digits and keeps the last four: 0644 gives "0644", 020 gives "0020", and 0100644,
// six digits long, gives "0644" as well.
QString VeskRemoteFilePropertiesDialog::_octalValueString(uint16_t value) {
    return QString::number(value, 8).rightJustified(4, QLatin1Char('0')).right(4);
}

void VeskRemoteFilePropertiesDialog::_setup(const QString& fileName, bool isDirectory, int64_t size,
                                            const QString& owner, const QString& group, const QString& permissions,
                                            const QString& displayName, const QString& location, const QIcon& icon) {
    _isDirectory = isDirectory;
    setWindowFlags(VESK_SMALL_DIALOG_FLAGS);
    setMaximumSize(720, 960);
    // An entry called "." goes by the display name, in the title and beside the icon.
    const QString shownName = fileName == QLatin1String(".") ? displayName : fileName;
    setWindowTitle(shownName + QLatin1Char(' ') + tr("Properties"));

    auto* main = new QVBoxLayout(this);
    auto* panel = new VeskFrame(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setPalette(QPalette(QColor(Qt::white)));
    panel->setAutoFillBackground(true);
    main->addWidget(panel);
    auto* inner = new QVBoxLayout(panel);

    auto* nameGrid = valueGrid();
    auto* iconLabel = new QLabel(panel);
    iconLabel->setObjectName(QStringLiteral("iconLabel"));
    iconLabel->setPixmap(icon.pixmap(32, 32, QIcon::Normal, QIcon::Off));
    nameGrid->addWidget(iconLabel, 0, 0);
    nameGrid->addWidget(new QLabel(shownName, panel), 0, 1);
    inner->addLayout(nameGrid);

    inner->addWidget(separator(panel));
    auto* whereGrid = valueGrid();
    whereGrid->addWidget(new QLabel(tr("Location:"), panel), 0, 0);
    whereGrid->addWidget(new QLabel(location, panel), 0, 1);
    whereGrid->addWidget(new QLabel(tr("Size:"), panel), 1, 0);
    const QString sizeText =
        isDirectory ? QStringLiteral("-")
                    : VeskPersistentUtility::locale().toString(static_cast<qlonglong>(size)) + QLatin1Char('B');
    auto* sizeLabel = new QLabel(sizeText, panel);
    sizeLabel->setObjectName(QStringLiteral("sizeLabel"));
    whereGrid->addWidget(sizeLabel, 1, 1);
    inner->addLayout(whereGrid);

    inner->addWidget(separator(panel));
    auto* ownerGrid = valueGrid();
    ownerGrid->addWidget(new QLabel(tr("Owner:"), panel), 0, 0);
    ownerGrid->addWidget(new QLabel(owner, panel), 0, 1);
    // An empty group name leaves out the whole row instead of showing a caption without a value.
    if (!group.isEmpty()) {
        auto* groupCaption = new QLabel(tr("Group:"), panel);
        groupCaption->setObjectName(QStringLiteral("groupCaption"));
        ownerGrid->addWidget(groupCaption, 1, 0);
        ownerGrid->addWidget(new QLabel(group, panel), 1, 1);
    }
    inner->addLayout(ownerGrid);

    // The OK and Cancel buttons do not exist yet. This works because _setupPerms() connects the
    // mode controls only after filling them, so no slot reaches _updateOkButton() in the meantime.
    _setupPerms(inner, permissions);
    inner->addStretch();

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    _okButton = new QPushButton(tr("OK"), this);
    _okButton->setObjectName(QStringLiteral("okButton"));
    // Only _updateOkButton() enables it, and until then Cancel is the default button, so Enter
    // closes the dialog without a change.
    _okButton->setEnabled(false);
    _cancelButton = new QPushButton(tr("Cancel"), this);
    _cancelButton->setObjectName(QStringLiteral("cancelButton"));
    _cancelButton->setDefault(true);
    buttons->addWidget(_okButton);
    buttons->addWidget(_cancelButton);
    main->addLayout(buttons);
    connect(_okButton, &QPushButton::pressed, this, &VeskRemoteFilePropertiesDialog::_okButtonOnPressed);
    connect(_cancelButton, &QPushButton::pressed, this, &VeskRemoteFilePropertiesDialog::_cancelButtonOnPressed);
}

void VeskRemoteFilePropertiesDialog::_setupPerms(QVBoxLayout* layout, const QString& permissions) {
    if (permissions.isEmpty()) {
        setMinimumSize(320, 320);
        return;
    }
    QWidget* panel = layout->parentWidget();
    layout->addWidget(separator(panel));
    auto* grid = new QGridLayout();
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 5);
    grid->addWidget(new QLabel(tr("Permissions:"), panel), 0, 0, 5, 1, Qt::AlignLeft | Qt::AlignTop);
    const QString rowCaptions[3] = {tr("Owner"), tr("Group"), tr("Others")};
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new QLabel(rowCaptions[row], panel), row, 1);
        auto* boxes = new QHBoxLayout();
        for (const ModeBoxSpec& spec : kModeBoxes[row]) {
            auto* box = new QCheckBox(QString::fromLatin1(spec.text), panel);
            box->setObjectName(QStringLiteral("mode_") + _octalValueString(spec.bit));
            const QChar c = permissionCharacter(permissions, spec.character);
            // strchr also finds the closing null of the letters, so a null character would count
            // as a match; toLatin1() makes one of characters outside Latin-1, hence the check for
            // ASCII first.
            const bool on = c.unicode() < 0x80 && c.unicode() != 0 && std::strchr(spec.letters, c.toLatin1());
            box->setChecked(on);
            // Gathers the bits of the boxes switched on, so "rw-r--r--" ends as 0400 + 0200 + 040
            // + 04 = 0644.
            if (on) _origModes |= spec.bit;
            boxes->addWidget(box);
            _modeBoxes.append({box, spec.bit});
        }
        boxes->addStretch();
        grid->addLayout(boxes, row, 2);
    }
    grid->addWidget(new QLabel(tr("Octal:"), panel), 3, 1);
    auto* octalRow = new QHBoxLayout();
    _octalEdit = new VeskLineEdit(panel);
    _octalEdit->setObjectName(QStringLiteral("octalEdit"));
    // Four octal digits cover all twelve boxes: 07777.
    _octalEdit->setMaxLength(4);
    _octalEdit->setMaximumWidth(VeskWidgetUtility::pixelsForCharacters(8, _octalEdit));
    _octalEdit->setText(_octalValueString(_origModes));
    octalRow->addWidget(_octalEdit);
    octalRow->addStretch();
    grid->addLayout(octalRow, 3, 2);
    if (_isDirectory) {
        auto* recursiveRow = new QHBoxLayout();
        _recursiveCheckBox = new QCheckBox(tr("Also apply to children"), panel);
        _recursiveCheckBox->setObjectName(QStringLiteral("recursiveCheckBox"));
        recursiveRow->addWidget(_recursiveCheckBox);
        recursiveRow->addStretch();
        grid->addLayout(recursiveRow, 4, 1, 1, 2);
        auto* changesRow = new QHBoxLayout();
        changesRow->addSpacing(VeskWidgetUtility::pixelsForCharacters(2, _recursiveCheckBox));
        _changesCaption = new QLabel(tr("Changes:"), panel);
        _changesCaption->setObjectName(QStringLiteral("changesCaption"));
        _changesCaption->setEnabled(false);
        _changesLabel = new QLabel(panel);
        _changesLabel->setObjectName(QStringLiteral("changesLabel"));
        changesRow->addWidget(_changesCaption);
        changesRow->addWidget(_changesLabel);
        changesRow->addStretch();
        grid->addLayout(changesRow, 5, 1, 1, 2);
        connect(_recursiveCheckBox, &QCheckBox::toggled, this,
                &VeskRemoteFilePropertiesDialog::_permsRecursiveCheckBoxOnToggled);
    }
    layout->addLayout(grid);
    // The edit starts out equal to the original, and the signals are connected last: filling the
    // boxes and the field above must not count as edits.
    _modifiedModes = _origModes;
    _connectPermsCheckBoxOnToggled(true);
    _connectPermsOctalEditOnTextChanged(true);
}

// Calls have to alternate between true and false: connecting twice would run the slot twice for
// each toggle, since Qt does not merge equal connections by default.
void VeskRemoteFilePropertiesDialog::_connectPermsCheckBoxOnToggled(bool connected) {
    for (const ModeBox& mode : _modeBoxes) {
        if (connected) {
            connect(mode.box, &QCheckBox::toggled, this, &VeskRemoteFilePropertiesDialog::_permsCheckBoxOnToggled);
        } else {
            disconnect(mode.box, &QCheckBox::toggled, this, &VeskRemoteFilePropertiesDialog::_permsCheckBoxOnToggled);
        }
    }
}

void VeskRemoteFilePropertiesDialog::_connectPermsOctalEditOnTextChanged(bool connected) {
    // There is no field when the permission text was empty.
    if (!_octalEdit) return;
    if (connected) {
        connect(_octalEdit, &QLineEdit::textChanged, this,
                &VeskRemoteFilePropertiesDialog::_permsOctalEditOnTextChanged);
    } else {
        disconnect(_octalEdit, &QLineEdit::textChanged, this,
                   &VeskRemoteFilePropertiesDialog::_permsOctalEditOnTextChanged);
    }
}

void VeskRemoteFilePropertiesDialog::_logChange(const char* step) const {
    qDebug("kob::cmdr::file_prop_dlg::%s done (modified %05o set %d[%05o] unset %d[%05o]).", step,
           unsigned(_modifiedModes), int(modesSet()), unsigned(modesSetNumber()), int(modesUnset()),
           unsigned(modesUnsetNumber()));
}

void VeskRemoteFilePropertiesDialog::_permsCheckBoxOnToggled(bool) {
    qDebug("kob::cmdr::file_prop_dlg::perms_check_toggled orig %05o ...", unsigned(_origModes));
    // Rebuilt from all boxes instead of the one toggled. With 0644 and the group's W box newly
    // checked the result is 0664, and the field shows "0664".
    uint16_t modes = 0;
    for (const ModeBox& mode : _modeBoxes) {
        if (mode.box->isChecked()) modes |= mode.bit;
    }
    _modifiedModes = modes;
    // With the signal connected, setText() would run the octal slot, which would set the boxes
    // again and repeat the updates below.
    _connectPermsOctalEditOnTextChanged(false);
    _octalEdit->setText(_octalValueString(_modifiedModes));
    _connectPermsOctalEditOnTextChanged(true);
    _updateRecursiveChanges();
    _updateOkButton();
    _logChange("perms_check_toggled");
}

void VeskRemoteFilePropertiesDialog::_permsOctalEditOnTextChanged(const QString& text) {
    qDebug().noquote() << "kob::cmdr::file_prop_dlg::perms_octal_edit_txt_changed " + text + " orig " +
                              QString::number(_origModes, 8);
    bool ok = false;
    const int value = text.toInt(&ok, 8);
    // An empty field or a digit such as 8 does not convert; the boxes and _modifiedModes then stay
    // as they were.
    if (!ok) {
        qDebug("kob::cmdr::file_prop_dlg::perms_octal_edit_txt_changed skipped [convert_failed].");
        return;
    }
    // Otherwise the first box that flips would run the box slot, which reads the boxes while some
    // of them are still old and overwrites the text being typed.
    _connectPermsCheckBoxOnToggled(false);
    for (const ModeBox& mode : _modeBoxes) mode.box->setChecked((value & mode.bit) != 0);
    _connectPermsCheckBoxOnToggled(true);
    // Typing 755 into an empty field passes through 07, 075 and 0755, and the boxes follow each
    // step; the field itself is not padded, so the typing is not disturbed.
    _modifiedModes = static_cast<uint16_t>(value & 0xffff);
    _updateRecursiveChanges();
    _updateOkButton();
    _logChange("permsoctal_edit_txt_changed");
}

void VeskRemoteFilePropertiesDialog::_permsRecursiveCheckBoxOnToggled(bool checked) {
    _updateRecursiveChanges();
    _changesLabel->setEnabled(checked);
    _changesCaption->setEnabled(checked);
}

void VeskRemoteFilePropertiesDialog::_updateRecursiveChanges() {
    if (!_isDirectory || !_changesLabel) return;
    if (_recursiveCheckBox->isChecked()) {
        // A set number of 020 and an unset number of 01 read "+0020 -0001".
        _changesLabel->setText(QLatin1Char('+') + _octalValueString(modesSetNumber()) + QStringLiteral(" -") +
                               _octalValueString(modesUnsetNumber()));
    } else {
        _changesLabel->setText(QStringLiteral("-"));
    }
}

void VeskRemoteFilePropertiesDialog::_updateOkButton() {
    const bool changed = modesSet() || modesUnset();
    _okButton->setEnabled(changed);
    // The default moves along with the change: Enter confirms once there is one and cancels as
    // long as there is none.
    _okButton->setDefault(changed);
    _cancelButton->setDefault(!changed);
}

void VeskRemoteFilePropertiesDialog::_okButtonOnPressed() {
    accept();
}

void VeskRemoteFilePropertiesDialog::_cancelButtonOnPressed() {
    reject();
}
