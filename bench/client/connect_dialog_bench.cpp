// The connect dialog's answer figure: the time from the user's Return in
// the dialog to the return of the engine client's question that waited for
// it on a thread of its own (target: far below the 64 ms of a wait that
// looks for its answer every 64 ms). Runs on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <chrono>
#include <future>
#include <string>

#include "bench/client/ClientBenchMain.h"
#include "client/app/VeskConnectDialog.h"
#include "client/shell/widgets/VeskLineEdit.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_ReturnToTheWaitingQuestionsReturn(benchmark::State& state) {
    VeskConnectDialog dialog;
    dialog.show();
    for (auto _ : state) {
        Clock::time_point returnedAt;
        auto question = std::async(std::launch::async, [&] {
            std::string username;
            const bool answered = dialog.onUsernameRequested("h", username);
            returnedAt = Clock::now();
            return answered;
        });
        while (dialog.inputLine()->isHidden()) QApplication::processEvents();
        dialog.inputLine()->insert(QStringLiteral("u"));
        const Clock::time_point answeredAt = Clock::now();
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(dialog.inputLine(), &key);
        }
        // The question returns on its own thread; the GUI thread only waits.
        if (!question.get()) {
            state.SkipWithError("the question was not answered");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(returnedAt - answeredAt).count());
    }
}
BENCHMARK(BM_ReturnToTheWaitingQuestionsReturn)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace

// The application lives on main's stack, so that it goes before the
// devices and fonts it uses, not after them among the static objects.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kobbench::runBenchmarks(argc, argv, [] {});
}
