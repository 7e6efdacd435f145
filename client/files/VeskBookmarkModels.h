#pragma once
// The table models of the favorites and histories dialog, over one online
// bookmark they do not own; every index carries its entry (VeskFavorite or
// VeskHistory) as internal pointer, and every change resets the model.
#include <QAbstractTableModel>

class VeskOnlineBookmark;

class VeskFavoriteModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit VeskFavoriteModel(VeskOnlineBookmark* bookmark, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;

    // The parent index is not used; an invalid item index does nothing.
    void addItem(const QModelIndex& parent, const QString& path);
    void deleteItem(const QModelIndex& parent, const QModelIndex& item);
    void moveUpItem(const QModelIndex& parent, const QModelIndex& item);
    void moveDownItem(const QModelIndex& parent, const QModelIndex& item);

signals:
    void rowHeightUpdateRequested(const QModelIndex& index) const;

private:
    VeskOnlineBookmark* _bookmark;
};

class VeskHistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit VeskHistoryModel(VeskOnlineBookmark* bookmark, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;

    void deleteItem(const QModelIndex& parent, const QModelIndex& item);

signals:
    void rowHeightUpdateRequested(const QModelIndex& index) const;

private:
    VeskOnlineBookmark* _bookmark;
};
