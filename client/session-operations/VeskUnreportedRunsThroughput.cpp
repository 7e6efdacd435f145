#include "client/session-operations/VeskUnreportedRunsThroughput.h"

#include "client/session-operations/VeskSessionOperation.h"

namespace {

bool counting(const VeskSessionOperation* operation) {
    return operation->state() == VeskSessionOperation::SESS_OP_STATE_TRANSFERRING;
}

}  // namespace

void VeskUnreportedRunsThroughput::runStarted(const VeskSessionOperation* operation) {
    _reported.remove(operation);
    _unreported.insert(operation);
}

void VeskUnreportedRunsThroughput::reported(const QList<VeskSessionOperation*>& operations) {
    _unreported.clear();
    _reported.clear();
    for (const VeskSessionOperation* operation : operations) {
        if (counting(operation)) _reported.insert(operation);
    }
}

bool VeskUnreportedRunsThroughput::standIn(const QList<VeskSessionOperation*>& operations, double& bytesPerSecond) {
    // Only the operations of the list are looked at, so that one gone
    // from it is forgotten.
    QSet<const VeskSessionOperation*> reported, unreported;
    bool standingIn = false;
    double sum = 0;
    for (const VeskSessionOperation* operation : operations) {
        // A run turns transferring with its first count, which may come
        // before its first bytes (a count of none, or bytes its destination
        // already held): it has no speed yet, and "0 bps" beside a moving
        // row would be wrong. It stands in once it has bytes.
        const bool moved = operation->writtenThisRun() > 0;
        if (counting(operation)) {
            sum += operation->speed();
            if (_reported.contains(operation)) {
                reported.insert(operation);
            } else {
                unreported.insert(operation);
                if (moved) standingIn = true;
            }
        } else if (operation->state() == VeskSessionOperation::SESS_OP_STATE_SUSPENDED) {
            // Suspended since the last look, reported or not: it moves
            // nothing now, and the figure is that of the runs still
            // counting, the idle one when none is, not its run's speed.
            if (_reported.contains(operation) || _unreported.contains(operation)) standingIn = true;
        } else if (_unreported.contains(operation) && moved) {
            // Ended before a report came: its run's speed to its end, this
            // once.
            sum += operation->speed();
            standingIn = true;
        }
    }
    _reported.swap(reported);
    _unreported.swap(unreported);
    bytesPerSecond = sum;
    return standingIn;
}
