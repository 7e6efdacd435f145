#pragma once
// The bytes a session moved in one statistics interval, over all of its
// connections. The engine samples every connection of a session in one
// pass a second and tells each sample on its own, the connections of a
// pass microseconds apart, unless it merges them itself (only while it
// saves its statistics files): a session on two bonded channels told each
// channel's half, and the status bar showed whichever came last, about
// half of what the session moved. The samples of a pass add up; a
// connection's own next sample comes an interval later and opens the next
// pass.
#include <QString>
#include <QtGlobal>

class VeskStatisticsPass {
public:
    // Adds one connection's sample, with the engine's date-and-time text
    // ("yyyy/MM/dd hh:mm:ss" and, but for merged samples, ".uuuuuu"), and
    // gives the pass's sums so far. A text that tells no time is a pass of
    // its own.
    void add(const QString& dateAndTime, quint64 tx, quint64 rx, quint64& passTx, quint64& passRx);

private:
    // When the pass's first sample was taken, in microseconds (-1: none).
    qint64 _startUsec = -1;
    quint64 _tx = 0, _rx = 0;
};
