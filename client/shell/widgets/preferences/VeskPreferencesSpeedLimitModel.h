#pragma once
// The rows of the "Limits displayed:" table of the Transfer Control page:
// one speed-limit preset per row, with a delete button beside it in column
// 1. All editing is done on a private copy of the record's preset list; the
// record changes only through save.
#include <QAbstractItemModel>
#include <QList>
#include <QPointer>

class QAbstractItemView;
class QAction;
class QWidget;
class VeskPreferences;
class VeskSpeedLimit;
class VeskSpeedLimitRegistry;

class VeskPreferencesSpeedLimitModel : public QAbstractItemModel {
    Q_OBJECT

public:
    VeskPreferencesSpeedLimitModel(QAbstractItemView* view, QObject* parent);
    ~VeskPreferencesSpeedLimitModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Takes a copy of the record's presets (the defaults when none are
    // stored).
    void load(const VeskPreferences* preferences);
    // Hands the edited list to the record.
    void save(VeskPreferences* preferences) const;
    // False, with the table unchanged, when the text is no speed limit.
    bool add(const QString& text);

    bool _remove(const QString& text);
    void _resetModel();
    void _setupDeleteButtons();
    static QWidget* _createDeleteButton(const QModelIndex& index);

signals:
    void rowHeightUpdateRequested(const QModelIndex& index) const;

private slots:
    void _deleteButtonOnTriggered(QAction* action);

private:
    QList<VeskSpeedLimit*> _presets;
    VeskSpeedLimitRegistry* _registry = nullptr;
    QPointer<QAbstractItemView> _view;
};
