/*
 * Shows the sites in a table and turns mouse and key input into signals, leaving deleting and
 * selecting all to whoever is connected. A delegate draws icons that the model names by resource
 * path. Rows without a site, or with the empty one, may be clicked but are taken out of the
 * selection again. The selection handling works only once a model is set and
 * setupSelectionModelHandling has been called.
 */
#include "client/sites-and-keys/widgets/VeskEPServerConfigurationTableView.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/VeskEPServerConfigurationTableModel.h"
#include "client/sites-and-keys/widgets/VeskEPServerConfigurationsWidget.h"

namespace {

// The icon of a resource path, made once; a path that names no file gives
// the null icon.
QIcon iconAt(const QString& path) {
    // Missing paths are cached too, as null icons, so each path is looked up on disk once per run
    // and a file that appears later is not noticed. The cache has no lock and belongs to the GUI
    // thread.
    static QHash<QString, QIcon> icons;
    auto it = icons.find(path);
    if (it == icons.end()) it = icons.insert(path, QFile::exists(path) ? QIcon(path) : QIcon());
    return *it;
}

// Turns a decoration given as a resource path into its icon.
class IconPathDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant decoration = index.data(Qt::DecorationRole);
        // Other decorations, such as a real QIcon, were already handled by the base class and stay
        // as it set them.
        if (decoration.typeId() != QMetaType::QString) return;
        option->icon = iconAt(decoration.toString());
        if (!option->icon.isNull()) {
            option->features |= QStyleOptionViewItem::HasDecoration;
            // The icon is a square as high as the text line, so it follows the font: a height of
            // 16 gives 16 by 16.
            const int edge = option->fontMetrics.height();
            option->decorationSize = QSize(edge, edge);
        }
    }
};

const char* const kKeyTag = "kob::login::site_view::key_press_evt";

}  // namespace

VeskEPServerConfigurationTableView::VeskEPServerConfigurationTableView(QWidget* parent) : VeskTableView(parent) {
    // A view does not own its delegate; the parent given here is what deletes it.
    setItemDelegate(new IconPathDelegate(this));
}

QModelIndex VeskEPServerConfigurationTableView::selectedIndex() const {
    const QModelIndexList indexes = selectedIndexes();
    // Two or more selected indexes give an invalid index, just as none does, so callers act only
    // on a single choice.
    return indexes.size() == 1 ? indexes.first() : QModelIndex();
}

QModelIndexList VeskEPServerConfigurationTableView::selectedIndexesEx() const {
    return selectedIndexes();
}

QModelIndexList VeskEPServerConfigurationTableView::selectedIndexesEx(QModelIndex& emptyIndex) const {
    // Reset first, so an invalid emptyIndex after the call means no empty site is selected.
    // Otherwise it is the first one found, and the returned list still contains it: with three
    // selected and the second empty, emptyIndex is the second and the list has three.
    emptyIndex = QModelIndex();
    const QModelIndexList indexes = selectedIndexes();
    for (const QModelIndex& index : indexes) {
        const VeskEPServerConfiguration* site = VeskEPServerConfigurationTableModel::siteAt(index);
        if (site == nullptr || site->isEmpty()) {
            emptyIndex = index;
            break;
        }
    }
    return indexes;
}

void VeskEPServerConfigurationTableView::setupSelectionModelHandling(VeskEPServerConfigurationsWidget* widget) {
    // The selection model exists only after setModel, so an earlier call connects nothing, not
    // even the cancel request below. Setting another model brings a new selection model, which
    // this connection does not follow.
    if (selectionModel() == nullptr) {
        return;
    }
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, widget,
            &VeskEPServerConfigurationsWidget::_viewOnSelectionChanged);
    connect(this, &VeskEPServerConfigurationTableView::cancelSelectedRequested, this,
            &VeskEPServerConfigurationTableView::_onCancelSelectedRequested);
}

void VeskEPServerConfigurationTableView::onSelectionChanged(const QItemSelection& selected,
                                                            const QItemSelection& deselected) {
    _onSelectionChanged(selected, deselected);
}

void VeskEPServerConfigurationTableView::_onCancelSelectedRequested() {
    clearSelection();
}

void VeskEPServerConfigurationTableView::_onSelectionChanged(const QItemSelection& selected, const QItemSelection&) {
    if (selectionModel() == nullptr) {
        qDebug() << "kob::login::site_view::on_selection_changed skipped [selection_model_null].";
        return;
    }
    for (const QModelIndex& index : selected.indexes()) {
        const VeskEPServerConfiguration* site = VeskEPServerConfigurationTableModel::siteAt(index);
        qDebug().nospace() << "kob::login::site_view::on_selection_changed " << (site ? site->name() : QString())
                           << ".";
        if (site == nullptr || site->isEmpty()) {
            qDebug() << "kob::login::site_view::on_selection_changed empty found.";
            // Deselecting emits selectionChanged again, this time with the index among the
            // deselected ones, so nested handling finds nothing more to remove. The loop runs over
            // its own list of indexes and is not disturbed by the change.
            selectionModel()->select(index, QItemSelectionModel::Deselect);
        }
    }
}

void VeskEPServerConfigurationTableView::mouseReleaseEvent(QMouseEvent* event) {
    // The base class goes first so that the selection is settled when listeners hear of the press.
    // A release beside the rows still emits, with an invalid index.
    VeskTableView::mouseReleaseEvent(event);
    emit pressedByMouse(indexAt(event->position().toPoint()));
}

void VeskEPServerConfigurationTableView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    bool propagate = true;
    if (key == Qt::Key_Tab || key == Qt::Key_Up || key == Qt::Key_Down) {
        // The index is read before the base class moves the selection: with row 2 selected, Down
        // reports row 2 and the move to row 3 follows below.
        const QModelIndex index = selectedIndex();
        if (index.isValid()) emit pressedByKeyUpDown(index);
    } else if (key == Qt::Key_Return) {
        const QModelIndex index = selectedIndex();
        if (index.isValid()) emit pressedByKeyReturn(index);
    } else if (VeskWidgetUtility::testKeyShortcutDelete(key, modifiers)) {
        emit deleteRequested();
    } else if (VeskWidgetUtility::testKeyShortcutSelectAll(key, modifiers)) {
        emit allSelectionRequested();
        // The base class has its own select-all on this kind of shortcut; holding the event back
        // leaves the selection to the signal's receiver. Delete, by contrast, is signalled and
        // still passed on.
        propagate = false;
    } else if (VeskWidgetUtility::testKeyShortcutCancelSelected(key, modifiers)) {
        emit cancelSelectedRequested();
        propagate = false;
    }
    if (propagate) {
        VeskTableView::keyPressEvent(event);
        qDebug().nospace() << kKeyTag << " done.";
    } else {
        qDebug().nospace() << kKeyTag << " done [no_propagate_evt].";
    }
}

void VeskEPServerConfigurationTableView::updateGeometries() {
    // Only the first column is measured: a hint of 180 in a viewport of 200 hides the scroll bar,
    // 240 allows it.
    const bool fits = model() == nullptr || sizeHintForColumn(0) <= viewport()->width();
    const Qt::ScrollBarPolicy policy = fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    // Setting the policy can lay out the view again and lead back here, so it is set only when it
    // changes. It precedes the base call, which then works with the new policy.
    if (horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
    VeskTableView::updateGeometries();
}
