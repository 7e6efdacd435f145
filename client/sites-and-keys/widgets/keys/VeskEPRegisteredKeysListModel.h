#pragma once
// The stored keys as a three-column table (name, type, comment) in the
// key repository's order. Records read by load, and records added later, are
// children of the model.
#include <QAbstractTableModel>
#include <QList>

#include "client/sites-and-keys/VeskRecordListMerge.h"

class VeskEPKey;

class VeskEPRegisteredKeysListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit VeskEPRegisteredKeysListModel(QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Appends the key repository's records; its success flag.
    bool load();
    // Saves this window's changes since it loaded the keys (added, edited
    // and deleted ones) onto the key repository as it is now, under its
    // lock, and then shows the merged list (VeskRecordListMerge); its
    // success flag.
    bool save();

    // Appends the record (the model becomes its parent).
    void addItem(const QModelIndex& parent, VeskEPKey* key);
    void updateItem(const QModelIndex& index);
    // Removes the index's record and deletes it later.
    void deleteItem(const QModelIndex& parent, const QModelIndex& index);
    const QList<VeskEPKey*>& keys() const { return keys_; }

signals:
    void rowHeightUpdateRequested(const QModelIndex& index) const;

private:
    QList<VeskEPKey*> keys_;
    // The forms of the keys as the repository held them at the last load or
    // save.
    VeskRecordListMerge::Forms loaded_;
};
