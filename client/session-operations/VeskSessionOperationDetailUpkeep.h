#pragma once
// The upkeep of a transfer's detail model on the GUI thread: a row for
// each source the engine accepts, starts or ends, the current file's row
// and bytes, and the repaint of the rows that changed. While the detail
// is shown, the changed rows are repainted at most every 75 ms over the
// smallest range that covers them (the last row of a known total at
// once), and the current file is told at most every 75 ms.
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>

class VeskSessionOperationDetailModel;
class VeskSessionOperationSourceItem;

class VeskSessionOperationDetailUpkeep {
public:
    // model: the operation's (its child). upstream: the sources are local.
    // isLast: whether a known total's files have all finished, given how
    // many have. currentStarted: tells the current file.
    VeskSessionOperationDetailUpkeep(VeskSessionOperationDetailModel* model, bool upstream,
                                     std::function<bool(int finished)> isLast,
                                     std::function<void(const QString& path, qint64 size)> currentStarted);

    VeskSessionOperationDetailModel* model() const { return _model; }
    // Any thread: whether the detail is shown.
    bool showing() const { return _showing.load(); }
    void setShowing(bool on) { _showing = on; }

    void accepted(const QStringList& paths);
    // counted: what the runs before counted for the file, which its row
    // starts from.
    void started(const QString& path, qint64 size, qint64 counted);
    void transferred(int64_t size);
    void completed(const QString& path);
    void skipped(const QString& path);
    // pathTooLongBytes: as the source item keeps it.
    void failed(const QString& path, quint16 reason, int64_t pathTooLongBytes);
    // The file grew while it was sent: its row says so. False without a
    // row; else listedBytes is what the file was listed with.
    bool grown(const QString& path, int64_t& listedBytes);
    // Every row is repainted while the detail is shown.
    void allEmitDataChanged();

private:
    void _updateDetail(const QModelIndex& index, VeskSessionOperationSourceItem* item, bool force);
    void _updateDetailCurrent(const QString& path, qint64 size);
    using Finish = bool (VeskSessionOperationDetailModel::*)(const QModelIndex&, VeskSessionOperationSourceItem*&);
    void _finish(const QString& path, Finish finish, const char* tag);
    QModelIndex _row(const QString& path);

    VeskSessionOperationDetailModel* const _model;
    const bool _upstream;
    const std::function<bool(int)> _isLast;
    const std::function<void(const QString&, qint64)> _currentStarted;
    std::atomic<bool> _showing{false};
    VeskSessionOperationSourceItem* _currentItem = nullptr;
    QPersistentModelIndex _currentIndex;
    // The pending range of changed rows; invalid when none is pending.
    QPersistentModelIndex _changedFrom, _changedTo;
    int64_t _lastUpdateAtMs, _lastCurrentAtMs;
};
