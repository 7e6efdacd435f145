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
#include <memory>

#include "client/files/VeskSharedTexts.h"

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
    QString directory() const { return _traits->directory; }
    QString filename() const { return _filename; }
    QString symLinkTo() const { return _rare ? _rare->symLinkTo : QString(); }
    int64_t size() const { return _size; }
    QString sizeAsString() const;
    QString type() const { return _traits->type; }
    QString typeDisplayName() const { return _traits->typeDisplayName; }
    QString typeSymLinkTo() const { return _rare ? _rare->typeSymLinkTo : QString(); }
    QString typeSymLinkToDisplayName() const { return _rare ? _rare->typeSymLinkToDisplayName : QString(); }
    QDateTime modDateTime() const { return _modDateTime; }
    QString modDateTimeAsString() const;
    QString modes() const { return _traits->modes; }
    QString owner() const { return _traits->owner; }
    QString group() const { return _traits->group; }
    // The record of the texts above that the rows of one folder with the
    // same kind, modes and owner share: one record, read once, stands for
    // all of them.
    const VeskSharedTexts::Traits& traits() const { return *_traits; }
    bool isShortcut() const { return _shortcut; }
    bool isHidden() const { return _hidden; }
    bool isSystem() const { return _system; }
    bool isSymLinkDead() const { return _symLinkDead; }
    QString filenameToRename() const { return _rare ? _rare->filenameToRename : QString(); }
    bool selected() const { return _selected; }

    bool isToParent() const { return _filename == QLatin1String(".."); }
    bool isDirectory() const;
    bool isSymLink() const;
    bool isSymLinkToDirectory() const;
    bool isSymLinkResolved() const { return _rare && !_rare->typeSymLinkTo.isEmpty(); }
    bool equalsAsFilename(const QString& name) const { return _filename == name; }

    void setFilename(const QString& name) { _filename = name; }
    void setModes(const QString& modes);
    void setTypeSymLinkTo(const QString& type, const QString& displayName, bool dead);
    void setSelected(bool selected) { _selected = selected; }
    void setFilenameToRename(const QString& name);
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
    // What only a link, a row being renamed, or a size or time text that
    // is not the usual form of its value carries lives apart, made when
    // first set, so that the rows of a big folder do not each hold six
    // empty texts.
    struct Rare {
        QString symLinkTo, typeSymLinkTo, typeSymLinkToDisplayName, filenameToRename;
        QString sizeAsString, modDateTimeAsString;
    };
    Rare& _rareFields();
    void _setTraits(const QString& directory, const QString& type, const QString& typeDisplayName, const QString& modes,
                    const QString& owner, const QString& group);
    // How the size text is kept: as given, or made again when read from the
    // size, when it was exactly its digits, or its digits in groups of three
    // with _sizeSeparator between them (a locale's form, kept as it was made
    // even when the locale changes later).
    enum SizeText : uint8_t { SIZE_TEXT_KEPT, SIZE_TEXT_DIGITS, SIZE_TEXT_GROUPED };
    void _takeSizeText(const QString& text);
    // How the modification time text is kept: as given, or made again when
    // read from the time itself, in one of the two forms a listing shows,
    // when it was exactly that form of the time (it then needs no heap
    // block of its own per row).
    enum DateText : uint8_t { DATE_TEXT_KEPT, DATE_TEXT_SECONDS, DATE_TEXT_MINUTES };
    void _takeDateText(const QString& text);

    // The fields in the order of the value constructor, but for the link
    // target, the target's types, the pending name and the size and time
    // texts that are kept as given (in _rare), and the texts that repeat
    // from row to row (folder, type, type name, modes, owner, group), one
    // shared record: a big folder's rows cost little more than their names.
    QString _filename;
    int64_t _size = 0;
    QDateTime _modDateTime;
    // directory, type, type display name, modes, owner, group
    std::shared_ptr<const VeskSharedTexts::Traits> _traits;
    std::unique_ptr<Rare> _rare;
    QChar _sizeSeparator;
    SizeText _sizeText = SIZE_TEXT_KEPT;
    DateText _dateText = DATE_TEXT_KEPT;
    bool _remote = false, _shortcut = false, _hidden = false, _system = false;
    bool _symLinkDead = false;
    bool _selected = false;
};

Q_DECLARE_METATYPE(QList<QFileItem*>)
