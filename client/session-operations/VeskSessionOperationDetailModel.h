#pragma once
// The per-source progress of one transfer: one row per source path with
// its progress, the size to transfer and the path. Rows are added as the
// engine accepts or starts a source, in that order, and are marked
// completed, skipped or failed as the engine reports them; they are never
// removed. GUI thread, but the byte counts of an item may be read while
// another thread paints.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>

class VeskSessionOperationSourceItem : public QObject {
    Q_OBJECT
public:
    static VeskSessionOperationSourceItem* createInstance(const QString& path, bool upstream, QObject* parent);

    bool upstream() const { return _upstream; }
    bool started() const { return _started; }
    bool completed() const { return _completed; }
    bool skipped() const { return _skipped; }
    bool failed() const { return _failed; }
    QString path() const { return _path; }
    int64_t transferredBytes() const { return _transferredBytes.load(); }
    int64_t transferBytes() const { return _transferBytes.load(); }

    // The file's size, and what the runs before counted for it. The engine
    // tells it when the file starts: until then sizeKnown() is false.
    void setTransferBytes(int64_t bytes, int64_t counted);
    bool sizeKnown() const { return _sizeKnown; }
    void updateTransferredBytes(int64_t n) { _transferredBytes += n; }
    void resetTransferredBytes() { _transferredBytes = 0; }

    void start();
    // Each refuses an item already in one of the other two final states.
    bool complete();
    bool skip();
    bool fail();
    // The engine's reason code for a failed source (0 when it gave none).
    uint16_t failureReason() const { return _failureReason; }
    void setFailureReason(uint16_t reason) { _failureReason = reason; }
    // A folder the engine passed over, failed, because its path was too
    // long to send: the bytes of that path beneath the folder its source
    // was chosen in (-1 for any other source), which its row names.
    int64_t pathTooLongBytes() const { return _pathTooLongBytes; }
    void setPathTooLongBytes(int64_t bytes) { _pathTooLongBytes = bytes; }
    // The engine's walk enters no folder whose specifier ("./" and its path
    // beneath the folder its source was chosen in) reaches its limit, and
    // reports it failed with 0x9006, a reason other failures give too: the
    // path's bytes when it is such a folder, -1 otherwise. And the longest
    // such path the walk enters.
    static int64_t pathTooLongBytesOf(const QString& beneathSourceFolder, uint16_t reason);
    static int64_t longestSentPath();
    // What the user reads of a failed source: the engine's cause, all its
    // lines or only the first, or for a folder passed over for its path's
    // length that length.
    static QString failureCauseOf(uint16_t reason, int64_t pathTooLongBytes, bool firstLineOnly);
    // The engine sent the source as it was listed though it grew while it
    // was sent: its row says so beside its end.
    bool grown() const { return _grown; }
    void setGrown() { _grown = true; }

    // The text of the progress cell, with its percentage from 0 to 100.
    QString progressDesc(int& percent) const;

private:
    VeskSessionOperationSourceItem(const QString& path, bool upstream, QObject* parent);

    const bool _upstream;
    const QString _path;
    bool _started = false, _completed = false, _skipped = false, _failed = false, _grown = false;
    bool _sizeKnown = false;
    uint16_t _failureReason = 0;
    int64_t _pathTooLongBytes = -1;
    std::atomic<int64_t> _transferredBytes{0}, _transferBytes{0};
};

class VeskSessionOperationDetailModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { COL_PROGRESS, COL_SIZE, COL_PATH };
    // The foreground of a skipped or failed row is a Qt::GlobalColor, which
    // the view's delegate turns into a brush.

    explicit VeskSessionOperationDetailModel(QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The row of the path, created when the path is new; with notify the
    // attached views are told of the new row at once.
    QModelIndex addSourceItem(const QString& path, bool upstream, bool notify);
    QModelIndex find(const QString& path) const;
    QModelIndex createIndexEx(int row, int column, VeskSessionOperationSourceItem* item) const;
    VeskSessionOperationSourceItem* itemAt(int row) const { return _items.value(row); }
    void resetModel();

    bool complete(const QModelIndex& index, VeskSessionOperationSourceItem*& item);
    bool skip(const QModelIndex& index, VeskSessionOperationSourceItem*& item);
    bool fail(const QModelIndex& index, VeskSessionOperationSourceItem*& item);

    int completedCount() const { return _completedCount; }
    int finishedCount() const { return _finishedCount; }

signals:
    void rowHeightUpdateRequested(const QModelIndex& index) const;

private:
    static void _saturatingIncrement(int& counter);

    QList<VeskSessionOperationSourceItem*> _items;
    QHash<QString, QModelIndex> _indexByPath;
    int _completedCount = 0;
    int _finishedCount = 0;
};
