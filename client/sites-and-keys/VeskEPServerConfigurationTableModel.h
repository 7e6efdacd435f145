#pragma once
// The user's sites as a one-column table: the list of site records that the
// sites repository holds, with its loading, saving, import and export. Row n
// shows entry n; the list always holds the new-site record once loaded.
//
// The decoration of a row is the resource path of its icon (a text): the
// site view draws it, so that this model needs no more than Qt Core.
#include <QAbstractTableModel>
#include <QModelIndexList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "client/sites-and-keys/VeskRecordListMerge.h"

class VeskEPServerConfiguration;

class VeskEPServerConfigurationTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static const QString ICON_NEW_SITE_;
    static const QString ICON_SITE_SECURE_;
    static const QString ICON_SITE_;

    // What the user said about the settings of a site file that weaken the
    // connection (server certificates not checked, plain sessions).
    enum class WeakSettingsAnswer {
        TakeAsInFile,  // import the sites with those settings
        MakeSafe,      // import them with the certificate check and encryption on
        Cancel,        // import nothing
    };
    // Asked once per import, with one line per weak setting, only when the
    // file holds one.
    using WeakSettingsConfirmer = std::function<WeakSettingsAnswer(const QStringList& findings)>;

    enum class ImportResult { Imported, Failed, Canceled };

    explicit VeskEPServerConfigurationTableModel(QObject* parent = nullptr);
    ~VeskEPServerConfigurationTableModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void load();
    // Saves this window's changes since it loaded the list (added, edited
    // and deleted sites) onto the repository as it is now, under its lock,
    // and then shows the merged list (VeskRecordListMerge).
    bool save();
    void reload();

    // The record is not reparented.
    void addItem(const QModelIndex& parent, VeskEPServerConfiguration* site);
    void updateItem(const QModelIndex& index);
    // The new-site record is never removed.
    void deleteItems(const QModelIndex& parent, const QModelIndexList& indexes);
    void deleteItem(const QModelIndex& parent, const QModelIndex& index);
    void _deleteItem(const QModelIndex& index);

    VeskEPServerConfiguration* _find(const QString& id) const;
    VeskEPServerConfiguration* _findByName(const QString& name) const;

    // Adds the sites of a site file under unique names (and new ids where
    // theirs are taken) and saves the repository. A file with weak settings
    // is imported only as the confirmer answers; without a confirmer those
    // settings are made safe.
    ImportResult _import(const QString& path, const WeakSettingsConfirmer& confirm = WeakSettingsConfirmer());
    // Writes the chosen sites (or all of them) to a site file, never with a
    // password: the keyring keeps it.
    bool _export(const QModelIndexList& indexes, const QString& path) const;
    bool _export(const QString& path) const;
    QString _determinUniqueConfName(const QString& name) const;

    // A copy of every field and bookmark, the id included, without parent.
    static VeskEPServerConfiguration* copyWithBookmarks(const VeskEPServerConfiguration& site);
    // The record an index of this model stands for, or null.
    static VeskEPServerConfiguration* siteAt(const QModelIndex& index);
    // A record other than the new-site record.
    static bool isRealSite(const VeskEPServerConfiguration* site);

    // The settings of a site that weaken its connections, one line each.
    static QStringList weakSettings(const VeskEPServerConfiguration& site);

    const std::vector<VeskEPServerConfiguration*>& sites() const { return sites_; }

signals:
    void rowHeightUpdateRequested(const QModelIndex& index) const;

private:
    void loadSites();
    bool removeFirst(const VeskEPServerConfiguration* site);
    bool writeSites(const std::vector<VeskEPServerConfiguration*>& sites, const QString& path) const;

    std::vector<VeskEPServerConfiguration*> sites_;
    // The forms of the sites as the repository held them at the last load
    // or save.
    VeskRecordListMerge::Forms loaded_;
};
