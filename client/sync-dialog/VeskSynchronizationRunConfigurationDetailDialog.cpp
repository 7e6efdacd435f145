/*
 * Turns one stored run configuration into a read-only dialog: the constructor reads the
 * configuration, lays it out as labels in titled groups and keeps no reference to it afterwards. A
 * label's enabled state doubles as the record of whether its setting is in use. Labels gathered in
 * _optionRows are hidden while disabled; disabled labels outside that list stay in view, greyed.
 * The check box handler reads the same state back to show or hide the gathered labels, then fixes
 * the dialog's height to match. optionLine works from the configuration alone and needs no dialog.
 */
#include "client/sync-dialog/VeskSynchronizationRunConfigurationDetailDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/shell/VeskUtility.h"
#include "client/sync/VeskSyncZsyncOptionParser.h"
#include "client/sync/VeskSynchronizationRunConfiguration.h"

namespace {

// A row of its own: the label, then a stretch.
QLabel* row(QVBoxLayout* layout, const QString& text, const QString& toolTip, bool enabled) {
    auto* line = new QHBoxLayout;
    // The label is made without a parent; addLayout below hands it to the widget that owns the
    // outer layout, which then deletes it.
    auto* label = new QLabel(text);
    label->setToolTip(toolTip);
    // This flag is more than looks: the constructor and the check box handler later read
    // isEnabled() to decide which rows to show.
    label->setEnabled(enabled);
    line->addWidget(label);
    line->addStretch();
    layout->addLayout(line);
    return label;
}

// "- " and the sentence; the tool tip is the sentence.
QLabel* sentence(QVBoxLayout* layout, const QString& text, bool enabled) {
    return row(layout, QStringLiteral("- ") + text, text, enabled);
}

// Returns the layout inside the new box, not the box, so that rows added to it land within the
// titled frame.
QVBoxLayout* group(QVBoxLayout* main, const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    main->addWidget(box);
    return layout;
}

// A negative size means no bound and leaves the text bare. 0 is a bound and is written out, so the
// test must stay >= 0 and not become > 0.
QString withSize(const QString& text, qint64 size) {
    return size >= 0 ? text + QLatin1Char(' ') + VeskUtility::formattedDataSize(size) : text;
}

}  // namespace

// The order of the two tables is the order of the line, whatever order the options were typed in:
// switches first, then options with a value. With executability on and a chmod of 644 the result
// is " --executability --chmod=644".
QString VeskSynchronizationRunConfigurationDetailDialog::optionLine(const VeskSynchronizationRunConfiguration& c) {
    using P = VeskSyncZsyncOptionParser;
    const std::pair<bool, const QString*> switches[] = {
        {c.zsyncOptionsLinks(), &P::ZSYNC_OPT_LINKS_},
        {c.zsyncOptionsSafeLinks(), &P::ZSYNC_OPT_SAFE_LINKS_},
        {c.zsyncOptionsCopyLinks(), &P::ZSYNC_OPT_COPY_LINKS_},
        {c.zsyncOptionsCopyDirlinks(), &P::ZSYNC_OPT_COPY_DIRLINKS_},
        {c.zsyncOptionsCopyUnsafeLinks(), &P::ZSYNC_OPT_COPY_UNSAFE_LINKS_},
        {c.zsyncOptionsPerms(), &P::ZSYNC_OPT_PERMS_},
        {c.zsyncOptionsExecutability(), &P::ZSYNC_OPT_EXEC_},
        {c.zsyncOptionsOwner(), &P::ZSYNC_OPT_OWNER_},
        {c.zsyncOptionsGroup(), &P::ZSYNC_OPT_GROUP_},
        {c.zsyncOptionsDevices(), &P::ZSYNC_OPT_DEV_},
        {c.zsyncOptionsSpecials(), &P::ZSYNC_OPT_SPEC_},
        {c.zsyncOptionsNumericIds(), &P::ZSYNC_OPT_NUMID_},
    };
    const std::pair<QString, const QString*> values[] = {
        {c.zsyncOptionsChmod(), &P::ZSYNC_OPT_CHMOD_},
        {c.zsyncOptionsUsermap(), &P::ZSYNC_OPT_USERMAP_},
        {c.zsyncOptionsGroupmap(), &P::ZSYNC_OPT_GROUPMAP_},
        {c.zsyncOptionsChown(), &P::ZSYNC_OPT_CHOWN_},
    };
    QString line;
    for (const auto& [on, name] : switches) {
        if (on) line += QLatin1Char(' ') + *name;
    }
    for (const auto& [value, name] : values) {
        // An empty value stands for an option that is not set, so no bare "name=" is ever written.
        if (!value.isEmpty()) line += QLatin1Char(' ') + *name + QLatin1Char('=') + value;
    }
    return line;
}

VeskSynchronizationRunConfigurationDetailDialog::VeskSynchronizationRunConfigurationDetailDialog(
    const VeskSynchronizationRunConfiguration& c, QWidget* parent, Qt::WindowFlags flags)
    : VeskDialog(parent, flags) {
    setMinimumWidth(400);
    auto* main = new QVBoxLayout(this);
    // The configuration knows only source and destination. This flag maps them to the Local and
    // Remote rows, and turns the arrow between them, so that Local stays on top in both
    // directions.
    const bool remoteSource = c.hasRemoteAsSource();

    QVBoxLayout* direction = group(main, tr("Transfer Direction"), this);
    auto folderRow = [&](const QString& label, const QString& folder) {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(label, this));
        auto* path = new QLabel(folder, this);
        path->setObjectName(QStringLiteral("folder"));
        line->addWidget(path);
        line->addStretch();
        direction->addLayout(line);
    };
    folderRow(tr("Local:"), remoteSource ? c.destinationDirectory() : c.sourceDirectory());
    row(direction, remoteSource ? QStringLiteral("<=") : QStringLiteral("=>"), QString(), true);
    folderRow(tr("Remote:"), remoteSource ? c.sourceDirectory() : c.destinationDirectory());

    QVBoxLayout* conditions = group(main, tr("Conditions"), this);
    // update() is asked before sizeOnly(), so a configuration with both set reads as "Copy newer
    // files". The chain below must test in the same order to give the matching second sentence.
    sentence(conditions,
             c.update()     ? tr("Copy newer files")
             : c.sizeOnly() ? tr("Copy files which are different in size")
                            : tr("Copy all files"),
             true);
    // The second sentence depends on the comparison, and ignoreTimes() is read in opposite senses:
    // for newer files it means identical files are included, for all files it means they are not
    // excluded. Neither row joins _optionRows, so when off it is still shown, greyed.
    if (c.update()) {
        sentence(conditions, tr("Include modification time and size identical"), c.ignoreTimes());
    } else if (c.sizeOnly()) {
        // Comparing by size has no second sentence; an empty row takes its place.
        row(conditions, QString(), QString(), false);
    } else {
        sentence(conditions, tr("Exclude modification time and size identical"), !c.ignoreTimes());
    }
    // From here on, a row appended to _optionRows is one that "Show unused options" can hide and
    // bring back. A new optional setting has to be appended too, or it stays visible when off.
    _optionRows << sentence(conditions, tr("Existing files only (ignoring new files)"), c.existingOnly());
    _optionRows << sentence(conditions,
                            tr("Ignore existing files (both checks make no updates, but deletion available)"),
                            c.ignoreExisting());
    _optionRows << sentence(conditions, tr("No transfer empty directories"), c.noEmptyDirs());
    _optionRows << sentence(conditions, withSize(tr("Maximum file size"), c.maxSize()), c.maxSize() >= 0);
    _optionRows << sentence(conditions, withSize(tr("Minimum file size"), c.minSize()), c.minSize() >= 0);

    QVBoxLayout* options = group(main, tr("Options"), this);
    _optionRows << sentence(options, tr("Resume partially transferred files"), c.partialResuming());
    // Detail of the row above, made only when resuming is on. It is kept out of _optionRows, so an
    // empty sub-directory shows as a greyed row instead of vanishing.
    if (c.partialResuming()) {
        row(options, QStringLiteral("- ") + tr("Keep partial files on sub-directory:") + c.partialDir(), QString(),
            !c.partialDir().isEmpty());
    }
    _optionRows << sentence(options, tr("Use checksum instead of checking modification time and size"),
                            c.useChecksum());
    _optionRows << sentence(options, tr("Delete files at destination which do not exist at source"),
                            c.hasDeleteFiles());
    _optionRows << sentence(options, tr("Preserve modification time"), c.preserveModificationTimestamp());
    _optionRows << sentence(options, tr("Omit preservation of modification time for directories"),
                            c.omitDirModificationTimesampPreservation());
    _optionRows << sentence(options, tr("Omit preservation of modification time for symbolic links"),
                            c.omitLinkModificationTimesampPreservation());
    _optionRows << sentence(options, tr("Make backups"), c.useBackup());
    // Both details follow the partial directory's pattern: absent without backups, greyed when
    // their text is empty.
    if (c.useBackup()) {
        sentence(options, tr("Backup to directory :") + c.backupDir(), !c.backupDir().isEmpty());
        sentence(options, tr("Suffix of backup file names :") + c.backupSuffix(), !c.backupSuffix().isEmpty());
    }

    QVBoxLayout* zsync = group(main, tr("zsync command line options"), this);
    const QString line = optionLine(c);
    if (line.isEmpty()) {
        row(zsync, tr("No options"), tr("No options"), true);
    } else {
        // optionLine starts with a blank, which is trimmed for the text but left in the tool tip.
        row(zsync, line.trimmed(), line, true)->setObjectName(QStringLiteral("options"));
    }

    QVBoxLayout* filters = group(main, tr("Filters"), this);
    QStringList rules;
    c.queryFilters(rules);
    for (int i = 0; i < rules.size(); ++i) {
        // A blank between the number and the rule: "Filter 1:- *.o" read
        // the rule's sign as part of the label.
        row(filters, tr("Filter %1:").arg(i + 1) + QLatin1Char(' ') + rules[i], rules[i], true);
    }
    if (rules.isEmpty()) {
        row(filters, tr("No filters"), tr("No filters"), true);
    } else {
        // Made only when there are filters, so _multiPlatformRow stays null without them. It is
        // not in _optionRows and therefore shows greyed when the setting is off.
        _multiPlatformRow = sentence(filters, tr("Use --zyr-exclude (-H) with multi-platform compatibility"),
                                     c.multiPlatformCompatibleZyrExclude());
    }

    auto* bottom = new QHBoxLayout;
    _showUnused = new QCheckBox(tr("Show unused options"), this);
    _showUnused->setObjectName(QStringLiteral("showUnused"));
    bottom->addWidget(_showUnused);
    bottom->addStretch();
    auto* ok = new QPushButton(tr("OK"), this);
    bottom->addWidget(ok);
    main->addLayout(bottom);
    main->addStretch();

    // Applies the unchecked state by hand, since the handler connected next runs only on a change.
    for (QLabel* label : _optionRows) label->setVisible(label->isEnabled());
    connect(_showUnused, &QCheckBox::toggled, this,
            &VeskSynchronizationRunConfigurationDetailDialog::_showUnusedCheckBoxOnChanged);
    connect(ok, &QPushButton::pressed, this, &VeskSynchronizationRunConfigurationDetailDialog::_okButtonOnPressed);
}

VeskSynchronizationRunConfigurationDetailDialog::~VeskSynchronizationRunConfigurationDetailDialog() = default;

void VeskSynchronizationRunConfigurationDetailDialog::s_exec(const VeskSynchronizationRunConfiguration& configuration,
                                                             QWidget* parent, Qt::WindowFlags flags) {
    // exec() blocks until the dialog is closed. The configuration has to live only as long as this
    // call, because the labels hold their own text.
    auto* dialog = new VeskSynchronizationRunConfigurationDetailDialog(configuration, parent, flags);
    dialog->setWindowTitle(tr("Synchronization of %1").arg(configuration.sourceDirectory()));
    dialog->exec();
    dialog->deleteLater();
}

void VeskSynchronizationRunConfigurationDetailDialog::_showUnusedCheckBoxOnChanged(bool checked) {
    qDebug("kob::cmdr::sync_rc_detail_dlg::show_unused_chkbox_on_changed checked %s win_height %d ...",
           checked ? "true" : "false", height());
    // The height must be taken before the loop below changes the rows. The first check stores the
    // compact height, and each later uncheck returns to exactly that value.
    if (checked && _compactHeight == 0) _compactHeight = height();
    if (!checked && _fullHeight == 0) _fullHeight = height();
    for (QLabel* label : _optionRows) label->setVisible(checked || label->isEnabled());
    if (checked) {
        // Measured once, with all rows in view; later checks reuse the stored height. By then the
        // height is fixed, so adjustSize() could no longer find it.
        if (_fullHeight == 0) {
            adjustSize();
            _fullHeight = height();
        }
        setFixedHeight(_fullHeight);
    } else {
        if (_compactHeight == 0) _compactHeight = height();
        setFixedHeight(_compactHeight);
    }
    qDebug("kob::cmdr::sync_rc_detail_dlg::show_unused_chkbox_on_changed done (win_height %d).", height());
}

void VeskSynchronizationRunConfigurationDetailDialog::_okButtonOnPressed() {
    accept();
}
