#pragma once
// The throughput of a session's transfers before the engine's statistics
// tell it. The engine reports a connection's bytes once a second; until its
// first report after a run began counting, the session would show the
// second before the run (the idle figure, or "0.00bps" right after the
// connect), and a run that ends within that second would never be shown
// at all. Until then the runs' own speeds (their bytes written over their
// time, as their rows show them) stand in for the report. A run suspended
// moves nothing from then on, while the report last shown (or its own
// speed) would go on as if it ran, for good when no report follows: its
// suspension stands in as well, with the speeds of the runs still counting
// (none: the idle figure).
#include <QList>
#include <QSet>

class VeskSessionOperation;

class VeskUnreportedRunsThroughput {
public:
    // A run began counting bytes (its state turned transferring).
    void runStarted(const VeskSessionOperation* operation);
    // A statistics report arrived: it tells every run counted so far.
    void reported(const QList<VeskSessionOperation*>& operations);
    // Whether a run with bytes counts, or ended, that no report has told
    // yet, or a run counted so far is suspended; then bytesPerSecond is the
    // sum of the speeds of every run counting and of each unreported run
    // that ended (once).
    bool standIn(const QList<VeskSessionOperation*>& operations, double& bytesPerSecond);

private:
    QSet<const VeskSessionOperation*> _reported, _unreported;
};
