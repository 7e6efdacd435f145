#include "client/files/QFileItem.h"

#include <QDebug>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskUtility.h"

QFileItem::QFileItem(bool remote, const QString& directory, const QString& filename, const QString& symLinkTo,
                     int64_t size, const QString& sizeAsString, const QString& type, const QString& typeDisplayName,
                     const QString& typeSymLinkTo, const QString& typeSymLinkToDisplayName,
                     const QDateTime& modDateTime, const QString& modDateTimeAsString, const QString& modes,
                     const QString& owner, const QString& group, bool shortcut, bool hidden, bool system,
                     QObject* parent)
    : QObject(parent),
      _remote(remote),
      _directory(directory),
      _filename(filename),
      _symLinkTo(symLinkTo),
      _size(size),
      _sizeAsString(sizeAsString),
      _type(type),
      _typeDisplayName(typeDisplayName),
      _typeSymLinkTo(typeSymLinkTo),
      _typeSymLinkToDisplayName(typeSymLinkToDisplayName),
      _modDateTime(modDateTime),
      _modDateTimeAsString(modDateTimeAsString),
      _modes(modes),
      _owner(owner),
      _group(group),
      _shortcut(shortcut),
      _hidden(hidden),
      _system(system) {}

QFileItem::QFileItem(const QFileInfo& info, const QString& typeDisplayName, QObject* parent)
    : QObject(parent),
      _directory(info.path()),
      _filename(info.fileName()),
      _symLinkTo(info.symLinkTarget()),
      _size(info.size()),
      _sizeAsString(VeskPersistentUtility::locale().toString(static_cast<qlonglong>(info.size()))),
      _type(info.isDir()       ? QStringLiteral("Directory")
            : info.isSymLink() ? QStringLiteral("SymLink")
                               : QStringLiteral("File")),
      _typeDisplayName(typeDisplayName),
      _modDateTime(VeskUtility::lastModified(info)),
      _modDateTimeAsString(VeskUtility::lastModifiedString(info)),
      _hidden(VeskUtility::testHiddenAsFile(info)) {}

QFileItem::QFileItem(QObject* parent) : QObject(parent) {}

QFileItem::~QFileItem() = default;

QFileItem* QFileItem::createClone(QObject* parent) const {
    auto* c = new QFileItem(_remote, _directory, _filename, _symLinkTo, _size, _sizeAsString, _type, _typeDisplayName,
                            _typeSymLinkTo, _typeSymLinkToDisplayName, _modDateTime, _modDateTimeAsString, _modes,
                            _owner, _group, _shortcut, _hidden, _system, parent);
    c->_symLinkDead = _symLinkDead;
    return c;
}

static bool isFolderType(const QString& t) {
    return t.compare(QLatin1String("Directory"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("Folder"), Qt::CaseInsensitive) == 0;
}

bool QFileItem::isDirectory() const {
    return isFolderType(_type);
}
bool QFileItem::isSymLink() const {
    return _type.compare(QLatin1String("SymLink"), Qt::CaseInsensitive) == 0;
}
bool QFileItem::isSymLinkToDirectory() const {
    return isFolderType(_typeSymLinkTo);
}

void QFileItem::setTypeSymLinkTo(const QString& type, const QString& displayName, bool dead) {
    _typeSymLinkTo = type;
    _typeSymLinkToDisplayName = displayName;
    _symLinkDead = dead;
}

void QFileItem::fixRename() {
    if (_filenameToRename.isEmpty()) return;
    _filename = _filenameToRename;
    _filenameToRename.clear();
}

bool QFileItem::isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QList<QFileItem*> QFileItem::plainNamed(const QList<QFileItem*>& items, QStringList& refused) {
    QList<QFileItem*> taken;
    for (QFileItem* item : items) {
        if (isPlainName(item->filename())) {
            taken << item;
        } else {
            refused << item->filename();
        }
    }
    return taken;
}

uint16_t QFileItem::modesFromText(const QString& m) {
    auto at = [&m](int i) { return i < m.size() ? m.at(i) : QChar('-'); };
    uint16_t bits = 0;
    if (at(0) == 'r') bits |= 0400;
    if (at(1) == 'w') bits |= 0200;
    if (at(2) == 'x' || at(2) == 's') bits |= 0100;
    if (at(2) == 's' || at(2) == 'S') bits |= 04000;
    if (at(3) == 'r') bits |= 040;
    if (at(4) == 'w') bits |= 020;
    if (at(5) == 'x' || at(5) == 's') bits |= 010;
    if (at(5) == 's' || at(5) == 'S') bits |= 02000;
    if (at(6) == 'r') bits |= 04;
    if (at(7) == 'w') bits |= 02;
    if (at(8) == 'x' || at(8) == 't') bits |= 01;
    if (at(8) == 't' || at(8) == 'T') bits |= 01000;
    return bits;
}

void QFileItem::updateModes(bool set, uint16_t setBits, bool unset, uint16_t unsetBits) {
    qDebug().noquote() << "kob::cmdr::sess_file_item::update_modes set " << (set ? "true" : "false") << " ("
                       << QString::number(setBits, 8) << ") unset " << (unset ? "true" : "false") << " ("
                       << QString::number(unsetBits, 8) << ") modes_ " << _modes << " ...";
    uint16_t bits = modesFromText(_modes);
    if (set) bits |= setBits;
    if (unset) bits &= static_cast<uint16_t>(~unsetBits);
    _modes = VeskUtility::permissionsStringFromModes(bits);
    qDebug().noquote() << "kob::cmdr::sess_file_item::update_modes done (" << _modes << ").";
}

void QFileItem::writeTo(QDataStream& out) const {
    out << _remote << _directory << _filename << _symLinkTo << static_cast<qint64>(_size) << _sizeAsString << _type
        << _typeDisplayName << _typeSymLinkTo << _typeSymLinkToDisplayName << _modDateTime << _modDateTimeAsString
        << _modes << _owner << _group << _shortcut << _hidden << _system;
}

QFileItem* QFileItem::readFrom(QDataStream& in) {
    bool remote = false, shortcut = false, hidden = false, system = false;
    QString directory, filename, symLinkTo, sizeAsString, type, typeDisplayName, typeSymLinkTo,
        typeSymLinkToDisplayName, modDateTimeAsString, modes, owner, group;
    qint64 size = 0;
    QDateTime modDateTime;
    in >> remote >> directory >> filename >> symLinkTo >> size >> sizeAsString >> type >> typeDisplayName >>
        typeSymLinkTo >> typeSymLinkToDisplayName >> modDateTime >> modDateTimeAsString >> modes >> owner >> group >>
        shortcut >> hidden >> system;
    return new QFileItem(remote, directory, filename, symLinkTo, size, sizeAsString, type, typeDisplayName,
                         typeSymLinkTo, typeSymLinkToDisplayName, modDateTime, modDateTimeAsString, modes, owner, group,
                         shortcut, hidden, system, nullptr);
}
