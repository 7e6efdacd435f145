/*
 * Holds one file or folder entry, with the texts a listing shows for it, while storing as little
 * as it can per item. The six texts passed to _setTraits go through VeskSharedTexts as one set,
 * and less common fields sit in a Rare block that is made only on demand. Size and date texts are
 * dropped when they can be formed again exactly from the number or the time, and sizeAsString and
 * modDateTimeAsString rebuild them. Entries come from listing fields, from a local QFileInfo or
 * from a data stream, and writeTo and readFrom must agree on field order.
 */
#include "client/files/QFileItem.h"

#include <QDebug>

#include "client/files/VeskSharedTexts.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskUtility.h"

namespace {

// A time in the form "yyyy/MM/dd HH:mm:ss", or without the seconds, made
// from its wall-clock fields; empty for a year of other than four digits.
QString dateText(const QDateTime& time, bool seconds) {
    const QDate date = time.date();
    const QTime clock = time.time();
    // The layout has exactly four places for the year. The empty result can never equal the 16 or
    // 19 character text that _takeDateText compares it with, so such a date keeps its own text.
    if (date.year() < 1000 || date.year() > 9999) return QString();
    QChar text[19];
    auto put = [&text](int at, int value, int digits) {
        // Fills the digits from the right, so short values get leading zeros: 7 in two places
        // becomes "07".
        for (int i = digits - 1; i >= 0; --i, value /= 10) text[at + i] = QChar(u'0' + value % 10);
    };
    put(0, date.year(), 4);
    text[4] = u'/';
    put(5, date.month(), 2);
    text[7] = u'/';
    put(8, date.day(), 2);
    text[10] = u' ';
    put(11, clock.hour(), 2);
    text[13] = u':';
    put(14, clock.minute(), 2);
    if (!seconds) return QString(text, 16);
    text[16] = u':';
    put(17, clock.second(), 2);
    return QString(text, 19);
}

// A size of at least four digits in groups of three, with the separator
// between them.
QString sizeText(int64_t size, QChar separator) {
    const QString digits = QString::number(size);
    QString text;
    text.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so groups line up from the right: for 1234567
        // separators go in before i = 1 and i = 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
        text += digits.at(i);
    }
    return text;
}

}  // namespace

QFileItem::QFileItem(bool remote, const QString& directory, const QString& filename, const QString& symLinkTo,
                     int64_t size, const QString& sizeAsString, const QString& type, const QString& typeDisplayName,
                     const QString& typeSymLinkTo, const QString& typeSymLinkToDisplayName,
                     const QDateTime& modDateTime, const QString& modDateTimeAsString, const QString& modes,
                     const QString& owner, const QString& group, bool shortcut, bool hidden, bool system,
                     QObject* parent)
    : QObject(parent),
      _filename(filename),
      _size(size),
      _modDateTime(modDateTime),
      _remote(remote),
      _shortcut(shortcut),
      _hidden(hidden),
      _system(system) {
    // The _take calls below compare their text with _size and _modDateTime, so those members must
    // already hold their values; the initialiser list sees to that.
    _setTraits(directory, type, typeDisplayName, modes, owner, group);
    _takeSizeText(sizeAsString);
    if (!symLinkTo.isEmpty()) _rareFields().symLinkTo = symLinkTo;
    if (!typeSymLinkTo.isEmpty() || !typeSymLinkToDisplayName.isEmpty()) {
        _rareFields().typeSymLinkTo = VeskSharedTexts::shared(typeSymLinkTo);
        _rareFields().typeSymLinkToDisplayName = VeskSharedTexts::shared(typeSymLinkToDisplayName);
    }
    _takeDateText(modDateTimeAsString);
}

QFileItem::QFileItem(const QFileInfo& info, const QString& typeDisplayName, QObject* parent)
    : QObject(parent),
      _filename(info.fileName()),
      _size(info.size()),
      _modDateTime(VeskUtility::lastModified(info)),
      _hidden(VeskUtility::testHiddenAsFile(info)) {
    // isDir follows links, so it is asked first and a link to a directory gets the type
    // "Directory"; only other links become "SymLink".
    _setTraits(info.path(),
               info.isDir()       ? QStringLiteral("Directory")
               : info.isSymLink() ? QStringLiteral("SymLink")
                                  : QStringLiteral("File"),
               typeDisplayName, QString(), QString(), QString());
    const QString target = info.symLinkTarget();
    if (!target.isEmpty()) _rareFields().symLinkTo = target;
    _takeSizeText(VeskPersistentUtility::locale().toString(static_cast<qlonglong>(info.size())));
    _takeDateText(VeskUtility::lastModifiedString(info));
}

// Even an empty item needs its traits set, because isDirectory and isSymLink dereference _traits
// without a test.
QFileItem::QFileItem(QObject* parent) : QObject(parent) {
    _setTraits(QString(), QString(), QString(), QString(), QString(), QString());
}

QFileItem::~QFileItem() = default;

// Calling this allocates the block, so readers test _rare first and setters skip the call when
// there is nothing to store.
QFileItem::Rare& QFileItem::_rareFields() {
    if (!_rare) _rare = std::make_unique<Rare>();
    return *_rare;
}

// Replaces the whole set instead of changing one text within it, since createClone gives a copy
// the same _traits.
void QFileItem::_setTraits(const QString& directory, const QString& type, const QString& typeDisplayName,
                           const QString& modes, const QString& owner, const QString& group) {
    _traits = VeskSharedTexts::shared(VeskSharedTexts::Traits{directory, type, typeDisplayName, modes, owner, group});
}

// Tries plain digits, then grouped digits, and keeps the text itself only if neither gives back
// exactly the same characters. A negative size goes straight to keeping, as its minus sign would
// upset the digit counts.
void QFileItem::_takeSizeText(const QString& text) {
    _sizeText = SIZE_TEXT_KEPT;
    if (_size >= 0 && !text.isEmpty()) {
        const QString digits = QString::number(_size);
        if (text == digits) {
            _sizeText = SIZE_TEXT_DIGITS;
            return;
        }
        // The separator is taken from the fourth place from the end. For 1234567 the expected
        // length is 7 + 6 / 3 = 9, and "1,234,567" has its comma at index 5. Rebuilding the text
        // and comparing it rules out mixed separators or other digits.
        if (digits.size() > 3 && text.size() == digits.size() + (digits.size() - 1) / 3 &&
            sizeText(_size, text.at(text.size() - 4)) == text) {
            _sizeText = SIZE_TEXT_GROUPED;
            _sizeSeparator = text.at(text.size() - 4);
            return;
        }
    }
    // An existing block is written even with an empty text, so that no earlier text stays behind.
    if (_rare || !text.isEmpty()) _rareFields().sizeAsString = text;
}

QString QFileItem::sizeAsString() const {
    switch (_sizeText) {
        case SIZE_TEXT_DIGITS:
            return QString::number(_size);
        case SIZE_TEXT_GROUPED:
            return sizeText(_size, _sizeSeparator);
        default:
            return _rare ? _rare->sizeAsString : QString();
    }
}

void QFileItem::_takeDateText(const QString& text) {
    _dateText = DATE_TEXT_KEPT;
    // Only the two lengths dateText can produce are worth forming a text for; the length also
    // tells whether seconds are shown.
    if (_modDateTime.isValid() && (text.size() == 19 || text.size() == 16)) {
        const bool seconds = text.size() == 19;
        if (dateText(_modDateTime, seconds) == text) {
            _dateText = seconds ? DATE_TEXT_SECONDS : DATE_TEXT_MINUTES;
            return;
        }
    }
    if (_rare || !text.isEmpty()) _rareFields().modDateTimeAsString = text;
}

QString QFileItem::modDateTimeAsString() const {
    if (_dateText == DATE_TEXT_KEPT) return _rare ? _rare->modDateTimeAsString : QString();
    return dateText(_modDateTime, _dateText == DATE_TEXT_SECONDS);
}

void QFileItem::setModes(const QString& modes) {
    _setTraits(directory(), type(), typeDisplayName(), modes, owner(), group());
}

// An empty name withdraws a pending rename, and needs no block if there is none.
void QFileItem::setFilenameToRename(const QString& name) {
    if (_rare || !name.isEmpty()) _rareFields().filenameToRename = name;
}

QFileItem* QFileItem::createClone(QObject* parent) const {
    // Field by field, sharing every text: no text is formed or looked up
    // again for a copy.
    auto* c = new QFileItem(parent);
    c->_remote = _remote;
    c->_filename = _filename;
    c->_size = _size;
    c->_sizeText = _sizeText;
    c->_sizeSeparator = _sizeSeparator;
    c->_modDateTime = _modDateTime;
    c->_dateText = _dateText;
    c->_traits = _traits;
    c->_shortcut = _shortcut;
    c->_hidden = _hidden;
    c->_system = _system;
    // A pending filenameToRename is not carried over, so fixRename does nothing on the copy until
    // a name is set there.
    if (_rare) {
        Rare& rare = c->_rareFields();
        rare.symLinkTo = _rare->symLinkTo;
        rare.typeSymLinkTo = _rare->typeSymLinkTo;
        rare.typeSymLinkToDisplayName = _rare->typeSymLinkToDisplayName;
        rare.sizeAsString = _rare->sizeAsString;
        rare.modDateTimeAsString = _rare->modDateTimeAsString;
    }
    c->_symLinkDead = _symLinkDead;
    return c;
}

static bool isFolderType(const QString& t) {
    return t.compare(QLatin1String("Directory"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("Folder"), Qt::CaseInsensitive) == 0;
}

bool QFileItem::isDirectory() const {
    return isFolderType(_traits->type);
}
bool QFileItem::isSymLink() const {
    return _traits->type.compare(QLatin1String("SymLink"), Qt::CaseInsensitive) == 0;
}
bool QFileItem::isSymLinkToDirectory() const {
    return _rare && isFolderType(_rare->typeSymLinkTo);
}

void QFileItem::setTypeSymLinkTo(const QString& type, const QString& displayName, bool dead) {
    if (_rare || !type.isEmpty() || !displayName.isEmpty()) {
        _rareFields().typeSymLinkTo = VeskSharedTexts::shared(type);
        _rareFields().typeSymLinkToDisplayName = VeskSharedTexts::shared(displayName);
    }
    // Set outside the condition, so a link can be marked dead even when its target's type is
    // unknown and no block exists.
    _symLinkDead = dead;
}

void QFileItem::fixRename() {
    if (!_rare || _rare->filenameToRename.isEmpty()) return;
    _filename = _rare->filenameToRename;
    // Clearing the pending name makes a second call do nothing.
    _rare->filenameToRename.clear();
}

// Accepts only a name that stays a single entry within its directory. The dot names are compared
// whole, so "..a" passes.
bool QFileItem::isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Keeps the order of the items and hands back the same pointers, not copies. Names are appended to
// refused, whatever it already holds.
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

// Expects nine characters without a leading file type letter; missing ones count as '-'. A
// lower-case s or t means the special bit plus execute, upper case the special bit alone.
// "rwsr-x--T" gives 0700 + 04000 + 050 + 01000 = 05750.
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
    // One text: the stream's own blanks between the pieces doubled the line's.
    qDebug().noquote() << QStringLiteral(
                              "kob::cmdr::sess_file_item::update_modes set %1 (%2) unset %3 (%4) modes_ %5 ...")
                              .arg(QLatin1String(set ? "true" : "false"), QString::number(setBits, 8),
                                   QLatin1String(unset ? "true" : "false"), QString::number(unsetBits, 8), modes());
    uint16_t bits = modesFromText(modes());
    // Setting comes before clearing, so a bit in both masks ends up cleared: 0644 with 0110 set
    // and 0044 unset goes to 0754, then 0710.
    if (set) bits |= setBits;
    if (unset) bits &= static_cast<uint16_t>(~unsetBits);
    setModes(VeskUtility::permissionsStringFromModes(bits));
    qDebug().noquote().nospace() << "kob::cmdr::sess_file_item::update_modes done (" << modes() << ").";
}

// Texts go out in full through their getters, not in the reduced form, and size has a fixed 64-bit
// width. The pending rename and _symLinkDead are not written. Any change of order or type here
// must be matched in readFrom.
void QFileItem::writeTo(QDataStream& out) const {
    out << _remote << directory() << _filename << symLinkTo() << static_cast<qint64>(_size) << sizeAsString() << type()
        << typeDisplayName() << typeSymLinkTo() << typeSymLinkToDisplayName() << _modDateTime << modDateTimeAsString()
        << modes() << owner() << group() << _shortcut << _hidden << _system;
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
    // The constructor works out the reduced size and date forms afresh. The item has no parent, so
    // the caller must delete it or give it one.
    return new QFileItem(remote, directory, filename, symLinkTo, size, sizeAsString, type, typeDisplayName,
                         typeSymLinkTo, typeSymLinkToDisplayName, modDateTime, modDateTimeAsString, modes, owner, group,
                         shortcut, hidden, system, nullptr);
}
