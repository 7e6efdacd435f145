#pragma once
// The "Application Diagnostic" window: the diagnostic's modules in a table
// and how long the application has been running.
#include <QDateTime>

#include "client/shell/widgets/VeskDialog.h"

class QLabel;
class QPushButton;
class QTimer;
class VeskDiagnostic;
class VeskModuleStateModel;
class VeskTableView;

class VeskDiagnosticDialog : public VeskDialog {
    Q_OBJECT

public:
    // Tells the dialogs when the application started; the program sets it
    // once. Without it the working time reads 00:00.
    using StartedSource = QDateTime (*)();
    static void setApplicationStartedSource(StartedSource source);

    // Runs the diagnostic and shows the dialog modally.
    static void s_exec(QWidget* parent);

    // Adopts the diagnostic as a child.
    VeskDiagnosticDialog(VeskDiagnostic* diagnostic, QWidget* parent = nullptr);

    // "hh:mm" of the time from the start to now; empty from 24 hours on.
    static QString workingTimeText(const QDateTime& started, const QDateTime& now);

private slots:
    void _okButtonOnPressed();
    void _onTimeout();

private:
    VeskDiagnostic* _diagnostic;
    QLabel* _workingTime = nullptr;
    VeskModuleStateModel* _model = nullptr;
    VeskTableView* _table = nullptr;
    QPushButton* _okButton = nullptr;
    QTimer* _timer = nullptr;
};
