#pragma once
// The site list of the site manager: it turns mouse releases and a few keys
// into signals and keeps the new-site row out of every selection. It draws
// the icon whose resource path the site model gives as a row's decoration.
#include <QItemSelection>
#include <QModelIndex>
#include <QModelIndexList>

#include "client/shell/widgets/VeskTableView.h"

class VeskEPServerConfigurationsWidget;

class VeskEPServerConfigurationTableView : public VeskTableView {
    Q_OBJECT

public:
    explicit VeskEPServerConfigurationTableView(QWidget* parent = nullptr);

    // The selected index when exactly one is selected, else an invalid one.
    QModelIndex selectedIndex() const;
    QModelIndexList selectedIndexesEx() const;
    // Also gives the first selected index whose record is null or the
    // new-site record (invalid when there is none).
    QModelIndexList selectedIndexesEx(QModelIndex& emptyIndex) const;
    void setupSelectionModelHandling(VeskEPServerConfigurationsWidget* widget);

signals:
    void pressedByMouse(const QModelIndex& index);
    void pressedByKeyUpDown(const QModelIndex& index);
    void pressedByKeyReturn(const QModelIndex& index);
    void deleteRequested();
    void allSelectionRequested();
    void cancelSelectedRequested();

public slots:
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void _onCancelSelectedRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The one column is wider than the list: its scroll bar shows only
    // while an outline does not fit.
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
};
