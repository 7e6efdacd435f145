// Data sizes, rates and wildcard patterns; the width of characters.
#include "client/shell/VeskUtility.h"

#include "client/shell/VeskPersistentUtility.h"

#include <QDebug>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

constexpr int64_t INT64_MAX_ = std::numeric_limits<int64_t>::max();

QLocale displayLocale() {
    return VeskPersistentUtility::locale();
}

bool isDigit(QChar c) {
    return c.isDigit();
}

// value = value * 10 + digit, false when the result leaves 63 bits.
bool appendDigit(int64_t& value, QChar c) {
    const int digit = c.digitValue();
    if (digit < 0) return false;
    return !__builtin_mul_overflow(value, 10, &value) && !__builtin_add_overflow(value, digit, &value);
}

// base ** exponent, false when it leaves 63 bits.
bool power(int64_t base, int exponent, int64_t& result) {
    result = 1;
    for (int i = 0; i < exponent; ++i) {
        if (__builtin_mul_overflow(result, base, &result)) return false;
    }
    return true;
}

// floor(0.<digits> * multiplier): the digits, multiplied by the multiplier
// digit by digit from the last, leave the integral part in the carry.
int64_t scaledFraction(const QString& digits, int64_t multiplier) {
    __int128 carry = 0;
    for (qsizetype i = digits.size(); i-- > 0;) {
        const __int128 x = static_cast<__int128>(digits.at(i).digitValue()) * multiplier + carry;
        carry = x / 10;
    }
    return static_cast<int64_t>(carry);
}

int unitExponent(QChar c) {
    switch (c.unicode()) {
        case 'K':
        case 'k':
            return 1;
        case 'M':
        case 'm':
            return 2;
        case 'G':
        case 'g':
            return 3;
        case 'T':
        case 't':
            return 4;
        case 'P':
        case 'p':
            return 5;
        default:
            return 0;
    }
}

bool isByteLetter(QChar c) {
    return c == QLatin1Char('b') || c == QLatin1Char('B');
}

}  // namespace

QString VeskUtility::formattedDataSize(int64_t size) {
    return _formattedDataSize(size, false);
}

QString VeskUtility::_formattedDataSize(int64_t size, bool si) {
    return displayLocale().formattedDataSize(size, 2, si ? QLocale::DataSizeSIFormat : QLocale::DataSizeIecFormat);
}

int64_t VeskUtility::fromFormattedDataSize(const QString& input, bool refuseByteLetter) {
    QString text = input;
    if (text.endsWith(QLatin1Char('b'))) return -1;
    if (text.endsWith(QLatin1Char('B'))) {
        if (refuseByteLetter) return -1;
        text.chop(1);
    }
    int64_t base = 1000;
    if (text.endsWith(QLatin1Char('i'))) {
        text.chop(1);
        base = 1024;
    }
    int exponent = 0;
    if (!text.isEmpty()) {
        static const char units[] = "KMGTPE";
        const QChar last = text.back().toUpper();
        for (int i = 0; units[i] != 0; ++i) {
            if (last == QLatin1Char(units[i])) {
                exponent = i + 1;
                text.chop(1);
                break;
            }
        }
    }
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    if (text.isEmpty()) return -1;
    // The number is read in 64 bits, and refused when it or its product
    // leaves them: read in 32 bits, a number of 2^31 or more would come out
    // as 0, which a speed limit takes for no limit at all.
    int64_t number = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char(',')) continue;
        if (!isDigit(c)) return -1;
        if (!appendDigit(number, c)) return -1;
    }
    int64_t multiplier = 1;
    int64_t result = 0;
    if (!power(base, exponent, multiplier) || __builtin_mul_overflow(number, multiplier, &result)) return -1;
    if (result == INT64_MAX_) return -1;
    return result;
}

namespace {

// An rsync size as written: its digits on either side of a point, the
// unit letter's power, the byte letter, the "i" between them and the offset
// of "+1" or "-1".
struct RsyncSizeParts {
    QString integerDigits;
    QString fractionDigits;
    bool fraction = false;
    int exponent = 0;
    bool unitSeen = false;
    bool byteLetter = false;
    bool iSeen = false;
    bool minus = false;
    int64_t offset = 0;
};

// Reads a non-empty text into its parts; false where it is no rsync size.
bool readRsyncSize(const QString& text, RsyncSizeParts& p) {
    enum class State { Start, Integer, Fraction, Suffix, Offset, Accept };
    State state = State::Start;
    qsizetype i = 0;
    for (; i < text.size() && state != State::Accept; ++i) {
        const QChar c = text.at(i);
        const int unit = unitExponent(c);
        switch (state) {
            case State::Start:
            case State::Integer:
            case State::Fraction:
                if (isDigit(c)) {
                    (p.fraction ? p.fractionDigits : p.integerDigits) += c;
                    if (state == State::Start) state = State::Integer;
                } else if (c == QLatin1Char('.') && !p.fraction) {
                    p.fraction = true;
                    state = State::Fraction;
                } else if (unit != 0) {
                    p.exponent = unit;
                    p.unitSeen = true;
                    state = State::Suffix;
                } else if (isByteLetter(c)) {
                    p.byteLetter = true;
                    state = State::Suffix;
                } else if (state != State::Start && (c == QLatin1Char('+') || c == QLatin1Char('-'))) {
                    p.minus = c == QLatin1Char('-');
                    state = State::Offset;
                } else {
                    return false;
                }
                break;
            case State::Suffix:
                if (c == QLatin1Char('i')) {
                    if (p.iSeen || p.byteLetter) return false;
                    p.iSeen = true;
                } else if (isByteLetter(c)) {
                    if (p.byteLetter) return false;
                    p.byteLetter = true;
                } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
                    p.minus = c == QLatin1Char('-');
                    state = State::Offset;
                } else {
                    return false;
                }
                break;
            case State::Offset:
                if (c != QLatin1Char('1')) return false;
                p.offset = p.minus ? -1 : 1;
                state = State::Accept;
                break;
            case State::Accept:
                break;
        }
    }
    // An offset takes exactly "1"; nothing may follow it.
    if (state == State::Offset || (state == State::Accept && i != text.size())) return false;
    // A number with a point needs a digit on one side of it.
    return !(p.fraction && p.integerDigits.isEmpty() && p.fractionDigits.isEmpty());
}

}  // namespace

int64_t VeskUtility::fromFormattedDataSizeAsRsync(const QString& text) {
    if (text.isEmpty()) return 0;
    RsyncSizeParts p;
    if (!readRsyncSize(text, p)) return -1;

    // The digits are scaled exactly, as rsync does, not through a
    // single-precision float, which changes any value of more than about
    // seven digits; a value that leaves 64 bits is refused, never wrapped.
    int64_t base = 1024;
    if (p.exponent != 0) {
        if (p.iSeen && !p.byteLetter) return -1;
        base = p.byteLetter && !p.iSeen ? 1000 : 1024;
    }
    int64_t multiplier = 1;
    if (!power(base, p.exponent, multiplier)) return -1;
    int64_t number = 0;
    for (const QChar c : p.integerDigits) {
        if (!appendDigit(number, c)) return -1;
    }
    int64_t value = 0;
    if (__builtin_mul_overflow(number, multiplier, &value) ||
        __builtin_add_overflow(value, scaledFraction(p.fractionDigits, multiplier), &value))
        return -1;
    int64_t result = 0;
    if (__builtin_add_overflow(value, p.offset, &result)) return -1;
    if (result < -1) result = -1;
    const double shown = (p.integerDigits + QLatin1Char('.') + p.fractionDigits).toDouble();
    qDebug(
        "kob::util::from_formatted_data_size_as_rsync %lld, number[%lld, %f], base=%lld, multi_times=%d, "
        "offset=%lld, found[u=%d, 1024b=%d, b=%d, moff=%d]",
        static_cast<long long>(result), static_cast<long long>(number), p.fraction ? shown : 0.0,
        static_cast<long long>(base), p.exponent, static_cast<long long>(p.offset), p.unitSeen, p.iSeen, p.byteLetter,
        p.minus);
    return result;
}

QString VeskUtility::toThroughputDesc(int64_t bytes, int64_t milliseconds, bool inBits, double& ratePerSecond) {
    ratePerSecond = static_cast<double>(bytes) * (inBits ? 8.0 : 1.0) * 1000.0 / static_cast<double>(milliseconds);
    // A rate beyond the 64-bit range (or not a number) is shown as the largest.
    const double clamped = std::isfinite(ratePerSecond) && ratePerSecond < 9.2e18 ? ratePerSecond : 9.2e18;
    const QString formatted = displayLocale().formattedDataSize(
        static_cast<qint64>(clamped), 2, inBits ? QLocale::DataSizeSIFormat : QLocale::DataSizeIecFormat);
    return _cutByteNotationFromFormattedDataSize(formatted, inBits) +
           (inBits ? QLatin1String("bps") : QLatin1String("B/s"));
}

QString VeskUtility::_cutByteNotationFromFormattedDataSize(const QString& text, bool inBits) {
    static const QString kept = QStringLiteral(",. EGKMPTk");
    qsizetype n = 0;
    for (; n < text.size(); ++n) {
        const QChar c = text.at(n);
        if (c.isDigit() || kept.contains(c) || (!inBits && c == QLatin1Char('i'))) continue;
        break;
    }
    return text.left(n);
}

QString VeskUtility::speedLimitNormalized(const QString& text, int64_t& bytesPerSecond) {
    const int64_t value = text.isEmpty() ? -1 : fromFormattedDataSize(text, true);
    if (value > 0) {
        bytesPerSecond = value;
        return text;
    }
    bytesPerSecond = 0;
    return QStringLiteral("Unlimited");
}

QString VeskUtility::_throughputIndicatorIconName(double rate) {
    if (!(rate >= 1)) return QStringLiteral(":icons/0bps.svg");
    const double l = std::log10(rate);
    const char* band;
    double f;
    if (l < 7) {
        band = "10M";
        f = 3 * l / 7;
    } else if (l < 8) {
        band = "100M";
        f = 3 * (l - 7);
    } else if (l < 9) {
        band = "1G";
        f = 3 * (l - 8);
    } else if (l < 10) {
        band = "10G";
        f = 3 * (l - 9);
    } else {
        band = "100G";
        f = 3 * (l - 10);
    }
    const char* level = f > 2 ? "high" : f > 1 ? "middle" : "low";
    return QStringLiteral(":icons/%1_%2.svg").arg(QLatin1String(band), QLatin1String(level));
}

QIcon VeskUtility::iconThroughputIndicator(double rate) {
    return QIcon(_throughputIndicatorIconName(rate));
}

int64_t VeskUtility::toLongLongFromJsonValue(const QJsonValue& value) {
    return value.toInteger(0);
}

QRegularExpression VeskUtility::regexFromWildcard(const QString& wildcards) {
    qDebug() << "kob::util::regex_from_wcard" << wildcards << "...";
    QStringList converted;
    for (const QString& part : wildcards.split(QLatin1Char('\n'), Qt::KeepEmptyParts))
        converted << QRegularExpression::wildcardToRegularExpression(part);
    const QString expression = QStringLiteral("^(") + converted.join(QLatin1Char('|')) + QStringLiteral(")$");
    qDebug() << "kob::util::regex_from_wcard regex" << expression << ".";
    return QRegularExpression(expression);
}

int VeskUtility::pixelsForCharacters(int count, int pointSize, int pixelSize, int logicalDpiX) {
    if (pointSize < 1 && pixelSize < 1) return -1;
    if (pointSize < 1) return pixelSize * (count + 1);
    return pointSize * (count + 1) * logicalDpiX / 144;
}
