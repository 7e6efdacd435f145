/*
 * Builds a small form whose fields depend on the type and leaves the pointers of the absent parts
 * null; the getters and the check later go by those pointers. An edit of either field runs one
 * slot, which judges the current texts and switches the OK button. The button and Enter both end
 * in accept(), and Enter heeds the button's state.
 */
#include "client/session/widgets/dialogs/VeskNewTargetFileDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/files/VeskFileListModel.h"
#include "client/session/widgets/dialogs/VeskDialogWindowFlags.h"
#include "client/session/widgets/VeskSessionThemeFilter.h"
#include "client/shell/widgets/VeskLineEdit.h"

VeskNewTargetFileDialog::VeskNewTargetFileDialog(const QString& prompt, const QString& initialName,
                                                 const QString& initialTarget, Type type, VeskFileListModel* model,
                                                 VeskSessionThemeFilter* themeFilter, QWidget* parent,
                                                 Qt::WindowFlags flags)
    : VeskDialog(parent, flags), _type(type), _model(model), _themeFilter(themeFilter) {
    setWindowFlags(VESK_SMALL_DIALOG_FLAGS);
    // The whole dialog takes the session's theme, not its prompt alone: a
    // white prompt on the light default window could not be read.
    if (_themeFilter) _themeFilter->perform(this);
    auto* main = new QVBoxLayout(this);

    _promptLabel = new QLabel(prompt, this);
    _promptLabel->setObjectName(QStringLiteral("promptLabel"));
    if (_themeFilter) _themeFilter->perform(_promptLabel);
    main->addWidget(_promptLabel);

    _valueEdit = new VeskLineEdit(initialName, this);
    _valueEdit->setObjectName(QStringLiteral("valueEdit"));
    if (_themeFilter) _themeFilter->perform(_valueEdit);
    main->addWidget(_valueEdit);
    // Connected only after the initial name is in the field: the slot uses the OK button, which is
    // not created until further down.
    connect(_valueEdit, &QLineEdit::textChanged, this, &VeskNewTargetFileDialog::_valueEditOnTextChanged);

    // A destination gets no notice label, and its absence is what tells the slot to skip the
    // lookup in the pane.
    if (_type != Destination) {
        _existsLabel = new QLabel(tr("A file of the name already exists."), this);
        _existsLabel->setObjectName(QStringLiteral("existsLabel"));
        _existsLabel->hide();
        main->addWidget(_existsLabel);
    }

    if (_type == FileLink || _type == DirectoryLink) {
        _targetCaption = new QLabel(tr("Link target (point to)"), this);
        main->addWidget(_targetCaption);
        _targetEdit = new VeskLineEdit(initialTarget, this);
        _targetEdit->setObjectName(QStringLiteral("targetEdit"));
        main->addWidget(_targetEdit);
        connect(_targetEdit, &QLineEdit::textChanged, this, &VeskNewTargetFileDialog::_valueEditOnTextChanged);
    }

    if (_type == FileLink) {
        auto* row = new QHBoxLayout();
        _hardLinkCheckBox = new QCheckBox(tr("Hard link"), this);
        _hardLinkCheckBox->setObjectName(QStringLiteral("hardLinkCheckBox"));
        if (_themeFilter) _themeFilter->perform(_hardLinkCheckBox);
        row->addWidget(_hardLinkCheckBox);
        row->addStretch();
        main->addLayout(row);
    }

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    _okButton = new QPushButton(tr("OK"), this);
    _okButton->setObjectName(QStringLiteral("okButton"));
    // Stays disabled until a field is edited, since the initial texts run no check; the proposed
    // texts cannot be confirmed as they stand.
    _okButton->setEnabled(false);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them besides the fields' own handling.
    _okButton->setAutoDefault(false);
    _cancelButton = new QPushButton(tr("Cancel"), this);
    _cancelButton->setObjectName(QStringLiteral("cancelButton"));
    _cancelButton->setAutoDefault(false);
    buttons->addWidget(_okButton);
    buttons->addWidget(_cancelButton);
    main->addLayout(buttons);
    main->addStretch();
    // Room for a path in either field, not only a short name.
    setMinimumWidth(fontMetrics().averageCharWidth() * 56);
    connect(_okButton, &QPushButton::pressed, this, &VeskNewTargetFileDialog::_okButtonOnPressed);
    connect(_cancelButton, &QPushButton::pressed, this, &VeskNewTargetFileDialog::_cancelButtonOnPressed);
    // Neither button is the default one; Enter in a field confirms what
    // OK would take, and nothing else.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(_valueEdit), static_cast<QLineEdit*>(_targetEdit)}) {
        // Types without a target leave the second entry null.
        if (edit != nullptr) {
            connect(edit, &QLineEdit::returnPressed, this, [this] {
                if (_okButton->isEnabled()) _okButtonOnPressed();
            });
        }
    }
}

QString VeskNewTargetFileDialog::value() const {
    return _valueEdit->text();
}

QString VeskNewTargetFileDialog::target() const {
    return _targetEdit ? _targetEdit->text() : QString();
}

bool VeskNewTargetFileDialog::hardLink() const {
    return _hardLinkCheckBox && _hardLinkCheckBox->isChecked();
}

void VeskNewTargetFileDialog::_valueEditOnEditingFinished() {}

void VeskNewTargetFileDialog::_valueEditOnTextChanged(const QString& text) {
    // Only a destination comes here, and it has a single field, so the text passed in is the name.
    if (!_existsLabel) {
        _okButton->setEnabled(!text.isEmpty());
        return;
    }
    // Read from the field, because the text passed in may be the target's: both fields are
    // connected to this slot.
    const QString name = _valueEdit->text();
    // A link needs both texts: the name "a" with an empty target is not complete.
    const bool complete = _targetEdit ? !name.isEmpty() && !_targetEdit->text().isEmpty() : !name.isEmpty();
    // Without a model no name counts as taken.
    const bool exists = _model && _model->find(name);
    _existsLabel->setVisible(exists);
    _okButton->setEnabled(complete && !exists);
}

void VeskNewTargetFileDialog::_okButtonOnPressed() {
    accept();
}

void VeskNewTargetFileDialog::_cancelButtonOnPressed() {
    reject();
}
