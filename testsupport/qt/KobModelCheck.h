#pragma once
// Qt's own checker of the item-model contract, attached to a model a test
// drives: while a ModelCheck lives, every change the model signals (resets,
// rows inserted, moved or removed, layout changes, data changed) is checked
// against its indexes, row counts, parents and data, and each breach Qt
// finds fails the running test with Qt's description of it. Views only show
// such mistakes as odd redraws, so every model's tests run under one.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QtGlobal>
#include <mutex>

namespace kobtest {

class ModelCheck {
public:
    explicit ModelCheck(QAbstractItemModel* model) {
        {
            std::lock_guard<std::mutex> held(state().lock);
            if (state().checks++ == 0) state().previous = qInstallMessageHandler(&ModelCheck::write);
        }
        _tester = new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~ModelCheck() {
        delete _tester;
        std::lock_guard<std::mutex> held(state().lock);
        if (--state().checks == 0) qInstallMessageHandler(state().previous);
    }
    ModelCheck(const ModelCheck&) = delete;
    ModelCheck& operator=(const ModelCheck&) = delete;

private:
    // One handler for every check alive at once; the one it took the place
    // of is put back when the last goes.
    struct State {
        std::mutex lock;
        int checks = 0;
        QtMessageHandler previous = nullptr;
    };
    static State& state() {
        static State shared;
        return shared;
    }
    static void write(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (context.category && qstrcmp(context.category, "qt.modeltest") == 0) {
            ADD_FAILURE() << "the item model broke its contract: " << message.toStdString();
            return;
        }
        QtMessageHandler previous;
        {
            std::lock_guard<std::mutex> held(state().lock);
            previous = state().previous;
        }
        if (previous) previous(type, context, message);
    }

    QAbstractItemModelTester* _tester = nullptr;
};

}  // namespace kobtest
