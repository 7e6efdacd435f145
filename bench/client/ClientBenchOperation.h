// What the client benchmarks that run session operations share.
#pragma once

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

#include "client/session-operations/VeskSessionOperation.h"
#include "testsupport/RunCommand.h"

namespace bench_client {

// Runs a shell script in a folder (the benchmarks' trees are made so).
inline void sh(const std::string& folder, const std::string& script) {
    zyrtest::runCommand({"sh", "-c", "cd \"$1\" && " + script, "sh", folder});
}

// Runs the event loop, blocking as the program's does, until the operation
// has ended or is suspended (a spinning loop would take a core from the
// transfer it measures).
inline bool settle(VeskSessionOperation* op) {
    const auto settled = [op] {
        return op->state() == VeskSessionOperation::SESS_OP_STATE_FINISHED ||
               op->state() == VeskSessionOperation::SESS_OP_STATE_SUSPENDED;
    };
    if (settled()) return true;
    QEventLoop loop;
    QObject::connect(op, &VeskSessionOperation::stateChanged, &loop, [&] {
        if (settled()) loop.quit();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    return settled();
}

// The benchmark's world (a session on a test server and its trees), made by
// the first benchmark that needs it and kept in `kept`; one without a
// session is skipped with its reason.
template <class World>
World& world(std::unique_ptr<World>& kept, benchmark::State& state) {
    if (!kept) kept = std::make_unique<World>();
    if (!kept->fsys || !kept->fsys->client()->isConnected()) state.SkipWithError("no session on the test server");
    return *kept;
}

}  // namespace bench_client
