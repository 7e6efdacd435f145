#include "client/session/VeskStatisticsPass.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// A pass takes the engine a few microseconds; a quarter of a second leaves
// room for a busy machine and stays far below the one-second interval (a
// connection's closing sample, taken early, then opens a pass of its own).
constexpr qint64 kPassUsec = 250 * 1000;

// The time the text tells, in microseconds since the epoch as if it were
// UTC (only differences count), or -1.
qint64 usecOf(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{4})\\D(\\d{2})\\D(\\d{2})\\s+(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,6}))?"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return -1;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid()) return -1;
    const QString fraction = match.captured(7);
    const qint64 micros = fraction.isEmpty() ? 0 : fraction.leftJustified(6, QLatin1Char('0')).toLongLong();
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() * 1000 + micros;
}

}  // namespace

void VeskStatisticsPass::add(const QString& dateAndTime, quint64 tx, quint64 rx, quint64& passTx, quint64& passRx) {
    const qint64 at = usecOf(dateAndTime);
    if (at < 0 || _startUsec < 0 || at < _startUsec || at - _startUsec >= kPassUsec) {
        _startUsec = at;
        _tx = 0;
        _rx = 0;
    }
    _tx += tx;
    _rx += rx;
    passTx = _tx;
    passRx = _rx;
}
