#pragma once
// Asks for the name of an entry an action is about to create in a pane: a
// new folder, the copy of an entry, the destination of a move, or a link with
// the path it points to (and, for a link to a file, whether it is a hard
// link). A name listed in the pane is refused with a notice, except for a
// move's destination. The dialog creates nothing and sets no title: the
// caller titles it, runs it and reads value(), target() and hardLink() once
// it was accepted.
#include <QString>

#include "client/shell/widgets/VeskDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class VeskFileListModel;
class VeskLineEdit;
class VeskSessionThemeFilter;

class VeskNewTargetFileDialog : public VeskDialog {
    Q_OBJECT

public:
    enum Type { NewName = 0, FileLink = 1, DirectoryLink = 2, Destination = 3 };

    // The model is the pane's that will hold the new entry (not owned); the
    // theme filter may be null. The initial target is used by the link
    // types only.
    VeskNewTargetFileDialog(const QString& prompt, const QString& initialName, const QString& initialTarget, Type type,
                            VeskFileListModel* model, VeskSessionThemeFilter* themeFilter, QWidget* parent = nullptr,
                            Qt::WindowFlags flags = Qt::WindowFlags());

    // The name as typed, not trimmed.
    QString value() const;
    // Empty without a target field.
    QString target() const;
    // False without a "Hard link" box.
    bool hardLink() const;

private slots:
    void _valueEditOnEditingFinished();
    void _valueEditOnTextChanged(const QString& text);
    void _okButtonOnPressed();
    void _cancelButtonOnPressed();

private:
    Type _type;
    VeskFileListModel* _model;
    VeskSessionThemeFilter* _themeFilter;
    QLabel* _promptLabel = nullptr;
    VeskLineEdit* _valueEdit = nullptr;
    QLabel* _existsLabel = nullptr;
    QLabel* _targetCaption = nullptr;
    VeskLineEdit* _targetEdit = nullptr;
    QCheckBox* _hardLinkCheckBox = nullptr;
    QPushButton* _okButton = nullptr;
    QPushButton* _cancelButton = nullptr;
};
