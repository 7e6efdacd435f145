#include "client/session-operations/VeskSessionOperationDetailModel.h"

#include <QDebug>
#include <limits>

#include "client/shell/VeskClientLog.h"
#include "client/shell/VeskUtility.h"
#include "sefo/_std/ZyrpReasonCodes.h"
#include "sefo/_std/ZyrpWalkLimits.h"

// ---- Source item ----

VeskSessionOperationSourceItem::VeskSessionOperationSourceItem(const QString& path, bool upstream, QObject* parent)
    : QObject(parent), _upstream(upstream), _path(path) {}

VeskSessionOperationSourceItem* VeskSessionOperationSourceItem::createInstance(const QString& path, bool upstream,
                                                                               QObject* parent) {
    return new VeskSessionOperationSourceItem(path, upstream, parent);
}

void VeskSessionOperationSourceItem::setTransferBytes(int64_t bytes, int64_t counted) {
    _transferBytes = bytes;
    _transferredBytes = counted;
    _sizeKnown = true;
}

void VeskSessionOperationSourceItem::start() {
    if (!_started && !_completed && !_skipped && !_failed) _started = true;
}

bool VeskSessionOperationSourceItem::complete() {
    if (_skipped || _failed) return false;
    _completed = true;
    return true;
}

bool VeskSessionOperationSourceItem::skip() {
    if (_completed || _failed) return false;
    _skipped = true;
    return true;
}

bool VeskSessionOperationSourceItem::fail() {
    if (_completed || _skipped) return false;
    _failed = true;
    return true;
}

int64_t VeskSessionOperationSourceItem::longestSentPath() {
    using Limits = _zyr::proto::msg::ZyrpWalkLimits;
    return static_cast<int64_t>(Limits::MAX_DIRECTORY_SPECIFIER_LENGTH - Limits::SPECIFIER_PREFIX_LENGTH) - 1;
}

int64_t VeskSessionOperationSourceItem::pathTooLongBytesOf(const QString& beneathSourceFolder, uint16_t reason) {
    if (reason != _zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_ENTRY_ERROR || beneathSourceFolder.isEmpty())
        return -1;
    const int64_t bytes = beneathSourceFolder.toUtf8().size();
    return bytes > longestSentPath() ? bytes : -1;
}

QString VeskSessionOperationSourceItem::failureCauseOf(uint16_t reason, int64_t pathTooLongBytes, bool firstLineOnly) {
    if (pathTooLongBytes >= 0) return VeskUtility::formatTransferPathTooLong(pathTooLongBytes, longestSentPath());
    // The code's own sentence says only that the entry failed; an entry not
    // passed over for its length failed for its name, which one side could
    // not make or send.
    if (reason == _zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_ENTRY_ERROR)
        return VeskUtility::formatTransferFailureReason(reason, firstLineOnly) + QLatin1Char(' ') +
               VeskUtility::formatTransferNameNotMade();
    return VeskUtility::formatTransferFailureReason(reason, firstLineOnly);
}

QString VeskSessionOperationSourceItem::progressDesc(int& percent) const {
    qCDebug(kobLog, "kob::cmdr::sess_op_src_item::progress_desc ...");
    percent = 0;
    const int64_t total = _transferBytes.load();
    const int64_t done = _transferredBytes.load();
    if (_completed) {
        percent = 100;
        qCDebug(kobLog, "kob::cmdr::sess_op_src_item::progress_desc done [completed].");
        return tr("Completed");
    }
    if (_skipped) {
        qCDebug(kobLog, "kob::cmdr::sess_op_src_item::progress_desc done [skipped].");
        return tr("Skipped");
    }
    if (_failed) {
        qCDebug(kobLog, "kob::cmdr::sess_op_src_item::progress_desc done [failed].");
        return _pathTooLongBytes >= 0 ? tr("Passed over") : tr("Failed");
    }
    if (total < 1) {
        // A symbolic link or an empty file: nothing to count.
        qCDebug(kobLog, "kob::cmdr::sess_op_src_item::progress_desc done [symlink_or_zero_file].");
        return _started ? tr("In process ...") : tr("Waiting ...");
    }
    if (!_started && done < 1) {
        qCDebug(kobLog, "kob::cmdr::sess_op_src_item::progress_desc done [waiting].");
        return tr("Waiting ...");
    }
    percent = done >= total ? 100 : static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * 100);
    percent = std::min(std::max(percent, 0), 100);
    qCDebug(kobLog, "kob::cmdr::sess_op_src_item::progress_desc %d%% (%lld/%lld).", percent,
            static_cast<long long>(done), static_cast<long long>(total));
    const QString text = percent < 100 ? QString::number(percent) + QLatin1Char('%') : tr("Completed");
    qCDebug(kobLog).noquote() << "kob::cmdr::sess_op_src_item::progress_desc done " + text + ".";
    return text;
}

// ---- Model ----

VeskSessionOperationDetailModel::VeskSessionOperationDetailModel(QObject* parent) : QAbstractTableModel(parent) {}

QModelIndex VeskSessionOperationDetailModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) return QModelIndex();
    VeskSessionOperationSourceItem* item = _items.value(row);
    return item != nullptr ? createIndex(row, column, item) : QModelIndex();
}

QModelIndex VeskSessionOperationDetailModel::parent(const QModelIndex&) const {
    return QModelIndex();
}

int VeskSessionOperationDetailModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_items.size());
}

int VeskSessionOperationDetailModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

namespace {

// What the engine said of a failed source, all lines or only the first, or
// its warning of a source that grew while it was sent.
QString causeTextOf(const VeskSessionOperationSourceItem* item, bool firstLineOnly) {
    if (item->failed()) {
        return VeskSessionOperationSourceItem::failureCauseOf(item->failureReason(), item->pathTooLongBytes(),
                                                              firstLineOnly);
    }
    return item->grown() ? VeskUtility::formatTransferGrown(item->transferBytes()) : QString();
}

QVariant detailAlignmentOf(int column) {
    if (column == VeskSessionOperationDetailModel::COL_PROGRESS) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter));
    }
    return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
}

}  // namespace

QVariant VeskSessionOperationDetailModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _items.size()) return QVariant();
    const VeskSessionOperationSourceItem* item = _items.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == COL_SIZE) {
                emit rowHeightUpdateRequested(index);
                // The engine accepts a folder's files by name and tells each
                // one's size as it starts: a file still waiting read
                // "0 bytes" (a 4 GiB file as an empty one). Its size stays
                // blank until it is told.
                return item->sizeKnown() ? VeskUtility::formattedDataSize(item->transferBytes()) : QString();
            }
            if (index.column() == COL_PATH) {
                const QString cause = causeTextOf(item, true);
                return cause.isEmpty() ? item->path() : item->path() + QStringLiteral("  (") + cause + QLatin1Char(')');
            }
            return QVariant();
        case Qt::ToolTipRole: {
            const QString cause = causeTextOf(item, false);
            // The view cuts a path longer than its column in the middle: the
            // path's tool tip has it whole, in lines a screen can show (a
            // folder of a deep tree may be thousands of characters long), and
            // the cause below it.
            if (index.column() == COL_PATH) {
                const QString path = VeskUtility::pathInLines(item->path(), 100);
                return cause.isEmpty() ? path : path + QLatin1Char('\n') + cause;
            }
            return cause.isEmpty() ? QVariant() : QVariant(cause);
        }
        case Qt::TextAlignmentRole:
            return detailAlignmentOf(index.column());
        case Qt::ForegroundRole:
            if (item->skipped()) return QVariant::fromValue(Qt::gray);
            if (item->failed()) return QVariant::fromValue(Qt::red);
            return QVariant();
        default:
            return QVariant();
    }
}

QVariant VeskSessionOperationDetailModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section < 0 || section > 2) return QVariant();
    if (role == Qt::TextAlignmentRole) return detailAlignmentOf(section);
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QVariant();
    static const char* const names[] = {QT_TR_NOOP("Progress"), QT_TR_NOOP("Size"), QT_TR_NOOP("Path")};
    return tr(names[section]);
}

QModelIndex VeskSessionOperationDetailModel::addSourceItem(const QString& path, bool upstream, bool notify) {
    qCDebug(kobLog).noquote() << "kob::cmdr::sess_op_detail_mdl::add_src_item (" << path << (notify ? "true" : "false")
                              << " ...";
    const auto found = _indexByPath.constFind(path);
    if (found != _indexByPath.constEnd()) {
        qCDebug(kobLog, "kob::cmdr::sess_op_detail_mdl::add_src_item skipped [found].");
        return found.value();
    }
    const int row = static_cast<int>(_items.size());
    if (notify) beginInsertRows(QModelIndex(), row, row);
    _items.append(VeskSessionOperationSourceItem::createInstance(path, upstream, this));
    const QModelIndex added = index(row, 0);
    _indexByPath.insert(path, added);
    if (notify) endInsertRows();
    qCDebug(kobLog, "kob::cmdr::sess_op_detail_mdl::add_src_item done.");
    return added;
}

QModelIndex VeskSessionOperationDetailModel::find(const QString& path) const {
    qCDebug(kobLog).noquote() << "kob::cmdr::sess_op_detail_mdl::find_src_item (" << path << " ...";
    const auto found = _indexByPath.constFind(path);
    if (found == _indexByPath.constEnd()) {
        qCDebug(kobLog, "kob::cmdr::sess_op_detail_mdl::find_src_item skipped [not_found].");
        return QModelIndex();
    }
    qCDebug(kobLog, "kob::cmdr::sess_op_detail_mdl::find_src_item done.");
    return found.value();
}

QModelIndex VeskSessionOperationDetailModel::createIndexEx(int row, int column,
                                                           VeskSessionOperationSourceItem* item) const {
    return createIndex(row, column, item);
}

void VeskSessionOperationDetailModel::resetModel() {
    beginResetModel();
    endResetModel();
}

void VeskSessionOperationDetailModel::_saturatingIncrement(int& counter) {
    if (counter < std::numeric_limits<int>::max()) ++counter;
}

bool VeskSessionOperationDetailModel::complete(const QModelIndex& index, VeskSessionOperationSourceItem*& item) {
    if (!index.isValid()) return false;
    item = static_cast<VeskSessionOperationSourceItem*>(index.internalPointer());
    if (item == nullptr || !item->complete()) return false;
    _saturatingIncrement(_completedCount);
    qInfo("kob::cmdr::sess_op_detail_mdl::complete %d", _completedCount);
    _saturatingIncrement(_finishedCount);
    return true;
}

bool VeskSessionOperationDetailModel::skip(const QModelIndex& index, VeskSessionOperationSourceItem*& item) {
    if (!index.isValid()) return false;
    item = static_cast<VeskSessionOperationSourceItem*>(index.internalPointer());
    if (item == nullptr || !item->skip()) return false;
    _saturatingIncrement(_finishedCount);
    return true;
}

bool VeskSessionOperationDetailModel::fail(const QModelIndex& index, VeskSessionOperationSourceItem*& item) {
    if (!index.isValid()) return false;
    item = static_cast<VeskSessionOperationSourceItem*>(index.internalPointer());
    if (item == nullptr || !item->fail()) return false;
    _saturatingIncrement(_finishedCount);
    return true;
}
