#pragma once

#include <QAbstractTableModel>

class VeskSynchronizationRunConfiguration;
class VeskSynchronizationRunConfigurationOnlineBookmark;

// The flat tables of a site's run favorites and run histories over its
// online bookmark (not owned; none gives an empty table). An index points
// at its entry.
class VeskSynchronizationRunConfigurationTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

    // Removes the entry the second index points at; the first is not used.
    void deleteItem(const QModelIndex& index, const QModelIndex& entry);

signals:
    // Each time the description column's text is asked for.
    void rowHeightUpdateRequested(const QModelIndex& index);

protected:
    VeskSynchronizationRunConfigurationTableModel(VeskSynchronizationRunConfigurationOnlineBookmark* bookmark,
                                                  QObject* parent);
    virtual int entries() const = 0;
    virtual VeskSynchronizationRunConfiguration* entry(int row) const = 0;
    virtual void remove(const VeskSynchronizationRunConfiguration& configuration) = 0;
    bool inside(const QModelIndex& index) const;
    // The header every table shares apart from its horizontal titles.
    QVariant header(int section, Qt::Orientation orientation, int role, const QStringList& titles) const;
    // The description, asked for as display text.
    QVariant description(const QModelIndex& index) const;

    VeskSynchronizationRunConfigurationOnlineBookmark* bookmark_;
};

class VeskSynchronizationRunConfigurationFavoriteModel : public VeskSynchronizationRunConfigurationTableModel {
    Q_OBJECT

public:
    VeskSynchronizationRunConfigurationFavoriteModel(VeskSynchronizationRunConfigurationOnlineBookmark* bookmark,
                                                     QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Adds the run as a favorite; the index is not used and the caller
    // checks the favorites limit.
    void addItem(const QModelIndex& index, const VeskSynchronizationRunConfiguration& configuration);

protected:
    int entries() const override;
    VeskSynchronizationRunConfiguration* entry(int row) const override;
    void remove(const VeskSynchronizationRunConfiguration& configuration) override;
};

class VeskSynchronizationRunConfigurationHistoryModel : public VeskSynchronizationRunConfigurationTableModel {
    Q_OBJECT

public:
    VeskSynchronizationRunConfigurationHistoryModel(VeskSynchronizationRunConfigurationOnlineBookmark* bookmark,
                                                    QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    int entries() const override;
    VeskSynchronizationRunConfiguration* entry(int row) const override;
    void remove(const VeskSynchronizationRunConfiguration& configuration) override;
};
