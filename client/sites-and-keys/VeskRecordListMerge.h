#pragma once
// The save of a list window (the sites, the keys): under the repository's
// lock it reads the file afresh and applies onto it only what this window
// changed since it read the list, so that a record another window or client
// added, edited or deleted meanwhile is kept as that one left it.
//
// A record is known by its id (ignoring case) and compared by a digest of
// its saved form. Against the forms read last, the window's list has added
// the records of new ids, edited those whose form differs and deleted those
// whose id it no longer holds. The merged list is the file's in the file's
// order, without the deleted records, with the window's edited records in
// place of the file's and its added ones at the end. Where both sides
// edited the same record, the last save wins for it: the window's edit
// replaces the other's, and an edit of a record the other side deleted
// brings it back. A record the window did not change shows as the file
// holds it now (the window's own object while their forms agree).
#include <QByteArray>
#include <QObject>
#include <QString>
#include <vector>

class VeskRecordListMerge {
public:
    struct Form {
        QString id;
        QByteArray digest;
    };
    using Forms = std::vector<Form>;
    // One record of the merged list: the window's own record own, or else
    // the file's record disk; both are set where the window's record takes
    // the place of the file's. Returned marks the window's edit of a record
    // the file no longer holds.
    struct Row {
        int own = -1;
        int disk = -1;
        bool returned = false;
    };
    template <typename Record>
    struct Saved {
        bool saved = false;
        std::vector<Record*> merged;
        std::vector<Row> rows;
    };

    // The digest of a record's saved form (and of what the form leaves out
    // but a save writes elsewhere, as a site's password).
    static QByteArray digest(const QByteArray& form);
    static std::vector<Row> merge(const Forms& loaded, const Forms& own, const Forms& disk);
    // Whether the file holds its list under key: a missing or damaged file
    // does not, and the window's list then stands for the whole file (as
    // nobody's save leaves a repository so), so that nothing it shows is
    // lost.
    static bool holdsList(const QString& path, const char* key);

    // What the rows name, of the window's and the file's lists (of records
    // or of their forms).
    template <typename T>
    static std::vector<T> pick(const std::vector<Row>& rows, const std::vector<T>& own, const std::vector<T>& disk) {
        std::vector<T> merged;
        for (const Row& row : rows) merged.push_back(row.own >= 0 ? own[size_t(row.own)] : disk[size_t(row.disk)]);
        return merged;
    }

    // The save of the window's list own, loaded as loaded, under the lock
    // of the repository at path that the caller holds: reads the file
    // afresh (read(records, parent)), merges, and writes the merged list
    // (write(records)). When the write succeeds, the records read that the
    // merged list holds become children of owner and loaded the merged
    // forms; the window's records it no longer holds are the caller's to
    // drop.
    template <typename Record, typename Read, typename Write, typename FormsOf>
    static Saved<Record> save(const QString& path, const char* key, Forms& loaded, const std::vector<Record*>& own,
                              QObject* owner, Read read, Write write, FormsOf formsOf) {
        const Forms ownForms = formsOf(own);
        QObject holder;  // owns the records read that the merged list does not take
        std::vector<Record*> disk;
        Forms diskForms = ownForms;
        if (holdsList(path, key)) {
            read(disk, &holder);
            diskForms = formsOf(disk);
        }
        Saved<Record> out;
        out.rows = merge(loaded, ownForms, diskForms);
        out.merged = pick(out.rows, own, disk);
        out.saved = write(out.merged);
        if (!out.saved) return out;
        for (const Row& row : out.rows) {
            if (row.own < 0) disk[size_t(row.disk)]->setParent(owner);
        }
        loaded = pick(out.rows, ownForms, diskForms);
        return out;
    }
};
