#pragma once
// The concurrency limit of transfers: the working ones (suspended ones
// included) of the new operation's kind of local disk use, over every
// session of a window, against the preferred limit. A refused operation
// is never registered; the window shows the refusal's texts.
#include <QList>
#include <QPair>
#include <QString>

#include "client/session-operations/VeskSessionOperation.h"

class VeskSessionOperationQueueModel;

struct VeskSessionOperationAdmission {
    // Each session's title and its transfer queue.
    using Sessions = QList<QPair<QString, const VeskSessionOperationQueueModel*>>;

    // True when the operation may be queued; otherwise the refusal's text
    // and informative text (which names each session with working
    // transfers). A limit below 1 is no limit.
    static bool canRegister(const VeskSessionOperation& operation, int limit, const Sessions& sessions, QString& text,
                            QString& informativeText);
};
