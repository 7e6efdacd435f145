#pragma once
// One stored run configuration, read-only, as short sentences grouped like
// the synchronisation dialog's pages. Settings in use are shown; "Show
// unused options" brings the others back greyed out.
#include <QList>

#include "client/shell/widgets/VeskDialog.h"

class QCheckBox;
class QLabel;
class VeskSynchronizationRunConfiguration;

class VeskSynchronizationRunConfigurationDetailDialog : public VeskDialog {
    Q_OBJECT
public:
    VeskSynchronizationRunConfigurationDetailDialog(const VeskSynchronizationRunConfiguration& configuration,
                                                    QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VeskSynchronizationRunConfigurationDetailDialog() override;

    // Shows the dialog modally; it is deleted through the event loop.
    static void s_exec(const VeskSynchronizationRunConfiguration& configuration, QWidget* parent,
                       Qt::WindowFlags flags = Qt::WindowFlags());

    // The zsync options as a command line, each with a leading blank;
    // empty without any.
    static QString optionLine(const VeskSynchronizationRunConfiguration& configuration);

private slots:
    void _showUnusedCheckBoxOnChanged(bool checked);
    void _okButtonOnPressed();

private:
    QList<QLabel*> _optionRows;
    QLabel* _multiPlatformRow = nullptr;
    QCheckBox* _showUnused = nullptr;
    int _compactHeight = 0;
    int _fullHeight = 0;
};
