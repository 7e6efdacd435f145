#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"

#include <limits>
#include <QStringList>
#include <cstdlib>

namespace fs {

KobZyrRemoteFile::~KobZyrRemoteFile() = default;

bool KobZyrRemoteFile::isHead(const std::string& line, bool win32) {
    if (win32) return !line.empty() && line[0] == ' ';
    return line.compare(0, 5, "total") == 0;
}

void KobZyrRemoteFile::setText(const std::string& line, bool win32, bool hidden, bool junctionAsLink,
                               const QString& needle, int* ownerWidth, bool escaped) {
    _text = line;
    _win32Dir = win32;
    if (win32) {
        _parseDirText(hidden, junctionAsLink, needle, ownerWidth);
    } else {
        _parseLsText(escaped);
    }
}

namespace {

// The next column of blank-separated text from pos on; pos is left at the
// blank that ends it. Empty at the end.
std::string column(const std::string& s, size_t& pos) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    const size_t begin = pos;
    while (pos < s.size() && s[pos] != ' ') ++pos;
    return s.substr(begin, pos - begin);
}

bool toInt64(const std::string& s, int64_t& value) {
    if (s.empty() || s.size() > 19) return false;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        const int digit = c - '0';
        // A number beyond the largest one is refused before it overflows.
        if (v > (std::numeric_limits<int64_t>::max() - digit) / 10) return false;
        v = v * 10 + digit;
    }
    value = v;
    return true;
}

bool toInt(const std::string& s, int& value) {
    int64_t v = 0;
    if (!toInt64(s, v) || v > 0x7FFFFFFF) return false;
    value = static_cast<int>(v);
    return true;
}

// Decodes one escaped name of ls's escape quoting from pos; it ends at an
// unescaped blank or the end. False for a broken escape.
bool unescape(const std::string& s, size_t& pos, std::string& out) {
    out.clear();
    while (pos < s.size() && s[pos] != ' ') {
        char c = s[pos++];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= s.size()) return false;
        c = s[pos++];
        switch (c) {
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'v':
                out += '\v';
                break;
            case ' ':
            case '\\':
            case '\'':
            case '"':
            case '?':
            case '-':
            case '#':
            case '~':
            case '=':
            case '{':
            case '}':
            case '[':
            case ']':
            case '(':
            case ')':
            case '*':
            case '$':
            case '&':
            case ';':
            case '|':
            case '<':
            case '>':
            case '`':
            case '^':
            case '!':
            case ',':
            case ':':
                out += c;
                break;
            default: {
                if (c < '0' || c > '7') return false;
                int value = c - '0';
                for (int i = 0; i < 2 && pos < s.size() && s[pos] >= '0' && s[pos] <= '7'; ++i) {
                    value = value * 8 + (s[pos++] - '0');
                }
                if (value > 0xFF) return false;
                out += static_cast<char>(value);
            }
        }
    }
    return true;
}

// A decimal number at at (a sign only where allowed), at moved past it.
bool numberAt(const std::string& s, size_t& at, int& value, bool sign) {
    bool negative = false;
    if (sign && at < s.size() && s[at] == '-') negative = true, ++at;
    const size_t begin = at;
    int64_t v = 0;
    for (; at < s.size() && s[at] >= '0' && s[at] <= '9' && at - begin < 9; ++at) v = v * 10 + (s[at] - '0');
    if (at == begin) return false;
    value = static_cast<int>(negative ? -v : v);
    return true;
}

bool expect(const std::string& s, size_t& at, char c) {
    if (at >= s.size() || s[at] != c) return false;
    ++at;
    return true;
}

bool startsAsDot(const std::string& name) {
    return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

}  // namespace

// type, nine mode characters, an optional marker, then the columns links,
// owner, group, size (or the two device numbers), date, time and zone, one
// blank and the name as it stands (for a link, " -> " and the target).
void KobZyrRemoteFile::_parseLsText(bool escaped) {
    const std::string& s = _text;
    if (s.compare(0, 10, "ls: cannot") == 0) {
        _errorMessage = QString::fromUtf8(s.data(), static_cast<int>(s.size()));
        return;
    }
    if (s.empty()) return;
    _type = QChar(static_cast<unsigned char>(s[0]));
    size_t pos = 1;
    const size_t modesEnd = std::min(s.size(), pos + 9);
    _modes = QString::fromLatin1(s.data() + pos, static_cast<int>(modesEnd - pos));
    pos = modesEnd;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '.' || s[pos] == '@')) ++pos;
    if (!_parseLsColumns(s, pos) || !_parseLsTime(s, pos)) return;
    _parseLsName(s, pos, escaped);
}

// The links, owner and group columns, and the size (none for a device,
// whose two numbers stand there); false when the size is no number.
bool KobZyrRemoteFile::_parseLsColumns(const std::string& s, size_t& pos) {
    std::string c = column(s, pos);
    if (toInt(c, _links)) {
        c = column(s, pos);
    } else {
        _links = 0;
    }
    _owner = QString::fromUtf8(c.data(), static_cast<int>(c.size()));
    c = column(s, pos);
    _group = QString::fromUtf8(c.data(), static_cast<int>(c.size()));
    if (_type == u'b' || _type == u'c') {
        column(s, pos);
        column(s, pos);
        _size = 0;
    } else if (!toInt64(column(s, pos), _size)) {
        _size = 0;
        return false;
    }
    return true;
}

// The date and time columns, yyyy-mm-dd, then hh:mm:ss.fraction, then the
// zone; false when one is not of that form or the zone is missing.
bool KobZyrRemoteFile::_parseLsTime(const std::string& s, size_t& pos) {
    int year = 0, month = 0, day = 0, h = 0, m = 0, sec = 0;
    const std::string date = column(s, pos);
    size_t at = 0;
    if (!numberAt(date, at, year, true) || !expect(date, at, '-') || !numberAt(date, at, month, false) ||
        !expect(date, at, '-') || !numberAt(date, at, day, false) || at != date.size()) {
        return false;
    }
    const std::string time = column(s, pos);
    at = 0;
    if (!numberAt(time, at, h, false) || !expect(time, at, ':') || !numberAt(time, at, m, false) ||
        !expect(time, at, ':') || !numberAt(time, at, sec, false) || !expect(time, at, '.')) {
        return false;
    }
    int fraction = 0, digits = 0;
    for (; at < time.size() && time[at] >= '0' && time[at] <= '9'; ++at) {
        if (digits < 9) fraction = fraction * 10 + (time[at] - '0'), ++digits;
    }
    if (at != time.size()) return false;
    for (; digits < 9; ++digits) fraction *= 10;
    _nanoseconds = fraction;
    _date = QDate(year, month, day);
    _time = QTime(h, m, sec);
    const std::string zone = column(s, pos);
    return !zone.empty();
}

// The name, which may itself begin with blanks, after the one blank that
// follows the zone, and for a link its target after " -> "; both as ls
// escaped them when escaped.
void KobZyrRemoteFile::_parseLsName(const std::string& s, size_t pos, bool escaped) {
    if (pos >= s.size()) return;
    size_t p = pos + 1;
    const bool link = isSymlink();
    if (escaped) {
        if (!unescape(s, p, _fileName)) {
            _fileName.clear();
            return;
        }
        if (link && s.compare(p, 4, " -> ") == 0) {
            p += 4;
            if (!unescape(s, p, _symLinkTo)) _symLinkTo.clear();
        }
    } else {
        std::string rest = s.substr(p);
        const size_t arrow = link ? rest.find(" -> ") : std::string::npos;
        if (arrow != std::string::npos) {
            _symLinkTo = rest.substr(arrow + 4);
            rest.resize(arrow);
        }
        _fileName = rest;
    }
    _hidden = startsAsDot(_fileName);
}

// date, time, "<DIR>", "<JUNCTION>" or the size, an optional owner column
// of fixed width, and the name.
void KobZyrRemoteFile::_parseDirText(bool hidden, bool junctionAsLink, const QString& needle, int* ownerWidth) {
    // A line that is no UTF-8 is read byte by byte, so that its name comes
    // back as the bytes it holds.
    const QByteArray bytes(_text.data(), static_cast<int>(_text.size()));
    const QString decoded = QString::fromUtf8(bytes);
    const bool utf8 = decoded.toUtf8() == bytes;
    const QString line = utf8 ? decoded : QString::fromLatin1(bytes);
    if (line.startsWith(QLatin1String("dir: cannot"))) {
        _errorMessage = line;
        return;
    }
    QString work = line;
    work.replace(u'\t', u' ');
    auto take = [&work]() {
        work = work.trimmed();
        const int blank = work.indexOf(u' ');
        QString col = blank < 0 ? work : work.left(blank);
        work = blank < 0 ? QString() : work.mid(blank + 1);
        return col;
    };
    const QStringList date = take().split(u'/');
    bool ok[3] = {false, false, false};
    int y = 0, mo = 0, d = 0;
    if (date.size() == 3) y = date[0].toInt(&ok[0]), mo = date[1].toInt(&ok[1]), d = date[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2]) {
        _errorMessage = line;
        return;
    }
    const QStringList time = take().split(u':');
    ok[0] = ok[1] = false;
    int h = 0, mi = 0;
    if (time.size() == 2) h = time[0].toInt(&ok[0]), mi = time[1].toInt(&ok[1]);
    if (!ok[0] || !ok[1]) {
        _errorMessage = line;
        return;
    }
    _date = QDate(y, mo, d);
    _time = QTime(h, mi, 0);
    const QString kind = take();
    bool junction = false;
    if (kind.startsWith(QLatin1String("<DIR>"), Qt::CaseInsensitive)) {
        _type = u'd';
    } else if (kind.startsWith(QLatin1String("<JUNCTION>"), Qt::CaseInsensitive)) {
        _type = junctionAsLink ? u'l' : u'd';
        junction = true;
    } else {
        _type = u'-';
        bool sized = false;
        _size = kind.toLongLong(&sized);
        if (!sized) {
            _size = 0;
            return;
        }
    }
    // The rest: the owner column, when the listing has one, and the name.
    while (work.startsWith(u' ')) work.remove(0, 1);
    QString name = work;
    int width = ownerWidth != nullptr ? *ownerWidth : -1;
    if (width == 0) {
        if (work.endsWith(u'.') && work.size() > 1 && work[work.size() - 2] != u'.') {
            width = static_cast<int>(work.size()) - 1;
        } else if (!needle.isEmpty() && work.endsWith(needle, Qt::CaseInsensitive) && needle.size() < work.size()) {
            width = static_cast<int>(work.size() - needle.size());
        }
        if (ownerWidth != nullptr) *ownerWidth = width;
    }
    if (width > 0) {
        _owner = work.left(width);
        name = work.mid(width);
    }
    if (width >= 0) _win32OwnerNameLength = width;
    _hidden = hidden;
    if (junction && name.contains(u'[')) name = name.left(name.indexOf(u'[')).trimmed();
    const QByteArray named = utf8 ? name.toUtf8() : name.toLatin1();
    _fileName.assign(named.constData(), static_cast<size_t>(named.size()));
}

}  // namespace fs
