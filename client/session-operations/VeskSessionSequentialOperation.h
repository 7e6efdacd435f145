#pragma once
// The foreground operations of a session (change of directory, refresh,
// rename, delete and the rest) and the queue that runs them one at a time
// on its own thread. A request is accepted only while nothing but touches
// is queued, with the few exceptions of the registration rules; an
// operation's result reaches the session window's handler on the GUI
// thread, which calls finish() as its last step.
#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>

class VeskSessionSequentialOperation : public QObject {
    Q_OBJECT
public:
    VeskSessionSequentialOperation(const QString& name, const QString& displayName, QObject* parent = nullptr);
    ~VeskSessionSequentialOperation() override;

    QString name() const { return _name; }
    QString displayName() const { return _displayName; }
    QDateTime creationTime() const { return _creationTime; }
    unsigned short id() const { return _id; }
    void setId(unsigned short id) { _id = id; }

    // What identifies the request beyond its kind (its paths and values),
    // so that a repeated request is told from a different one.
    virtual QString requestKey() const { return QString(); }

    virtual void exec() = 0;
    virtual bool canRegister(VeskSessionSequentialOperation* queued);
    virtual bool canPerformAsForeground(VeskSessionSequentialOperation*) { return false; }
    virtual bool isBackground() const { return true; }
    virtual bool isFinished() const { return _finished.load(); }
    virtual void resetToCheck() {}
    // The result handler's last step (GUI thread).
    void finish() { _setFinished(); }
    bool hasResultHandler() const;

    void notifyCauseRegisteringRejection(const VeskSessionSequentialOperation* cause);
    QString causeRegisteringRejectionOperationName() const { return _causeName; }
    QString causeRegisteringRejectionOperationDisplayName() const { return _causeDisplayName; }
    // Whether the user is told of the refusal: always, except for the very
    // same request repeated within a second of the one that refused it (a
    // double click, a repeated key).
    bool shouldShowRegisterRejectionDialog() const;

signals:
    // The request was carried out; the session window's handler reads the
    // operation's data and calls finish().
    void performed(VeskSessionSequentialOperation* operation);
    // A failure the user is told of.
    void fileSystemExceptionThrown(const QString& title, const QString& message, bool disconnected);

protected:
    // Waits for the result handler's finish(), at most 500 ms.
    void _waitForFinished() const;
    void _setFinished();

private:
    const QString _name, _displayName;
    const QDateTime _creationTime;
    unsigned short _id = 0;
    std::atomic<bool> _finished{false};
    // Wakes _waitForFinished when the result handler finishes.
    mutable QMutex _finishMutex;
    mutable QWaitCondition _finishCondition;
    QDateTime _causeCreationTime;
    QString _causeName, _causeDisplayName, _causeKey;
};

// One request carried out by one call of the session (the remote file
// system underneath), which answers whether it was carried out and may
// throw the file system's failure. Rename, move, duplicate, delete, link,
// new folder, properties, change of properties and link resolution share
// this one class instead of a class each: they differ only in the call,
// the log tag, the display name and what their result handler reads, and
// the call and the handler are closures of the session window that hold
// what the request needs, so that no kind carries fields of its own.
class VeskSessionCallOperation : public VeskSessionSequentialOperation {
    Q_OBJECT
public:
    VeskSessionCallOperation(const QString& name, const QString& displayName, const char* logTag, const QString& key,
                             std::function<bool()> call, QObject* parent = nullptr);
    void exec() override;
    QString requestKey() const override { return _key; }
    // What a carried-out call gave, for the line "<tag>::exec performed"
    // (" (files=3)" or nothing); read on the queue thread after the call.
    void setPerformedDetail(std::function<std::string()> detail) { _performedDetail = std::move(detail); }

private:
    const char* const _logTag;
    const QString _key;
    const std::function<bool()> _call;
    std::function<std::string()> _performedDetail;
};

// A new speed limit of the session, in bytes a second (0: none), with its
// normalised text; the call hands both to the session.
class VeskSessionModifySpeedLimitOperation : public VeskSessionCallOperation {
    Q_OBJECT
public:
    VeskSessionModifySpeedLimitOperation(int64_t limit, const QString& limitAsFormatted,
                                         const std::function<bool(int64_t, const QString&)>& perform,
                                         QObject* parent = nullptr);
    int64_t limit() const { return _limit; }
    QString limitAsFormatted() const { return _limitAsFormatted; }
    // Accepted beside anything but a queued close.
    bool canRegister(VeskSessionSequentialOperation* queued) override;

private:
    const int64_t _limit;
    const QString _limitAsFormatted;
};

// A keep-alive of the connection: never in a user's way.
class VeskSessionTouchOperation : public VeskSessionSequentialOperation {
    Q_OBJECT
public:
    VeskSessionTouchOperation(std::function<void()> call, QObject* parent = nullptr);
    void exec() override;
    bool canRegister(VeskSessionSequentialOperation* queued) override;
    void resetToCheck() override { _touchesSeen = 0; }

private:
    const std::function<void()> _call;
    int _touchesSeen = 0;
};

// The end of the session: accepted beside anything but another one and run
// on the caller's thread at once.
class VeskSessionCloseOperation : public VeskSessionSequentialOperation {
    Q_OBJECT
public:
    VeskSessionCloseOperation(std::function<void()> call, QObject* parent = nullptr);
    void exec() override;
    bool canRegister(VeskSessionSequentialOperation* queued) override;
    bool canPerformAsForeground(VeskSessionSequentialOperation*) override { return true; }
    bool isBackground() const override { return false; }

private:
    const std::function<void()> _call;
};

class VeskSessionSequentialOperationQueue : public QThread {
    Q_OBJECT
public:
    // The queue's own object lives on the creating (GUI) thread, where the
    // executed operations are deleted.
    VeskSessionSequentialOperationQueue();
    ~VeskSessionSequentialOperationQueue() override;

    void stop();
    void join();

public slots:
    bool registerOperation(VeskSessionSequentialOperation* operation);
    bool canPerformOperationAsForeground(VeskSessionSequentialOperation* operation);
    bool unregisterForegroundOperation(VeskSessionSequentialOperation* operation);

signals:
    // An operation's execution threw; the session window tells the user.
    void operationFailed(const QString& operationName, const QString& message);

protected:
    void run() override;

private:
    VeskSessionSequentialOperation* _fetchOperation();
    void _popOperation(VeskSessionSequentialOperation* operation);
    // Deletes an executed operation on the GUI thread once no result
    // handler of it can still be running there.
    void _reap(VeskSessionSequentialOperation* operation);

    QMutex _mutex;
    QWaitCondition _condition;
    std::deque<VeskSessionSequentialOperation*> _operations;
    // Executed operations whose deletion on the GUI thread is still to come.
    std::set<VeskSessionSequentialOperation*> _reaping;
    unsigned short _nextId = 0;
    bool _stopped = false;
    bool _runFinished = false;
    QWaitCondition _runFinishedCondition;
};
