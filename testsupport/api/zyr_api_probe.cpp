// zyr_api_probe: a program that drives the engine through the tools API's
// public headers alone (the process's trusted certificates aside), for the
// end-to-end tests. It starts the library, connects one terminal to HOST
// PORT, runs its steps in the terminal's session, closes it and cleans the
// library up. The user name and the passphrase are not set: the terminal
// asks for them, and the probe answers with the first and the second line
// of its standard input.
//
//   zyr_api_probe HOST PORT CA_FILE STEP...
//   upload SRC DST | download SRC DST   one transfer, to its end; SRC may
//                      name several sources, separated by "|"
//   abort SRC DST      an upload aborted (immediately, 0x9FFD) as soon as
//                      its first bytes were read; "abort-ms M" tells how
//                      long the abort took until the operation had ended
//   abortdownload SRC DST  the same with a download, aborted once its first
//                      bytes were written
//   abortat=BYTES      the aborts after it wait until BYTES were moved
//   bwlimit=BPS        the session's bandwidth limit from now on, in bits
//                      per second each way (-1 for none)
//   runlimit=S | rununtil=OFFSET | measure=S
//                      the transfers after it end after S seconds (their
//                      run-time limit), at the local time OFFSET seconds
//                      from now (their run-until deadline; negative: passed
//                      already) or after measuring for S seconds
//   restart SRC DST    an upload started twice: the second start is refused
//   outputs            the transfers after it hand their results to an output
//                      listener, which prints "results PERFORMED SOURCES"
//                      (files performed, sources determined) after the
//                      operation's line; the operations on remote files
//                      (but the change of mode) print "outputs determined D
//                      completed C rejected R error E entered N exited X"
//                      (targets, sources and destinations reported first;
//                      entries done, refused, failed; directories a remove
//                      entered and exited)
//   resume=FILE        the uploads after it resume from the result-record
//                      file FILE
//   overwrite=TEXT     the transfers after it confirm each overwrite with the
//                      program, which says yes when the path holds TEXT
//   skip=TEXT          the transfers after it ask the program of each file,
//                      which leaves out the files whose path holds TEXT;
//                      each answer is printed as "asked overwrite|file PATH
//                      yes|no"
//   record=FILE        (first) the terminal's operations write their output
//                      log, the result records among it, to FILE
//   mkdir PATH | mkdir1 PATH | rm PATH | mv SRC DST | ln TARGET NAME |
//   chmod MODE PATH    one make-directory (with parents; mkdir1 without), recursive forced
//                      remove, rename, symbolic link or change of mode
//                      (octal) on the server
//   rcopy SRC DST      a remote-initiated transfer: the server copies its SRC
//                      to its DST (recursively); "failed 0xRRRR" after the
//                      operation's line when its listener heard a failure
//   rcopy-noempty SRC DST  the same, leaving out empty directories
//   rcopy-mkdir PATH   a remote-initiated transfer that holds a make-directory's
//                      settings instead of a transfer's: refused when created
//   cycles=N           N further connects and closes of terminals of their own
//   cd DIR | pwd | ls OPTIONS
//                      a change of the session's working directory, a
//                      printing of it ("pwd DIR" after the operation's line)
//                      or a raw listing of it with the listing options
//                      OPTIONS (one "line TEXT" per line of the listing,
//                      then "lines end", after the operation's line)
//   pwdbeside PATH SERVER
//                      a long raw listing of PATH ("-alU --full-time",
//                      unsorted) started and held: the ls that the server
//                      (process SERVER) runs for it is stopped (SIGSTOP) as
//                      soon as it is there, so that the listing cannot end;
//                      a printing of the working directory run to its end in
//                      the same session meanwhile; then the ls let go on
//                      (SIGCONT) and the listing's end: "beside held 0|1
//                      pwd-ms P listing-ms L lines N
//                      listing-working-after-pwd 0|1 pwd-exit E
//                      listing-exit X" (held 0: the ls had ended before it
//                      could be stopped; P the printing's round trip, L the
//                      listing's run from its start)
//   pwdtime            a printing of the working directory alone: "alone
//                      pwd-ms P"
//
// It prints each question ("question user HOST", "question passphrase
// USER"), the session's steps ("session negotiated", "authentication
// completed USER passphrase 0|1"), one line per operation ("op VERB seq S
// exit E reason 0xRRRR files F bytes B order ok|bad sizes ok|bad"), "refused TEXT" for a
// refused second start, "cycles N", "terminal exit E reason 0xRRRR" and
// "statistics samples N records M" (TCP samples, application records). Its
// exit status is 0 when every step could be run.
#include <dirent.h>
#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"
#include "testsupport/api/ProbeAnswers.h"
#include "testsupport/api/ProbeDirectoryResults.h"
#include "testsupport/api/ProbeDirectorySteps.h"
#include "engine/tools-api/ZyrLibrary.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/settings/ZyrTerminalChangeAttributeOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalChangeWorkingDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/ZyrTerminalFileOperations.h"
#include "engine/tools-api/settings/ZyrTerminalLinkOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalListRawOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalMakeDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalPrintWorkingDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRemoteOperationOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRemoveOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRenameOperationProperties.h"
#include "engine/tools-api/ZyrTerminalException.h"
#include "engine/tools-api/ZyrTerminalIOException.h"
#include "engine/tools-api/settings/ZyrTerminalProperties.h"
#include "engine/tools-api/ZyrTerminalTransferOperation.h"
#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"
#include "engine/tools-api/evt/chattr/ZyrChangeAttributeEventListener.h"
#include "engine/tools-api/evt/link/ZyrLinkEventListener.h"
#include "engine/tools-api/evt/mkd/ZyrMakeDirectoryEventListener.h"
#include "engine/tools-api/evt/remove/ZyrRemoveEventListener.h"
#include "engine/tools-api/evt/rename/ZyrRenameEventListener.h"
#include "engine/tools-api/evt/rop/ZyrRemoteOperationEventListener.h"
#include "engine/tools-api/evt/session/ZyrAuthenticationEventListener.h"
#include "engine/tools-api/evt/session/ZyrSessionEventListener.h"
#include "engine/tools-api/evt/transfer/ZyrTransferInitiatorEventListener.h"
#include "engine/tools-api/evt/transfer/ZyrTransferResponderEventListener.h"
#include "engine/tools-api/interaction/ZyrTransferInteractionHandler.h"
#include "engine/tools-api/output/ZyrFileOperationOutputListeners.h"
#include "engine/tools-api/output/ZyrTransferOutputListeners.h"
#include "engine/tools-api/output/ZyrWorkingDirectoryOutputListeners.h"
#include "engine/tools-api/stat/ZyrApplicationStatisticsListener.h"
#include "engine/tools-api/stat/ZyrTransportStatisticsListeners.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace {

using namespace zyr;
using terminal::ZyrTerminal;
using zyrprobe::Answers;
using zyrprobe::Clock;
using zyrprobe::isDirectoryVerb;
using zyrprobe::millisecondsSince;
using zyrprobe::POLL;
using zyrprobe::runDirectoryStep;
using zyrprobe::runPrintBesideListing;
using zyrprobe::timedPrintWorkingDirectory;

constexpr int32_t OVERWRITE_CONFIRM = 11;

class SessionSteps : public evt::session::ZyrSessionEventListener, public evt::session::ZyrAuthenticationEventListener {
public:
    void sessionNegotiated(const evt::session::ZyrSessionEvent&) override { std::printf("session negotiated\n"); }
    void sessionNegotiationFailed(const evt::session::ZyrSessionEvent& e) override {
        std::printf("session failed 0x%04X\n", static_cast<unsigned>(e.getReason()));
    }
    void authenticationCompleted(const evt::session::ZyrAuthenticationEvent& e) override {
        std::printf("authentication completed %s passphrase %d\n", e.getUsername().c_str(), e.hasPassphrase() ? 1 : 0);
    }
    void authenticationFailed(const evt::session::ZyrAuthenticationEvent& e) override {
        std::printf("authentication failed 0x%04X\n", static_cast<unsigned>(e.getReason()));
    }
};

// What one transfer reported, file by file: the bytes its progress reports
// say were moved so far (which never go down), whether they came to the
// size the file started with less its resume position, and whether each
// file's reports came in their order (start, progress, end, completion).
class Progress {
public:
    void started(uint32_t file, int64_t size, int64_t resumed) {
        _step(file, 1, false);
        std::lock_guard<std::mutex> hold(_mutex);
        _files[file].expected = size - resumed;
    }
    void moved(uint32_t file, int64_t soFar) {
        _step(file, 2, true);
        std::lock_guard<std::mutex> hold(_mutex);
        File& f = _files[file];
        if (soFar < f.bytes) _inOrder = false;
        f.bytes = soFar;
        _moved.store(true);
    }
    void finished(uint32_t file) { _step(file, 3, true); }
    void completed(uint32_t file) {
        _step(file, 4, false);
        std::lock_guard<std::mutex> hold(_mutex);
        ++_completed;
        if (_files[file].bytes != _files[file].expected) _sizesAddUp = false;
    }
    bool anyMoved() const { return _moved.load(); }
    int64_t bytes() {
        std::lock_guard<std::mutex> hold(_mutex);
        int64_t sum = 0;
        for (const auto& [file, state] : _files) sum += state.bytes;
        return sum;
    }
    void print(const char* verb, terminal::ZyrTerminalOperation& op) {
        const int64_t moved = bytes();
        std::lock_guard<std::mutex> hold(_mutex);
        std::printf("op %s seq %u exit %u reason 0x%04X files %u bytes %lld order %s sizes %s\n", verb,
                    static_cast<unsigned>(op.getSequence()), static_cast<unsigned>(op.getExitCode()),
                    static_cast<unsigned>(op.getReason()), _completed, static_cast<long long>(moved),
                    _inOrder ? "ok" : "bad", _sizesAddUp ? "ok" : "bad");
    }

private:
    struct File {
        int step = 0;
        int64_t bytes = 0;
        int64_t expected = 0;
    };
    // A step may repeat (progress) only when repeatable; it never goes back.
    void _step(uint32_t file, int step, bool repeatable) {
        std::lock_guard<std::mutex> hold(_mutex);
        File& f = _files[file];
        if (step < f.step || (step == f.step && !repeatable)) _inOrder = false;
        f.step = step;
    }

    std::mutex _mutex;
    std::map<uint32_t, File> _files;
    uint32_t _completed = 0;
    bool _inOrder = true;
    bool _sizesAddUp = true;
    std::atomic<bool> _moved{false};
};

class UploadProgress : public evt::transfer::ZyrTransferInitiatorEventListener {
public:
    explicit UploadProgress(Progress& p) : _p(p) {}
    void fileReadStarted(const FileEvent& e) override {
        if (e.getOperationType() == 1) _p.started(e.getSequence(), e.getSize(), e.getResumePosition());
    }
    void fileRead(const FileEvent& e) override { _p.moved(e.getSequence(), e.getSizeReadOrWritten()); }
    void fileReadFinished(const FileEvent& e) override {
        if (e.getOperationType() == 1) _p.finished(e.getSequence());
    }
    void fileCompleted(const FileEvent& e) override {
        if (e.getOperationType() == 1 && e.getFileReferentType() != 2) _p.completed(e.getSequence());
    }

private:
    Progress& _p;
};

class DownloadProgress : public evt::transfer::ZyrTransferResponderEventListener {
public:
    explicit DownloadProgress(Progress& p) : _p(p) {}
    void fileWriteStarted(const FileEvent& e) override {
        if (e.getOperationType() == 1) _p.started(e.getSequence(), e.getSize(), e.getResumePosition());
    }
    void fileWritten(const FileEvent& e) override { _p.moved(e.getSequence(), e.getSizeWritten()); }
    void fileWriteFinished(const FileEvent& e) override {
        if (e.getOperationType() == 1) _p.finished(e.getSequence());
    }
    void fileCompleted(const FileEvent& e) override {
        if (e.getOperationType() == 1 && e.getFileReferentType() != 2) _p.completed(e.getSequence());
    }

private:
    Progress& _p;
};

// The entries an operation on remote files reported done, and whether its
// begin and end came, for the line "op VERB ... files F ends N".
struct Done {
    std::atomic<int> files{0};
    std::atomic<int> ends{0};
};
class RemoveDone : public evt::remove::ZyrRemoveEventListener {
public:
    explicit RemoveDone(Done& d) : _d(d) {}
    void removeStarted(const evt::remove::ZyrRemoveEvent&) override { ++_d.ends; }
    void removeCompleted(const evt::remove::ZyrRemoveEvent&) override { ++_d.ends; }
    void fileCompleted(const evt::remove::ZyrRemoveFileEvent& e) override { _d.files += e.isDeleted() ? 1 : 0; }

private:
    Done& _d;
};
class MakeDirectoryDone : public evt::mkd::ZyrMakeDirectoryEventListener {
public:
    explicit MakeDirectoryDone(Done& d) : _d(d) {}
    void makeDirectoryStarted(const evt::mkd::ZyrMakeDirectoryEvent&) override { ++_d.ends; }
    void makeDirectoryCompleted(const evt::mkd::ZyrMakeDirectoryEvent&) override { ++_d.ends; }
    void directoryCompleted(const evt::mkd::ZyrMakeDirectoryDirectoryEvent& e) override {
        _d.files += e.isCreated() ? 1 : 0;
    }

private:
    Done& _d;
};
class RenameDone : public evt::rename::ZyrRenameEventListener {
public:
    explicit RenameDone(Done& d) : _d(d) {}
    void renameStarted(const evt::rename::ZyrRenameEvent&) override { ++_d.ends; }
    void renameCompleted(const evt::rename::ZyrRenameEvent&) override { ++_d.ends; }
    void fileCompleted(const evt::rename::ZyrRenameFileEvent& e) override { _d.files += e.isRenamed() ? 1 : 0; }

private:
    Done& _d;
};
class LinkDone : public evt::link::ZyrLinkEventListener {
public:
    explicit LinkDone(Done& d) : _d(d) {}
    void linkStarted(const evt::link::ZyrLinkEvent&) override { ++_d.ends; }
    void linkCompleted(const evt::link::ZyrLinkEvent&) override { ++_d.ends; }
    void fileCompleted(const evt::link::ZyrLinkFileEvent& e) override { _d.files += e.isCreated() ? 1 : 0; }

private:
    Done& _d;
};
class ChangeAttributeDone : public evt::chattr::ZyrChangeAttributeEventListener {
public:
    explicit ChangeAttributeDone(Done& d) : _d(d) {}
    void changeAttributeStarted(const evt::chattr::ZyrChangeAttributeEvent&) override { ++_d.ends; }
    void changeAttributeCompleted(const evt::chattr::ZyrChangeAttributeEvent&) override { ++_d.ends; }

private:
    Done& _d;
};

class RemoteOperationDone : public evt::rop::ZyrRemoteOperationEventListener {
public:
    explicit RemoteOperationDone(Done& d) : _d(d) {}
    void remoteOperationStarted(const evt::rop::ZyrRemoteOperationEvent&) override { ++_d.ends; }
    void remoteOperationCompleted(const evt::rop::ZyrRemoteOperationEvent&) override { ++_d.ends; }
    void remoteOperationFailed(const evt::rop::ZyrRemoteOperationEvent& e) override {
        ++_d.ends;
        failed = e.getReason();
    }
    std::atomic<unsigned> failed{0};

private:
    Done& _d;
};

// The statistics the sessions handed over: TCP samples with the bytes they
// counted, and the application records that name their operation.
class Statistics : public stat::ZyrTcpStatisticsListener, public stat::ZyrApplicationStatisticsListener {
public:
    const std::string& getDestination() const override { return _destination; }
    bool onSetup(const std::string&) const override { return true; }
    void onUpdate(const stat::ZyrTcpStatistics& sample, bool) const override {
        ++samples;
        bytes += sample.tx() + sample.rx();
    }
    void onRecord(const stat::ZyrApplicationStatistics& record) override {
        if (!record.operationName().empty()) ++records;
    }
    mutable std::atomic<int> samples{0};
    mutable std::atomic<uint64_t> bytes{0};
    std::atomic<int> records{0};

private:
    std::string _destination;
};

// The results of a transfer: the files performed and the sources the side
// reported determined.
template <class Listener>
class Results : public Listener {
public:
    void onSourceDetermined(uint32_t, const std::string&, uint16_t, const std::string&) override { ++sources; }
    void onFileTransferPerformed(uint32_t, uint32_t, const std::string& status, uint16_t, const std::string&) override {
        if (status == "OK") ++performed;
    }
    std::atomic<int> performed{0};
    std::atomic<int> sources{0};
};

struct Connection {
    std::string host;
    uint16_t port = 0;
    Answers* answers = nullptr;
    SessionSteps* steps = nullptr;
    Statistics* statistics = nullptr;
    std::string record;
    std::string resume;
    // The bytes an aborted upload reads before the abort.
    int64_t abortAt = 0;
    // The transfers' bounds: run-time limit, run-until deadline and
    // measuring time; none by default.
    int32_t runLimit = -1;
    std::optional<time_t> runUntil;
    uint32_t measure = 0;
    bool outputs = false;
    // The transfers' questions: overwrite only paths holding overwrite (with
    // overwriting confirmed), transfer no file whose path holds skip.
    std::optional<std::string> overwrite;
    std::optional<std::string> skip;
};

// The program's answers to a transfer's questions, each printed as
// "asked overwrite|file PATH yes|no".
template <class Side>
class TransferAnswers : public Side {
public:
    explicit TransferAnswers(const Connection& c) : _overwrite(c.overwrite), _skip(c.skip) {}
    bool isOverwriteConfirmationEnabled() override { return _overwrite.has_value(); }
    bool onOverwriteRequested(const std::string& path, const std::string&, int64_t, const struct tm&,
                              const std::string&, int64_t, const struct tm&, bool&) override {
        return _said("overwrite", path, path.find(*_overwrite) != std::string::npos);
    }
    bool isFileFilterEnabled() override { return _skip.has_value(); }
    bool onFileRequested(uint32_t sourceInfo, uint32_t, const std::string& sourcePath, int64_t, const struct tm&,
                         uint32_t, const std::string&, int64_t, const struct tm&) override {
        // Directories are walked; only files are chosen.
        const bool directory = (sourceInfo & 0x2000000u) != 0;
        return _said("file", sourcePath, directory || sourcePath.find(*_skip) == std::string::npos);
    }

private:
    static bool _said(const char* question, const std::string& path, bool yes) {
        std::printf("asked %s %s %s\n", question, path.c_str(), yes ? "yes" : "no");
        return yes;
    }
    std::optional<std::string> _overwrite;
    std::optional<std::string> _skip;
};

std::unique_ptr<ZyrTerminal> connect(const Connection& c) {
    std::unique_ptr<terminal::ZyrTerminalProperties> settings(terminal::ZyrTerminalProperties::createInstance());
    settings->setStatisticsLogApplication(true);
    settings->setStatisticsLogTransport(true);
    if (!c.record.empty()) settings->setOutputLogging(true, c.record);
    std::unique_ptr<ZyrTerminal> t(ZyrTerminal::createInstance(*settings));
    std::unique_ptr<terminal::ZyrTerminalConnectProperties> p(terminal::ZyrTerminalConnectProperties::createInstance());
    p->setHost(c.host, c.port);
    p->setTransportTimeout(30);
    p->setNumberOfPasswordPrompts(1);
    p->setPubKeyAuthentication(false);
    p->setSshKeyAgent(false);
    t->connect(*p, c.answers, nullptr, c.steps, c.steps, nullptr, c.statistics, nullptr, nullptr, c.statistics);
    return t;
}

std::unique_ptr<terminal::ZyrTerminalTransferOperationProperties> transferOf(const Connection& c, bool upload,
                                                                             const std::string& source,
                                                                             const std::string& destination) {
    std::unique_ptr<terminal::ZyrTerminalTransferOperationProperties> p(
        terminal::ZyrTerminalTransferOperationProperties::createInstance());
    if (upload) {
        p->setDestinationHost(c.host, c.port);
    } else {
        p->setSourceHost(c.host, c.port);
    }
    for (size_t at = 0, end; at <= source.size(); at = end + 1) {
        end = std::min(source.find('|', at), source.size());
        p->addSource(source.substr(at, end - at));
    }
    p->setDestination(destination);
    p->setCopyInRecursive(true);
    if (!c.resume.empty()) p->setResuming(true, c.resume, false);
    if (c.overwrite) p->setOverwriteMode(OVERWRITE_CONFIRM);
    p->setRunTimeLimitation(c.runLimit);
    if (c.runUntil) {
        struct tm until {};
        ::localtime_r(&*c.runUntil, &until);
        p->setRunUntil(&until);
    }
    if (c.measure != 0) p->setNoApplicationIO(false, 0, 0, c.measure);
    return p;
}

// The results an operation on remote files handed to its output listener.
class FileResults : public output::ZyrRemoveOutputListener,
                    public output::ZyrMakeDirectoryOutputListener,
                    public output::ZyrRenameOutputListener,
                    public output::ZyrLinkOutputListener {
public:
    void onFileDetermined(uint32_t, const std::string&, uint16_t, const std::string&) override { ++determined; }
    void onDirectoryDetermined(uint32_t, const std::string&, uint16_t, const std::string&) override { ++determined; }
    void onSourceDetermined(uint32_t, const std::string&, uint16_t, const std::string&) override { ++determined; }
    void onDestinationDetermined(const std::string&, uint16_t, const std::string&) override { ++determined; }
    void onFileCompleted(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) override { ++completed; }
    void onFileRejected(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) override { ++rejected; }
    void onFileError(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) override { ++error; }
    void onDirectoryCompleted(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) override {
        ++completed;
    }
    void onDirectoryRejected(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) override {
        ++rejected;
    }
    void onDirectoryError(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) override { ++error; }
    void onDirectoryEnterCompleted(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) override {
        ++entered;
    }
    void onDirectoryExitCompleted(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) override {
        ++exited;
    }
    void print() const {
        std::printf("outputs determined %d completed %d rejected %d error %d entered %d exited %d\n", determined.load(),
                    completed.load(), rejected.load(), error.load(), entered.load(), exited.load());
    }
    std::atomic<int> determined{0};
    std::atomic<int> completed{0};
    std::atomic<int> rejected{0};
    std::atomic<int> error{0};
    std::atomic<int> entered{0};
    std::atomic<int> exited{0};
};

// The operation's sequence, or "-" for one whose endpoint was never built
// (the peer refused it at once).
std::string sequenceOf(const terminal::ZyrTerminalOperation& op) {
    try {
        return std::to_string(op.getSequence());
    } catch (const sefo::_rt::SefoIllegalStateException&) {
        return "-";
    }
}

bool isFileVerb(const std::string& verb) {
    return verb == "mkdir" || verb == "mkdir1" || verb == "rm" || verb == "mv" || verb == "ln" || verb == "chmod" ||
           verb == "rcopy" || verb == "rcopy-noempty" || verb == "rcopy-mkdir";
}

// Runs one operation on remote files to its end; false when it could not
// be run. first and second are the verb's one or two paths (or mode and
// path).
bool runFileStep(ZyrTerminal& t, const Connection& c, const std::string& verb, const std::string& first,
                 const std::string& second) {
    Done done;
    FileResults results;
    output::ZyrRemoveOutputListener* removeResults = c.outputs ? &results : nullptr;
    output::ZyrMakeDirectoryOutputListener* makeDirectoryResults = c.outputs ? &results : nullptr;
    output::ZyrRenameOutputListener* renameResults = c.outputs ? &results : nullptr;
    output::ZyrLinkOutputListener* linkResults = c.outputs ? &results : nullptr;
    RemoveDone removeDone(done);
    MakeDirectoryDone makeDirectoryDone(done);
    RenameDone renameDone(done);
    LinkDone linkDone(done);
    ChangeAttributeDone changeAttributeDone(done);
    RemoteOperationDone remoteOperationDone(done);
    std::unique_ptr<terminal::ZyrTerminalOperation> op;
    if (verb == "mkdir" || verb == "mkdir1") {
        terminal::ZyrTerminalMakeDirectoryOperationProperties p;
        p.setParents(verb == "mkdir");
        p.addPath(first);
        op.reset(t.createOperation(p));
        auto& makeDirectoryOp = dynamic_cast<terminal::ZyrTerminalMakeDirectoryOperation&>(*op);
        makeDirectoryOp.setEventListener(&makeDirectoryDone);
        makeDirectoryOp.setOutputListener(makeDirectoryResults);
    } else if (verb == "rm") {
        terminal::ZyrTerminalRemoveOperationProperties p;
        p.setForce(true);
        p.setRecursive(true);
        p.addPath(first);
        op.reset(t.createOperation(p));
        auto& removeOp = dynamic_cast<terminal::ZyrTerminalRemoveOperation&>(*op);
        removeOp.setEventListener(&removeDone);
        removeOp.setOutputListener(removeResults);
    } else if (verb == "mv") {
        terminal::ZyrTerminalRenameOperationProperties p;
        p.addSource(first);
        p.setDestination(second);
        op.reset(t.createOperation(p));
        auto& renameOp = dynamic_cast<terminal::ZyrTerminalRenameOperation&>(*op);
        renameOp.setEventListener(&renameDone);
        renameOp.setOutputListener(renameResults);
    } else if (verb == "ln") {
        terminal::ZyrTerminalLinkOperationProperties p;
        p.setSymbolic(true);
        p.addTarget(first);
        p.setLinkNameOrDirectory(second);
        op.reset(t.createOperation(p));
        auto& linkOp = dynamic_cast<terminal::ZyrTerminalLinkOperation&>(*op);
        linkOp.setEventListener(&linkDone);
        linkOp.setOutputListener(linkResults);
    } else if (verb == "rcopy" || verb == "rcopy-noempty") {
        terminal::ZyrTerminalTransferOperationProperties transfer;
        transfer.addSource(first);
        transfer.setDestination(second);
        transfer.setCopyInRecursive(true);
        transfer.setNoCopyEmptyDirectory(verb == "rcopy-noempty");
        terminal::ZyrTerminalRemoteOperationOperationProperties p;
        p.setOperationProperties(transfer);
        op.reset(t.createOperation(p));
        dynamic_cast<terminal::ZyrTerminalRemoteOperationOperation&>(*op).setEventListener(&remoteOperationDone);
    } else if (verb == "rcopy-mkdir") {
        terminal::ZyrTerminalMakeDirectoryOperationProperties directory;
        directory.addPath(first);
        terminal::ZyrTerminalRemoteOperationOperationProperties p;
        p.setOperationProperties(directory);
        op.reset(t.createOperation(p));
    } else {
        terminal::ZyrTerminalChangeAttributeOperationProperties p;
        p.setUsingModeSubstitute(true);
        p.setModesSubstitute(static_cast<uint32_t>(std::strtoul(first.c_str(), nullptr, 8)));
        p.addPath(second);
        op.reset(t.createOperation(p));
        dynamic_cast<terminal::ZyrTerminalChangeAttributeOperation&>(*op).setEventListener(&changeAttributeDone);
    }
    op->execute();
    if (!op->isFinished()) return false;
    std::printf("op %s seq %s exit %u reason 0x%04X files %d ends %d\n", verb.c_str(), sequenceOf(*op).c_str(),
                static_cast<unsigned>(op->getExitCode()), static_cast<unsigned>(op->getReason()), done.files.load(),
                done.ends.load());
    if (remoteOperationDone.failed != 0) std::printf("failed 0x%04X\n", remoteOperationDone.failed.load());
    if (c.outputs && verb != "chmod" && verb.rfind("rcopy", 0) != 0) results.print();
    return true;
}

// Runs one step in the terminal's session; false when it could not be run.
bool runStep(ZyrTerminal& t, const Connection& c, const std::string& verb, const std::string& source,
             const std::string& destination) {
    const bool upload = verb != "download" && verb != "abortdownload";
    const auto settings = transferOf(c, upload, source, destination);
    std::unique_ptr<terminal::ZyrTerminalOperation> op(t.createOperation(*settings));
    Progress progress;
    UploadProgress uploadProgress(progress);
    DownloadProgress downloadProgress(progress);
    Results<output::ZyrTransferInitiatorOutputListener> sent;
    Results<output::ZyrTransferResponderOutputListener> received;
    TransferAnswers<interaction::ZyrTransferInitiatorInteractionHandler> sendingAnswers(c);
    TransferAnswers<interaction::ZyrTransferResponderInteractionHandler> receivingAnswers(c);
    const bool asking = c.overwrite || c.skip;
    if (upload) {
        auto& initiator = dynamic_cast<terminal::ZyrTerminalTransferOperationInitiator&>(*op);
        initiator.setEventListener(&uploadProgress);
        if (c.outputs) initiator.setOutputListener(&sent);
        if (asking) initiator.setInitiatorInteractionHandler(&sendingAnswers);
    } else {
        auto& responder = dynamic_cast<terminal::ZyrTerminalTransferOperationResponder&>(*op);
        responder.setEventListener(&downloadProgress);
        if (c.outputs) responder.setOutputListener(&received);
        if (asking) responder.setResponderInteractionHandler(&receivingAnswers);
    }
    std::optional<Clock::time_point> aborted;
    if (verb == "upload" || verb == "download") {
        op->execute();
    } else {
        op->start();
        if (verb == "restart") {
            try {
                op->start();
                std::printf("second start accepted\n");
            } catch (const sefo::_rt::SefoException& e) {
                std::printf("refused %s\n", e.getMessages().c_str());
            }
        }
        if (verb == "abort" || verb == "abortdownload") {
            while (op->isWorking() && (!progress.anyMoved() || progress.bytes() < c.abortAt))
                std::this_thread::sleep_for(POLL);
            terminal::ZyrTerminalAbortOptions now;
            now.setImmediately(true);
            aborted = Clock::now();
            op->abort(ZyrpReasonCodes::REASON_ABORT_BY_APP, now);
        }
        while (op->isWorking()) std::this_thread::sleep_for(POLL);
        op->shutdown();
        if (aborted) std::printf("abort-ms %.0f\n", millisecondsSince(*aborted));
    }
    if (!op->isFinished()) return false;
    progress.print(verb.c_str(), *op);
    if (c.outputs) {
        std::printf("results %d %d\n", sent.performed.load() + received.performed.load(),
                    sent.sources.load() + received.sources.load());
    }
    return true;
}

// A step that sets how the steps after it run (outputs, overwrite=,
// skip=, resume=, abortat=, runlimit=, rununtil=, measure=, bwlimit=):
// false for any other step.
bool takeSetting(Connection& c, ZyrTerminal& t, const std::string& step) {
    const auto value = [&step](const char* key) -> const char* {
        const size_t length = std::strlen(key);
        return step.compare(0, length, key) == 0 ? step.c_str() + length : nullptr;
    };
    const char* v = nullptr;
    if (step == "outputs") {
        c.outputs = true;
    } else if ((v = value("overwrite=")) != nullptr) {
        c.overwrite = v;
    } else if ((v = value("skip=")) != nullptr) {
        c.skip = v;
    } else if ((v = value("resume=")) != nullptr) {
        c.resume = v;
    } else if ((v = value("abortat=")) != nullptr) {
        c.abortAt = std::atoll(v);
    } else if ((v = value("runlimit=")) != nullptr) {
        c.runLimit = std::atoi(v);
    } else if ((v = value("rununtil=")) != nullptr) {
        c.runUntil = ::time(nullptr) + std::atoll(v);
    } else if ((v = value("measure=")) != nullptr) {
        c.measure = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
    } else if ((v = value("bwlimit=")) != nullptr) {
        const int64_t limit = std::atoll(v);
        t.updateBandwidthManagement(limit, limit, -1, -1);
    } else {
        return false;
    }
    return true;
}

int run(Connection c, const std::vector<std::string>& steps) {
    std::unique_ptr<ZyrTerminal> t = connect(c);
    std::printf("connected\n");
    for (size_t i = 0; i < steps.size(); ++i) {
        if (takeSetting(c, *t, steps[i])) continue;
        if (steps[i].rfind("cycles=", 0) == 0) {
            const int cycles = std::atoi(steps[i].c_str() + 7);
            for (int n = 0; n < cycles; ++n) connect(c)->close();
            std::printf("cycles %d\n", cycles);
            continue;
        }
        if (steps[i] == "pwdtime") {
            uint8_t exitCode = 0;
            const double pwd = timedPrintWorkingDirectory(*t, exitCode);
            if (pwd < 0) return 2;
            std::printf("alone pwd-ms %.1f pwd-exit %u\n", pwd, static_cast<unsigned>(exitCode));
            continue;
        }
        if (steps[i] == "pwdbeside") {
            if (i + 2 >= steps.size() ||
                !runPrintBesideListing(*t, steps[i + 1], static_cast<pid_t>(std::atoi(steps[i + 2].c_str()))))
                return 2;
            i += 2;
            continue;
        }
        if (steps[i] == "pwd") {
            if (!runDirectoryStep(*t, steps[i], "")) return 2;
            continue;
        }
        if (isDirectoryVerb(steps[i])) {
            if (i + 1 >= steps.size() || !runDirectoryStep(*t, steps[i], steps[i + 1])) return 2;
            i += 1;
            continue;
        }
        if (steps[i] == "mkdir" || steps[i] == "mkdir1" || steps[i] == "rm" || steps[i] == "rcopy-mkdir") {
            if (i + 1 >= steps.size() || !runFileStep(*t, c, steps[i], steps[i + 1], "")) return 2;
            i += 1;
            continue;
        }
        if (isFileVerb(steps[i])) {
            if (i + 2 >= steps.size() || !runFileStep(*t, c, steps[i], steps[i + 1], steps[i + 2])) return 2;
            i += 2;
            continue;
        }
        if (i + 2 >= steps.size() || !runStep(*t, c, steps[i], steps[i + 1], steps[i + 2])) return 2;
        i += 2;
    }
    t->close();
    std::printf("terminal exit %u reason 0x%04X\n", static_cast<unsigned>(t->getExitCode()),
                static_cast<unsigned>(t->getReason()));
    std::printf("statistics samples %d records %d\n", c.statistics->samples.load(), c.statistics->records.load());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s HOST PORT CA_FILE STEP...\n", argv[0]);
        return 2;
    }
    std::string user;
    std::string passphrase;
    std::getline(std::cin, user);
    std::getline(std::cin, passphrase);
    Answers answers(user, passphrase);
    SessionSteps steps;
    Statistics statistics;
    Connection c;
    c.host = argv[1];
    c.port = static_cast<uint16_t>(std::atoi(argv[2]));
    c.answers = &answers;
    c.steps = &steps;
    c.statistics = &statistics;
    int first = 4;
    if (argc > first && std::strncmp(argv[first], "record=", 7) == 0) c.record = argv[first++] + 7;
    ZyrLibrary::init();
    ZyrLibrary::startUp(0, 0, false, false, false, "");
    int status = 0;
    try {
        // The process's trust anchors: the one step outside the tools API.
        _zyr::security::ZyrsKeyStore::setup(argv[3], "");
        status = run(c, std::vector<std::string>(argv + first, argv + argc));
    } catch (const terminal::ZyrTerminalIOException& e) {
        std::printf("failed io exit %u reason 0x%04X\n", e.getExitCode(), e.getReason());
        status = 1;
    } catch (const terminal::ZyrTerminalException& e) {
        std::printf("failed exit %u reason 0x%04X\n", e.getExitCode(), e.getReason());
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        status = 1;
    }
    ZyrLibrary::cleanUp();
    return status;
}
