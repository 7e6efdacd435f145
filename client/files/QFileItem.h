#pragma once
// One entry of a file pane: a local file or folder, or an entry of a remote
// listing, with its shown texts beside its raw values, the state of a
// symbolic link, a pending in-place rename and the pane's selection mark.
#include <QDataStream>
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

class QFileItem : public QObject {
    Q_OBJECT
public:
    QFileItem(bool remote, const QString& directory, const QString& filename, const QString& symLinkTo, int64_t size,
              const QString& sizeAsString, const QString& type, const QString& typeDisplayName,
              const QString& typeSymLinkTo, const QString& typeSymLinkToDisplayName, const QDateTime& modDateTime,
              const QString& modDateTimeAsString, const QString& modes, const QString& owner, const QString& group,
              bool shortcut, bool hidden, bool system, QObject* parent = nullptr);
    QFileItem(const QFileInfo& info, const QString& typeDisplayName, QObject* parent = nullptr);
    explicit QFileItem(QObject* parent = nullptr);
    ~QFileItem() override;

    QFileItem* createClone(QObject* parent) const;

    bool isRemote() const { return _remote; }
    QString directory() const { return _directory; }
    QString filename() const { return _filename; }
    QString symLinkTo() const { return _symLinkTo; }
    int64_t size() const { return _size; }
    QString sizeAsString() const { return _sizeAsString; }
    QString type() const { return _type; }
    QString typeDisplayName() const { return _typeDisplayName; }
    QString typeSymLinkTo() const { return _typeSymLinkTo; }
    QString typeSymLinkToDisplayName() const { return _typeSymLinkToDisplayName; }
    QDateTime modDateTime() const { return _modDateTime; }
    QString modDateTimeAsString() const { return _modDateTimeAsString; }
    QString modes() const { return _modes; }
    QString owner() const { return _owner; }
    QString group() const { return _group; }
    bool isShortcut() const { return _shortcut; }
    bool isHidden() const { return _hidden; }
    bool isSystem() const { return _system; }
    bool isSymLinkDead() const { return _symLinkDead; }
    QString filenameToRename() const { return _filenameToRename; }
    bool selected() const { return _selected; }

    bool isToParent() const { return _filename == QLatin1String(".."); }
    bool isDirectory() const;
    bool isSymLink() const;
    bool isSymLinkToDirectory() const;
    bool isSymLinkResolved() const { return !_typeSymLinkTo.isEmpty(); }
    bool equalsAsFilename(const QString& name) const { return _filename == name; }

    void setFilename(const QString& name) { _filename = name; }
    void setModes(const QString& modes) { _modes = modes; }
    void setTypeSymLinkTo(const QString& type, const QString& displayName, bool dead);
    void setSelected(bool selected) { _selected = selected; }
    void setFilenameToRename(const QString& name) { _filenameToRename = name; }
    void fixRename();
    void updateModes(bool set, uint16_t setBits, bool unset, uint16_t unsetBits);

    // The permission bits a nine-letter modes text stands for; a missing
    // position counts as "-".
    static uint16_t modesFromText(const QString& modes);

    // Whether a name a server listed can stand for one entry of a folder:
    // no separator, not "." or "..", no NUL. Commands that name entries by
    // their listed names (download, delete) take only such names.
    static bool isPlainName(const QString& name);
    // The items of plain names; the others' names go to refused.
    static QList<QFileItem*> plainNamed(const QList<QFileItem*>& items, QStringList& refused);

    void writeTo(QDataStream& out) const;
    static QFileItem* readFrom(QDataStream& in);

private:
    bool _remote = false;
    QString _directory, _filename, _symLinkTo;
    int64_t _size = 0;
    QString _sizeAsString, _type, _typeDisplayName, _typeSymLinkTo, _typeSymLinkToDisplayName;
    QDateTime _modDateTime;
    QString _modDateTimeAsString, _modes, _owner, _group;
    bool _shortcut = false, _hidden = false, _system = false;
    bool _symLinkDead = false;
    QString _filenameToRename;
    bool _selected = false;
};

Q_DECLARE_METATYPE(QList<QFileItem*>)
