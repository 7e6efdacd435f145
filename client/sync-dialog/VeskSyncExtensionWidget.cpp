/*
 * Implements the page for extra zsync options, filter rules and the multi-platform check box. The
 * option line is kept as plain text and parsed again by VeskSyncZsyncOptionParser whenever a
 * getter or canRun asks, so there is no second copy to keep in step. Edits in the text fields emit
 * a signal that makes the dialog ask canRun again. A stored run configuration is loaded by
 * clearing the page and then writing the configuration back as text.
 */
#include "client/sync-dialog/VeskSyncExtensionWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "client/shell/widgets/VeskLineEdit.h"
#include "client/sync/VeskSyncFilter.h"
#include "client/sync/VeskSyncZsyncOptionParser.h"
#include "client/sync/VeskSynchronizationRunConfiguration.h"
#include "client/sync-dialog/VeskSynchronizationBookmarkWidget.h"

using P = VeskSyncZsyncOptionParser;

namespace {

// A list of options, wrapped between the options only: a label's own word
// wrap broke a line after an option's "--" or inside "--copy-links", which
// read as two options. The text stays plain, so that an option copied from
// it is the option.
class OptionListLabel : public QLabel {
public:
    // The first wrap uses 400 pixels, the minimum width of the surrounding group box, because no
    // real width is known before the first resize.
    OptionListLabel(const QStringList& options, QWidget* parent) : QLabel(parent), _options(options) {
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        _reflow(400);
    }
    bool hasHeightForWidth() const override { return true; }
    // Counts the lines with the same _lines that produces the shown text, so the height the layout
    // reserves follows the actual wrapping.
    int heightForWidth(int width) const override {
        return static_cast<int>(_lines(width).size()) * fontMetrics().lineSpacing() + 2 * margin();
    }
    // The widest single option with its comma sets the minimum width, as an option is never split
    // and a narrower label would cut it off.
    QSize minimumSizeHint() const override {
        int widest = 0;
        for (const QString& option : _options) widest = std::max(widest, fontMetrics().horizontalAdvance(option + ','));
        return {widest, fontMetrics().lineSpacing()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        _reflow(contentsRect().width());
    }

private:
    // Fills each line greedily. Suppose every character is 10 pixels wide, the width is 170 and
    // the options are --links, --perms and --owner. The first two with their commas and a space
    // take 17 characters, exactly 170, and stay together; adding the third would make 250, so it
    // starts a second line.
    QStringList _lines(int width) const {
        QStringList lines;
        QString line;
        for (int i = 0; i < _options.size(); ++i) {
            const QString item = _options[i] + (i + 1 < _options.size() ? QStringLiteral(",") : QString());
            const QString longer = line.isEmpty() ? item : line + QLatin1Char(' ') + item;
            // The test for an empty line lets an option wider than the label stand on a line of
            // its own instead of pushing an empty line ahead of it.
            if (!line.isEmpty() && fontMetrics().horizontalAdvance(longer) > width) {
                lines << line;
                line = item;
            } else {
                line = longer;
            }
        }
        // The loop stores a line only when the next one begins, so the last is added here. With no
        // options the result is an empty list.
        if (!line.isEmpty()) lines << line;
        return lines;
    }
    void _reflow(int width) {
        const QString text = _lines(width).join(QLatin1Char('\n'));
        // Setting a text can make the layout resize the label, which leads back here through
        // resizeEvent. Skipping an unchanged text ends that cycle.
        if (text != this->text()) setText(text);
    }

    const QStringList _options;
};

}  // namespace

// Creates the fields but connects nothing; the page reacts to edits and to loaded configurations
// only after setup.
VeskSyncExtensionWidget::VeskSyncExtensionWidget(VeskSessionWidget* sessionWidget, QWidget* parent)
    : VeskWidget(parent), _sessionWidget(sessionWidget) {
    auto* layout = new QVBoxLayout(this);

    auto* optionsBox = new QGroupBox(tr("zsync command line options"), this);
    optionsBox->setMinimumWidth(400);
    auto* optionsLayout = new QVBoxLayout(optionsBox);
    _options = new VeskLineEdit(optionsBox);
    _options->setObjectName(QStringLiteral("zsyncOptions"));
    _options->setPlaceholderText(QStringLiteral("e.g. --links --copy-unsafe-links"));
    optionsLayout->addWidget(_options);
    optionsLayout->addWidget(new QLabel(tr("* This input supports the following options."), optionsBox));
    // The split removes the commas and spaces, and the label puts them back when it joins the
    // options into lines.
    auto* supported = new OptionListLabel(P::SUPPORTED_OPTIONS_TEXT_.split(QStringLiteral(", ")), optionsBox);
    supported->setObjectName(QStringLiteral("supportedOptions"));
    optionsLayout->addWidget(supported);
    layout->addWidget(optionsBox);

    auto* filtersBox = new QGroupBox(tr("Filters"), this);
    filtersBox->setMinimumWidth(400);
    auto* filtersLayout = new QGridLayout(filtersBox);
    filtersLayout->setAlignment(Qt::AlignLeft);
    const QString placeholders[] = {
        tr("e.g. - *.txt (excluding text files)"),
        tr("e.g. + *.jpg (including jpg files)"),
        tr("e.g. - * (excluding all files)"),
        tr("e.g. --zyr-exclude or -H (excluding files such as .zyr.out)"),
    };
    for (int i = 0; i < NUM_FILTERS_; ++i) {
        filtersLayout->addWidget(new QLabel(tr("Filter %1:").arg(i + 1), filtersBox), i, 0);
        auto* edit = new VeskLineEdit(filtersBox);
        edit->setObjectName(QStringLiteral("filter%1").arg(i + 1));
        // There are four placeholder texts, while the number of rows comes from NUM_FILTERS_. The
        // check keeps the index inside the array if there are more rows than texts.
        if (i < 4) edit->setPlaceholderText(placeholders[i]);
        filtersLayout->addWidget(edit, i, 1);
        _filters.append(edit);
    }
    filtersLayout->setColumnStretch(1, 1);
    _multiPlatform = new QCheckBox(tr("Use --zyr-exclude (-H) with multi-platform compatibility"), filtersBox);
    _multiPlatform->setObjectName(QStringLiteral("multiPlatform"));
    _multiPlatform->setToolTip(tr("Please use this option when you make transfers between Windows and Linux/macOS."));
    // Rows count from 0, so row NUM_FILTERS_ is the one just below the last filter. The box spans
    // the label column and the edit column.
    filtersLayout->addWidget(_multiPlatform, NUM_FILTERS_, 0, 1, 2);
    layout->addWidget(filtersBox);
    layout->addStretch();
}

VeskSyncExtensionWidget::~VeskSyncExtensionWidget() = default;

// To be called once, since a second call would connect every signal again and each edit would then
// be reported twice. A null histories page is accepted and just means that no stored configuration
// can be loaded.
void VeskSyncExtensionWidget::setup(VeskSynchronizationBookmarkWidget* bookmarkWidget) {
    if (bookmarkWidget != nullptr) {
        connect(bookmarkWidget, &VeskSynchronizationBookmarkWidget::loadRunConfigurationRequested, this,
                &VeskSyncExtensionWidget::_onLoadRunConfigurationRequested);
    }
    connect(_options, &QLineEdit::textChanged, this,
            &VeskSyncExtensionWidget::_zsyncCommandLineOptionsLineEditOnTextChanged);
    // Every filter field only asks the dialog to look at its buttons again.
    for (VeskLineEdit* edit : _filters) {
        connect(edit, &QLineEdit::textChanged, this, &VeskSyncExtensionWidget::updateRunButtonsRequested);
    }
    _resetRunConfiguration();
}

// The switches are looked up in the current text on each call, so the answer follows the typing
// without any change handler storing it.
bool VeskSyncExtensionWidget::zsyncOptionsLinks() const {
    return P::hasSwitch(_options->text(), P::ZSYNC_OPT_LINKS_);
}
bool VeskSyncExtensionWidget::zsyncOptionsSafeLinks() const {
    return P::hasSwitch(_options->text(), P::ZSYNC_OPT_SAFE_LINKS_);
}
bool VeskSyncExtensionWidget::zsyncOptionsCopyLinks() const {
    return P::hasSwitch(_options->text(), P::ZSYNC_OPT_COPY_LINKS_);
}
bool VeskSyncExtensionWidget::zsyncOptionsCopyDirlinks() const {
    return P::hasSwitch(_options->text(), P::ZSYNC_OPT_COPY_DIRLINKS_);
}
bool VeskSyncExtensionWidget::zsyncOptionsCopyUnsafeLinks() const {
    return P::hasSwitch(_options->text(), P::ZSYNC_OPT_COPY_UNSAFE_LINKS_);
}
bool VeskSyncExtensionWidget::zsyncOptionsPerms() const {
    return P::hasSwitch(_options->text(), P::ZSYNC_OPT_PERMS_);
}
bool VeskSyncExtensionWidget::zsyncOptionsExecutability() const {
    return P::hasSwitch(_options->text(), P::ZSYNC_OPT_EXEC_);
}
bool VeskSyncExtensionWidget::zsyncOptionsOwner() const {
    return P::hasSwitch(_options->text(), P::ZSYNC_OPT_OWNER_);
}
bool VeskSyncExtensionWidget::zsyncOptionsGroup() const {
    return P::hasSwitch(_options->text(), P::ZSYNC_OPT_GROUP_);
}
bool VeskSyncExtensionWidget::zsyncOptionsDevices() const {
    return P::hasSwitch(_options->text(), P::ZSYNC_OPT_DEV_);
}
bool VeskSyncExtensionWidget::zsyncOptionsSpecials() const {
    return P::hasSwitch(_options->text(), P::ZSYNC_OPT_SPEC_);
}
bool VeskSyncExtensionWidget::zsyncOptionsNumericIds() const {
    return P::hasSwitch(_options->text(), P::ZSYNC_OPT_NUMID_);
}
// Options that carry a value go through valueOf, which returns the text to use in place of a yes
// or no.
QString VeskSyncExtensionWidget::zsyncOptionsChmod() const {
    return P::valueOf(_options->text(), P::ZSYNC_OPT_CHMOD_);
}
QString VeskSyncExtensionWidget::zsyncOptionsUsermap() const {
    return P::valueOf(_options->text(), P::ZSYNC_OPT_USERMAP_);
}
QString VeskSyncExtensionWidget::zsyncOptionsGroupmap() const {
    return P::valueOf(_options->text(), P::ZSYNC_OPT_GROUPMAP_);
}
QString VeskSyncExtensionWidget::zsyncOptionsChown() const {
    return P::valueOf(_options->text(), P::ZSYNC_OPT_CHOWN_);
}
bool VeskSyncExtensionWidget::multiPlatformCompatibleZyrExclude() const {
    return _multiPlatform->isChecked();
}

// Empty fields are kept, so the position in the list equals the position of the field on the page.
QStringList VeskSyncExtensionWidget::_filterTexts() const {
    QStringList texts;
    for (const VeskLineEdit* edit : _filters) texts << edit->text();
    return texts;
}

// Two separate flags reach the parser: the state of the check box first, then the caller's
// multiPlatform. Swapping them would compile without complaint.
void VeskSyncExtensionWidget::queryFilters(std::list<std::string>& filters, bool multiPlatform) const {
    P::queryFilters(filters, _filterTexts(), _multiPlatform->isChecked(), multiPlatform);
}

// Stops at the first field that the filter check refuses; one bad rule is enough to block Run and
// Estimate.
bool VeskSyncExtensionWidget::_canRunOnFilters() const {
    for (const VeskLineEdit* edit : _filters) {
        if (!VeskSyncFilter::validate(edit->text())) return false;
    }
    return true;
}

bool VeskSyncExtensionWidget::_canRunOnZsyncCommandLineOptions() const {
    return P::canRun(_options->text());
}

bool VeskSyncExtensionWidget::canRun() const {
    const bool filters = _canRunOnFilters();
    const bool options = _canRunOnZsyncCommandLineOptions();
    return filters && options;
}

void VeskSyncExtensionWidget::_zsyncCommandLineOptionsLineEditOnTextChanged(const QString&) {
    emit updateRunButtonsRequested();
}

// The reset comes first because loading may fill fewer fields than the page has. If a
// configuration yields two filter texts, the remaining fields end up empty instead of keeping
// rules from the previous run.
void VeskSyncExtensionWidget::_onLoadRunConfigurationRequested(const VeskSynchronizationRunConfiguration& c) {
    _resetRunConfiguration();
    _loadRunConfiguration(c);
}

void VeskSyncExtensionWidget::_resetRunConfiguration() {
    _options->clear();
    for (VeskLineEdit* edit : _filters) edit->clear();
    // Ticked is the starting state of the page; a loaded configuration then overwrites it with its
    // own value.
    _multiPlatform->setChecked(true);
}

void VeskSyncExtensionWidget::_loadRunConfiguration(const VeskSynchronizationRunConfiguration& c) {
    _options->setText(P::lineOf(c));
    // NUM_FILTERS_ is passed along because the loop below indexes _filters with the size of the
    // result, so fieldsOf must not return more entries than there are fields.
    const QStringList fields = P::fieldsOf(c, NUM_FILTERS_);
    for (int i = 0; i < fields.size(); ++i) _filters[i]->setText(fields[i]);
    _multiPlatform->setChecked(c.multiPlatformCompatibleZyrExclude());
    // Emitted last, so that a listener reading the page finds the option line, the filters and the
    // check box all in their loaded state.
    emit runConfigurationLoaded();
}
