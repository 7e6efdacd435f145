/*
 * Backs the preset table with a flat two-column item model: column 0 shows each limit's text and
 * column 1 holds a delete button placed as an index widget. The registry is the list being edited,
 * and the row objects are queried from it afresh after each change. Loading, adding and removing
 * all end in the same reset, which swaps the row objects, tells the view, and then builds new
 * buttons. Editing needs a successful load first, since without a registry add, remove and save
 * log a skip and change nothing.
 */
#include "client/shell/widgets/preferences/VeskPreferencesSpeedLimitModel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDebug>
#include <QIcon>
#include <QToolButton>

#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskSpeedLimit.h"
#include "client/shell/VeskSpeedLimitRegistry.h"

VeskPreferencesSpeedLimitModel::VeskPreferencesSpeedLimitModel(QAbstractItemView* view, QObject* parent)
    : QAbstractItemModel(parent), _view(view) {}

VeskPreferencesSpeedLimitModel::~VeskPreferencesSpeedLimitModel() {
    _registry = nullptr;
    _view = nullptr;
    _presets.clear();
}

// The preset pointer travels in the index, so the button code can reach its preset through
// internalPointer. A valid parent gives no index because rows have no children.
QModelIndex VeskPreferencesSpeedLimitModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= _presets.size() || column < 0 || column >= 2) return QModelIndex();
    return createIndex(row, column, _presets.at(row));
}

QModelIndex VeskPreferencesSpeedLimitModel::parent(const QModelIndex&) const {
    return QModelIndex();
}

int VeskPreferencesSpeedLimitModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_presets.size());
}

int VeskPreferencesSpeedLimitModel::columnCount(const QModelIndex&) const {
    return 2;
}

QVariant VeskPreferencesSpeedLimitModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _presets.size()) return QVariant();
    if (role == Qt::DisplayRole && index.column() == 0) {
        // Asking for the text of column 0 also requests a height update for that row. The signal
        // is declared const so that this const method can emit it.
        emit rowHeightUpdateRequested(index);
        return _presets.at(index.row())->valueAsString();
    }
    if (role == Qt::TextAlignmentRole) {
        return index.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    return QVariant();
}

QVariant VeskPreferencesSpeedLimitModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole) {
        // Vertical sections count from 0 but are labelled from 1, so section 0 shows 1.
        if (orientation == Qt::Vertical) return section + 1;
        if (section == 0) return tr("Description");
        return QVariant();
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

void VeskPreferencesSpeedLimitModel::load(const VeskPreferences* preferences) {
    qDebug("kob::prefs::prefs_speed_limit_mdl::load ...");
    // The new registry is obtained before the old one is touched, so a failed load leaves the
    // current list and rows in place.
    VeskSpeedLimitRegistry* registry =
        preferences != nullptr ? preferences->createSpeedLimitRegistry(false, this) : nullptr;
    if (registry == nullptr) {
        qDebug("kob::prefs::prefs_speed_limit_mdl::load skipped [cannot_setup_reg].");
        return;
    }
    delete _registry;
    _registry = registry;
    _resetModel();
    qDebug("kob::prefs::prefs_speed_limit_mdl::load done.");
}

void VeskPreferencesSpeedLimitModel::save(VeskPreferences* preferences) const {
    qDebug("kob::prefs::prefs_speed_limit_mdl::save ...");
    if (_registry == nullptr || preferences == nullptr) {
        qDebug("kob::prefs::prefs_speed_limit_mdl::save skipped [no_reg].");
        return;
    }
    preferences->setSpeedLimitRegistry(_registry);
    qDebug("kob::prefs::prefs_speed_limit_mdl::save done.");
}

bool VeskPreferencesSpeedLimitModel::add(const QString& text) {
    qDebug() << "kob::prefs::prefs_speed_limit_mdl::add" << text << "...";
    // The rows are rebuilt only after the registry accepts the text, so a refusal keeps the
    // existing presets and their buttons.
    if (_registry == nullptr || !_registry->add(text)) {
        qDebug("kob::prefs::prefs_speed_limit_mdl::add skipped [no_reg_or_add_failed].");
        return false;
    }
    _resetModel();
    qDebug("kob::prefs::prefs_speed_limit_mdl::add done.");
    return true;
}

bool VeskPreferencesSpeedLimitModel::_remove(const QString& text) {
    qDebug() << "kob::prefs::prefs_speed_limit_mdl::remove" << text << "...";
    if (_registry == nullptr || !_registry->remove(text)) {
        qDebug("kob::prefs::prefs_speed_limit_mdl::remove skipped [no_reg_or_remove_failed].");
        return false;
    }
    _resetModel();
    qDebug("kob::prefs::prefs_speed_limit_mdl::remove done.");
    return true;
}

// Callers must make sure that _registry is set, because it is used here without a check.
void VeskPreferencesSpeedLimitModel::_resetModel() {
    qDebug("kob::prefs::prefs_speed_limit_mdl::reset_mdl ...");
    beginResetModel();
    // A delete button's action may still be on the stack that called us:
    // the old presets go from the event loop.
    for (VeskSpeedLimit* preset : _presets) preset->deleteLater();
    // Cleared at once, so the list holds no pointer to a preset that is waiting for deletion.
    _presets.clear();
    _registry->query(_presets, true, this);
    endResetModel();
    // This must follow endResetModel: ending the reset invalidates persistent indexes and makes
    // the view drop its index widgets, so buttons made earlier would be lost.
    _setupDeleteButtons();
    qDebug("kob::prefs::prefs_speed_limit_mdl::reset_mdl done.");
}

void VeskPreferencesSpeedLimitModel::_setupDeleteButtons() {
    qDebug("kob::prefs::prefs_speed_limit_mdl::setup_del_buttons ...");
    qDebug("kob::prefs::prefs_speed_limit_mdl::setup_del_buttons num=%d", rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex at = index(row, 1);
        QWidget* button = _createDeleteButton(at);
        // Each button starts disabled and is enabled only once its row proves deletable.
        button->setEnabled(false);
        if (_view) {
            _view->setIndexWidget(at, button);
            // The row grows to the button now, not at its first paint: a
            // row still one text line tall would leave the button hanging
            // over the rows below.
            emit rowHeightUpdateRequested(at);
        } else {
            // With the view gone nobody takes ownership of the button, so it is disposed of here.
            button->deleteLater();
            continue;
        }
        const auto* preset = static_cast<const VeskSpeedLimit*>(at.internalPointer());
        // An unlimited preset in row 0 keeps a disabled button. With unlimited in row 0 and 200M
        // in row 1, only the second button is enabled and connected.
        if (preset == nullptr || (row == 0 && preset->matches(VeskSpeedLimit::UNLIMITED))) continue;
        button->setEnabled(true);
        connect(static_cast<QToolButton*>(button), &QToolButton::triggered, this,
                &VeskPreferencesSpeedLimitModel::_deleteButtonOnTriggered);
    }
    qDebug("kob::prefs::prefs_speed_limit_mdl::setup_del_buttons done.");
}

QWidget* VeskPreferencesSpeedLimitModel::_createDeleteButton(const QModelIndex& index) {
    auto* button = new QToolButton();
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto* action = new QAction(QIcon(QStringLiteral(":icons/Delete.svg")), QString(), button);
    // A persistent index turns invalid when the model is reset, so a late trigger from an old
    // button is skipped instead of hitting whichever preset now has that row.
    action->setData(QVariant::fromValue(QPersistentModelIndex(index)));
    action->setToolTip(tr("Delete this limit."));
    button->setDefaultAction(action);
    return button;
}

void VeskPreferencesSpeedLimitModel::_deleteButtonOnTriggered(QAction* action) {
    qDebug("kob::prefs::prefs_speed_limit_mdl::del_buttons_on_triggered ...");
    const QModelIndex at =
        action != nullptr ? QModelIndex(action->data().value<QPersistentModelIndex>()) : QModelIndex();
    if (!at.isValid()) {
        qDebug("kob::prefs::prefs_speed_limit_mdl::del_buttons_on_triggered skipped [index_invalid].");
        return;
    }
    const auto* preset = static_cast<const VeskSpeedLimit*>(at.internalPointer());
    if (preset == nullptr) {
        qDebug("kob::prefs::prefs_speed_limit_mdl::del_buttons_on_triggered skipped [limit_null].");
        return;
    }
    // The same test as in _setupDeleteButtons, repeated so that the rule also holds at the moment
    // of deletion.
    if (at.row() == 0 && preset->matches(VeskSpeedLimit::UNLIMITED)) {
        qDebug("kob::prefs::prefs_speed_limit_mdl::del_buttons_on_triggered skipped [unlimited].");
        return;
    }
    // The text is copied first: the reset schedules the preset's deletion.
    const QString text = preset->valueAsString();
    // Removal goes by the preset's text, not by its row number.
    _remove(text);
    qDebug("kob::prefs::prefs_speed_limit_mdl::del_buttons_on_triggered done.");
}
