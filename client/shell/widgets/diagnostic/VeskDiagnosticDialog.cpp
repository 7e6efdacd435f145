#include "client/shell/widgets/diagnostic/VeskDiagnosticDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "client/shell/widgets/diagnostic/VeskDiagnostic.h"
#include "client/shell/widgets/VeskTableView.h"

namespace {

VeskDiagnosticDialog::StartedSource startedSource = nullptr;

}  // namespace

void VeskDiagnosticDialog::setApplicationStartedSource(StartedSource source) {
    startedSource = source;
}

void VeskDiagnosticDialog::s_exec(QWidget* parent) {
    auto* dialog = new VeskDiagnosticDialog(VeskDiagnostic::loadIgnoringConfiguration(nullptr), parent);
    dialog->setWindowTitle(tr("Application Diagnostic"));
    dialog->exec();
    dialog->deleteLater();
}

VeskDiagnosticDialog::VeskDiagnosticDialog(VeskDiagnostic* diagnostic, QWidget* parent)
    : VeskDialog(parent), _diagnostic(diagnostic) {
    _diagnostic->setParent(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(500, 300);

    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    _workingTime = new QLabel(this);
    _workingTime->setObjectName(QStringLiteral("workingTime"));
    top->addWidget(_workingTime);
    top->addStretch();
    main->addLayout(top);
    _onTimeout();

    _model = new VeskModuleStateModel(this);
    _model->load();
    _table = new VeskTableView(this);
    _table->setModel(_model);
    _table->verticalHeader()->hide();
    _table->resizeColumnToContents(0);
    _table->resizeColumnToContents(1);
    const QMargins layout = main->contentsMargins();
    const QMargins view = _table->contentsMargins();
    _table->setColumnWidth(2, width() - layout.left() - layout.right() - view.left() - view.right() -
                                  _table->columnWidth(0) - _table->columnWidth(1));
    _table->resizeRowsToContents();
    main->addWidget(_table);

    auto* bottom = new QHBoxLayout();
    bottom->addStretch();
    _okButton = new QPushButton(tr("OK"), this);
    bottom->addWidget(_okButton);
    main->addLayout(bottom);

    connect(_okButton, &QPushButton::pressed, this, &VeskDiagnosticDialog::_okButtonOnPressed);
    _timer = new QTimer(this);
    connect(_timer, &QTimer::timeout, this, &VeskDiagnosticDialog::_onTimeout);
    _timer->start(1000);
}

QString VeskDiagnosticDialog::workingTimeText(const QDateTime& started, const QDateTime& now) {
    const qint64 elapsed = started.isValid() ? started.msecsTo(now) : 0;
    // The milliseconds as a 32-bit count read as a time of day: from 24
    // hours on (or on a wrapped count) there is none, and the text is empty.
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(qint32(elapsed)));
    return time.toString(QStringLiteral("hh:mm"));
}

void VeskDiagnosticDialog::_okButtonOnPressed() {
    accept();
}

void VeskDiagnosticDialog::_onTimeout() {
    const QDateTime started = startedSource != nullptr ? startedSource() : QDateTime();
    _workingTime->setText(tr("Application working time: ") + workingTimeText(started, QDateTime::currentDateTime()));
}
