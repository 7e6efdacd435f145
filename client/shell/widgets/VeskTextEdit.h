#pragma once
// A client text edit with the editing keys of VeskLineEdit, on the current
// line: Control-K cuts up to (not including) the line feed. In an edit that
// accepts rich text, Control-K without a selection and Control-Y do nothing.
#include <QTextEdit>

class VeskTextEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit VeskTextEdit(QWidget* parent = nullptr);
    explicit VeskTextEdit(const QString& text, QWidget* parent = nullptr);

signals:
    void ctrlKPressed();
    void ctrlHPressed();
    void ctrlYPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void _onCtrlKPressed();
    void _onCtrlHPressed();
    void _onCtrlYPressed();

private:
    void _connectEditingKeys();
};
