#pragma once
// One entry of a remote listing: the line the remote's listing command
// printed and the fields read from it by columns. The name is kept as the
// exact bytes it stands for (fileNameBytes), never trimmed or changed, so
// that an operation on the entry names that file and no other.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <string>

namespace fs {

class KobZyrRemoteFile {
public:
    virtual ~KobZyrRemoteFile();

    // Parses the line in the ls style (escaped: the line was printed with
    // --quoting-style=escape, whose backslash escapes are decoded) or in
    // the Windows style.
    void setText(const std::string& line, bool win32, bool hidden = false, bool junctionAsLink = false,
                 const QString& needle = QString(), int* ownerWidth = nullptr, bool escaped = false);
    // True for a line that carries no entry ("total ..." of ls, a Windows
    // heading line that begins with a blank).
    static bool isHead(const std::string& line, bool win32);

    QString text() const { return QString::fromStdString(_text); }
    const std::string& textBytes() const { return _text; }
    bool win32Dir() const { return _win32Dir; }
    int win32OwnerNameLength() const { return _win32OwnerNameLength; }
    bool hasErrorMessage() const { return !_errorMessage.isEmpty(); }
    QString errorMessage() const { return _errorMessage; }
    QChar type() const { return _type; }
    bool isDirectory() const { return _type == u'd' || _type == u'D'; }
    bool isSymlink() const { return _type == u'l' || _type == u'L'; }
    QString modes() const { return _modes; }
    QString owner() const { return _owner; }
    QString group() const { return _group; }
    // In local time, made when asked for (the time zone's rules are not
    // cheap enough for every line of a big folder).
    QDateTime lastModified() const { return _date.isValid() ? QDateTime(_date, _time, Qt::LocalTime) : QDateTime(); }
    int64_t size() const { return _size; }
    // Decoded from UTF-8 for showing; bytes that are no UTF-8 do not survive
    // this form, they do the bytes form.
    QString fileName() const { return QString::fromUtf8(_fileName.data(), static_cast<int>(_fileName.size())); }
    const std::string& fileNameBytes() const { return _fileName; }
    QString symLinkTo() const { return QString::fromUtf8(_symLinkTo.data(), static_cast<int>(_symLinkTo.size())); }
    const std::string& symLinkToBytes() const { return _symLinkTo; }
    int links() const { return _links; }
    bool hidden() const { return _hidden; }
    // Nanoseconds of the modification time as printed (ls style).
    int nanoseconds() const { return _nanoseconds; }

private:
    void _parseLsText(bool escaped);
    bool _parseLsColumns(const std::string& s, size_t& pos);
    bool _parseLsTime(const std::string& s, size_t& pos);
    void _parseLsName(const std::string& s, size_t pos, bool escaped);
    void _parseDirText(bool hidden, bool junctionAsLink, const QString& needle, int* ownerWidth);

    QString _errorMessage;
    std::string _text;
    bool _win32Dir = false;
    int _win32OwnerNameLength = 0;
    QChar _type;
    QString _modes;
    QString _owner;
    QString _group;
    QDate _date;
    QTime _time;
    int64_t _size = 0;
    std::string _fileName;
    std::string _symLinkTo;
    int _links = 0;
    bool _hidden = false;
    int _nanoseconds = 0;
};

// A plain date and time, as the engine's questions carry it.
class KobZyrDateTime {
public:
    KobZyrDateTime() = default;
    KobZyrDateTime(int year, int month, int day, int hour, int minute, int second)
        : year(year), month(month), day(day), hour(hour), minute(minute), second(second) {}
    virtual ~KobZyrDateTime() = default;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

}  // namespace fs
