/*
 * Checks which attributes the receiving manager writes to an entry, first as a choice and then on
 * disk. One fixture turns chooseFileAttributes into a line of text for table rows of options. The
 * other builds real files, directories and links in a temporary folder, passes them to
 * modifyFileAttributes and reads the result back with lstat, in some tests against what rsync
 * itself does. Both set the options in the shared v before they set up a manager, since a manager
 * works out its choice once. A test that changes options therefore needs a new manager.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrFile.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/responder/tests/ResponderManagerRig.h"
#include "sefo/_std/umask/umask.h"
#include "sefo/io/SefoFileAttributes.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::driver::transfer::responder::ZyrdtrManager;

namespace zyrdtr_manager_attributes_test {

class ResponderAttributes : public transfertest::ResponderManagerRig {
protected:
    // Every option the rows set, back to off.
    void clear() {
        // The rows share one v, so an option that a row sets but this list lacks would stay on for
        // the rows after it. A new row with a new option needs that option added here.
        for (bool* option :
             {&v.isSyncEx, &v.isSyncExRsyncCompatible, &v.isSyncExSuper, &v.isSyncExNoSuper, &v.privileged,
              &v.isPreservePermission, &v.isPreservePermissionMode, &v.isPreservePermissionTimestamps,
              &v.isPreservePermissionTimestampsNoDirectory, &v.isPreserveExecutability, &v.isPreserveOwner,
              &v.isPreserveGroup, &v.isPreserveModified, &v.isPreserveAccessed, &v.isNotPreserveModifiedForDirectory,
              &v.isNotPreserveModifiedForLink}) {
            *option = false;
        }
    }
    // Every predicate for one entry, as "name=0|1" words, read from the
    // choice the attribute writers take.
    static std::string predicates(const ZyrdtrManager& m, bool d, bool l) {
        const _zyr::driver::transfer::responder::ZyrdtrAttributeChoice c = m.chooseFileAttributes(d, l);
        std::string text;
        // The first word gets no leading space and each later one does, giving "all=1 mode=0 ...".
        // The rows compare the whole text, so the order of the add calls below is part of every
        // expected string.
        auto add = [&text](const char* name, bool value) {
            text += std::string(text.empty() ? "" : " ") + name + "=" + (value ? "1" : "0");
        };
        add("all", c.all);
        add("mode", c.mode);
        add("og", c.ownerGroup);
        add("wa", c.winAttributes);
        add("owner", c.owner);
        add("group", c.group);
        add("ts", c.timestamps);
        add("mt", c.modified);
        add("at", c.accessed);
        add("ct", c.created);
        add("exe", c.executability);
        add("setid", c.setIdBits);
        return text;
    }
};

TEST_F(ResponderAttributes, ThePredicatesFollowTheOptionsForEachKindOfEntry) {
    using Values = zyrdttest::FakeTransferHandler::Values;
    struct Row {
        const char* name;
        std::function<void(Values&)> options;
        bool d, l;
        const char* expected;
        // Only the row about the accepting side sets this; the others leave it out and are set up
        // as the side that does not accept.
        bool accepting = false;
    };
    // all=1 stands for a single write of everything, and the words for the parts then stay 0. When
    // one part has to be held back, all drops to 0 and the parts still wanted are listed one by
    // one.
    const Row rows[] = {
        {"nothing preserved", [](Values&) {}, false, false,
         "all=0 mode=0 og=0 wa=0 owner=0 group=0 ts=0 mt=0 at=0 ct=0 exe=0 setid=0"},
        {"preserving without naming any is one write", [](Values& v) { v.isPreservePermission = true; }, false, false,
         "all=1 mode=0 og=0 wa=0 owner=0 group=0 ts=0 mt=0 at=0 ct=0 exe=0 setid=0"},
        {"a directory without its modification time leaves the one write",
         [](Values& v) {
             // The first option alone gives all=1. Holding back a directory's modification time
             // splits that write: mode, og, wa, owner, group and ct become 1, while ts, mt and at
             // stay 0.
             v.isPreservePermission = true;
             v.isNotPreserveModifiedForDirectory = true;
         },
         true, false, "all=0 mode=1 og=1 wa=1 owner=1 group=1 ts=0 mt=0 at=0 ct=1 exe=0 setid=0"},
        {"a file keeps the one write beside that option",
         [](Values& v) {
             v.isPreservePermission = true;
             v.isNotPreserveModifiedForDirectory = true;
         },
         false, false, "all=1 mode=0 og=0 wa=0 owner=0 group=0 ts=0 mt=0 at=0 ct=0 exe=0 setid=0"},
        {"a link without its modification time",
         [](Values& v) {
             v.isPreservePermission = true;
             v.isNotPreserveModifiedForLink = true;
         },
         false, true, "all=0 mode=1 og=1 wa=1 owner=1 group=1 ts=0 mt=0 at=0 ct=1 exe=0 setid=0"},
        {"no times for a directory: neither one write nor its creation time",
         [](Values& v) {
             // Differs from the two rows above in ct=0: this option withholds the creation time as
             // well, where leaving out only the modification time kept ct=1.
             v.isPreservePermission = true;
             v.isPreservePermissionTimestampsNoDirectory = true;
         },
         true, false, "all=0 mode=1 og=1 wa=1 owner=1 group=1 ts=0 mt=0 at=0 ct=0 exe=0 setid=0"},
        {"named timestamps, but not for directories",
         [](Values& v) {
             // Naming timestamps narrows the choice to them, and the last option then takes them
             // away from a directory, so every word ends at 0.
             v.isPreservePermission = true;
             v.isPreservePermissionTimestamps = true;
             v.isPreserveAccessed = true;
             v.isPreservePermissionTimestampsNoDirectory = true;
         },
         true, false, "all=0 mode=0 og=0 wa=0 owner=0 group=0 ts=0 mt=0 at=0 ct=0 exe=0 setid=0"},
        {"named timestamps for a file",
         [](Values& v) {
             // The same four options as the row above with d false, which shows that the last one
             // leaves files alone: ts=1 and at=1.
             v.isPreservePermission = true;
             v.isPreservePermissionTimestamps = true;
             v.isPreserveAccessed = true;
             v.isPreservePermissionTimestampsNoDirectory = true;
         },
         false, false, "all=0 mode=0 og=0 wa=0 owner=0 group=0 ts=1 mt=0 at=1 ct=0 exe=0 setid=0"},
        {"named parts without preserving are nothing",
         [](Values& v) {
             v.isPreservePermissionMode = true;
             v.isPreserveOwner = true;
         },
         false, false, "all=0 mode=0 og=0 wa=0 owner=0 group=0 ts=0 mt=0 at=0 ct=0 exe=0 setid=0"},
        {"rsync-compatible owner unprivileged: only the group",
         [](Values& v) {
             // privileged stays false, so the owner that was asked for is dropped, while the group
             // and the modification time are kept.
             v.isSyncEx = v.isSyncExRsyncCompatible = true;
             v.isPreservePermission = v.isPreserveOwner = v.isPreserveGroup = v.isPreserveModified = true;
         },
         false, false, "all=0 mode=0 og=0 wa=0 owner=0 group=1 ts=0 mt=1 at=0 ct=0 exe=0 setid=0"},
        {"rsync-compatible owner as root, with its set-id bits",
         [](Values& v) {
             v.isSyncEx = v.isSyncExRsyncCompatible = true;
             v.isPreservePermission = v.isPreserveOwner = v.isPreserveGroup = true;
             v.privileged = true;
         },
         false, false, "all=0 mode=0 og=0 wa=0 owner=1 group=1 ts=0 mt=0 at=0 ct=0 exe=0 setid=1"},
        {"the super option keeps the owner, but unprivileged no set-id bits",
         [](Values& v) {
             // Here the owner comes from the super option and not from privilege. The set-id bits
             // need real privilege too, hence owner=1 with setid=0.
             v.isSyncEx = v.isSyncExRsyncCompatible = true;
             v.isPreservePermission = v.isPreserveOwner = true;
             v.isSyncExSuper = true;
         },
         false, false, "all=0 mode=0 og=0 wa=0 owner=1 group=0 ts=0 mt=0 at=0 ct=0 exe=0 setid=0"},
        {"the accepting side ignores the peer's super option",
         [](Values& v) {
             // The options equal those of the row above; only the accepting flag at the end
             // differs, and it turns owner=1 into owner=0.
             v.isSyncEx = v.isSyncExRsyncCompatible = true;
             v.isPreservePermission = v.isPreserveOwner = true;
             v.isSyncExSuper = true;
         },
         false, false, "all=0 mode=0 og=0 wa=0 owner=0 group=0 ts=0 mt=0 at=0 ct=0 exe=0 setid=0", true},
        {"no-super drops the owner also for root",
         [](Values& v) {
             // The mode is named as well, so the row shows that the rest of the choice survives:
             // mode=1 remains while owner and, with it, setid fall to 0 in spite of privilege.
             v.isSyncEx = v.isSyncExRsyncCompatible = true;
             v.isPreservePermission = v.isPreserveOwner = v.isPreservePermissionMode = true;
             v.isSyncExNoSuper = true;
             v.privileged = true;
         },
         false, false, "all=0 mode=1 og=0 wa=0 owner=0 group=0 ts=0 mt=0 at=0 ct=0 exe=0 setid=0"},
        {"root without the owner gets no set-id bits",
         [](Values& v) {
             v.isPreservePermission = v.isPreservePermissionMode = v.isPreserveExecutability = true;
             v.privileged = true;
         },
         false, false, "all=0 mode=1 og=0 wa=0 owner=0 group=0 ts=0 mt=0 at=0 ct=0 exe=1 setid=0"},
        {"root preserving everything in one write keeps set-id bits",
         [](Values& v) {
             // The single write includes the owner, so privilege is enough for setid=1 although no
             // owner option is named.
             v.isPreservePermission = true;
             v.privileged = true;
         },
         false, false, "all=1 mode=0 og=0 wa=0 owner=0 group=0 ts=0 mt=0 at=0 ct=0 exe=0 setid=1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clear();
        row.options(v);
        // Set up after the options are in v, and new for each row, because a manager that had
        // already made its choice would answer with an earlier row's options.
        ZyrdtrManager fresh;
        setUp(fresh, row.accepting);
        EXPECT_EQ(predicates(fresh, row.d, row.l), row.expected);
    }
}

// The choice is worked out once a transfer: one manager asked for every
// kind of entry in turn, again and again, answers for each what a manager
// asked for that kind alone does.
TEST_F(ResponderAttributes, OneManagerAnswersEachKindOfEntryAsAFreshOne) {
    clear();
    v.isPreservePermission = true;
    v.isNotPreserveModifiedForDirectory = true;
    v.isNotPreserveModifiedForLink = true;
    const std::pair<bool, bool> kinds[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    // The reference answers, each from a manager that was asked about one kind only, so no earlier
    // question can have influenced them.
    std::vector<std::string> alone;
    for (const auto& [d, l] : kinds) {
        ZyrdtrManager fresh;
        setUp(fresh, false);
        alone.push_back(predicates(fresh, d, l));
    }
    // If a file and a directory gave the same text, a manager that repeated its first answer for
    // every kind would pass unnoticed. With these options a file keeps all=1 and a directory is
    // split into parts.
    ASSERT_NE(alone[0], alone[1]) << "the options must tell a file from a directory";
    ZyrdtrManager asked;
    setUp(asked, false);
    // The second round asks for each kind again after the others were answered, which catches an
    // answer stored for one kind and overwritten by another.
    for (int round = 0; round < 2; ++round) {
        for (size_t kind = 0; kind < 4; ++kind) {
            EXPECT_EQ(predicates(asked, kinds[kind].first, kinds[kind].second), alone[kind])
                << "kind " << kind << ", round " << round;
        }
    }
}

}  // namespace zyrdtr_manager_attributes_test

namespace zyrdtr_manager_attributes_test {

using _zyr::driver::transfer::responder::ZyrdtrDestination;
using _zyr::driver::transfer::responder::ZyrdtrFile;
using _zyr::driver::transfer::responder::ZyrdtrFileRef;
using sefo::io::SefoFileAttributes;

// A fixed moment in the past, so a file that was just written, with the current time, cannot be
// mistaken for one that received the sender's time.
constexpr time_t SOURCE_TIME = 1700000000;

// Reads a link itself and not its target. When the entry is missing the struct stays zeroed, so
// mode, owner and time all read as 0.
struct stat lstatOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// A written entry as the data-chunk writer hands it over: bound to its path
// before it existed (so this transfer made it), carrying the sender's
// attributes of a file of the given mode and the source time.
class ResponderAppliedAttributes : public transfertest::ResponderManagerRig {
protected:
    // The umask in force, as the engine takes it at its start.
    ResponderAppliedAttributes() { Sefo_umask_save(); }

    ZyrdtrFileRef written(const std::string& name, mode_t sourceMode, bool directory = false, bool exit = false,
                          bool existed = false) {
        const std::string source = tmp.file("source-" + name);
        if (directory) {
            ::mkdir(source.c_str(), 0700);
        } else {
            tmp.write("source-" + name, "s");
        }
        ::chmod(source.c_str(), sourceMode);
        // Set after the content and mode, since writing the file later would move its modification
        // time. The attributes are loaded below only once mode and time are both in place.
        const struct timespec times[2] = {{SOURCE_TIME, 0}, {SOURCE_TIME, 0}};
        ::utimensat(AT_FDCWD, source.c_str(), times, 0);
        std::unique_ptr<SefoFileAttributes> sent(SefoFileAttributes::createByLoadStat(source, 0));

        const std::string path = tmp.file("dest/" + name);
        ::mkdir(tmp.file("dest").c_str(), 0755);
        // An entry that was there before starts with 0600, unlike the 0644 of a new file, so the
        // tests can tell a kept mode from a fresh one.
        if (existed) {
            tmp.write("dest/" + name, "old");
            ::chmod(path.c_str(), 0600);
        }
        ZyrdtrFileRef f = ZyrdtrFile::createInstance(name, 1, 1, {}, nullptr, 0, false, exit, 0);
        f->setPath(path, "", false, static_cast<uint16_t>((directory ? S_IFDIR : S_IFREG) | sourceMode), true, 0,
                   directory, false, false, false, "", destination());
        // Has to run before the entry is made below. Otherwise a new entry would already be on
        // disk at this point and look like one that was there before the transfer.
        f->onBeforePerformingOperation(true);
        if (directory) {
            ::mkdir(path.c_str(), 0755);
        } else if (!existed) {
            tmp.write("dest/" + name, "new");
            ::chmod(path.c_str(), 0644);
        }
        f->setFileAttributesToWrite(sent->getType(), sent->getBufferPtr(), sent->getLength());
        return f;
    }
    // The transfer's destination as the records see it.
    const ZyrdtrDestination* destination() {
        // Made on first use and then shared by the file records of a test. The fixture owns it and
        // callers get a plain pointer, so the records must not be used after the fixture is gone.
        if (!_destination) _destination.reset(ZyrdtrDestination::createInstance(tmp.file("dest")));
        return _destination.get();
    }
    // Call this after the options in v are set. It points the transfer at the same dest folder
    // that written() fills.
    std::unique_ptr<ZyrdtrManager> managerOver(bool accepting = false) {
        v.getDestination = tmp.file("dest");
        auto fresh = std::make_unique<ZyrdtrManager>();
        setUp(*fresh, accepting);
        return fresh;
    }

private:
    std::unique_ptr<ZyrdtrDestination> _destination;
};

// The mode rsync gives dest/f from src/f of the mode given, with dest/f
// there before (mode 0600) or not; -1 when rsync fails.
int rsyncMode(const char* options, mode_t sourceMode, bool existed) {
    zyrtest::TempDir top;
    top.write("src", "s");
    ::chmod(top.file("src").c_str(), sourceMode);
    if (existed) {
        top.write("dest", "old");
        ::chmod(top.file("dest").c_str(), 0600);
    }
    // The folder travels as $1 and is quoted, so spaces in its path do no harm. The options are
    // pasted into the command unquoted, so the shell splits them into separate words.
    const zyrtest::CommandResult r =
        zyrtest::runCommand({"sh", "-c", std::string("rsync ") + options + " \"$1\"/src \"$1\"/dest", "-", top.path()});
    if (r.status != 0) return -1;
    return static_cast<int>(lstatOf(top.file("dest")).st_mode & 07777);
}

TEST_F(ResponderAppliedAttributes, AWrittenFileGetsTheSendersAttributesOrTheModeOptions) {
    using Values = zyrdttest::FakeTransferHandler::Values;
    const auto rsyncCompatible = [](Values& v) { v.isSyncEx = v.isSyncExRsyncCompatible = true; };
    struct Row {
        const char* name;
        std::function<void(Values&)> options;
        mode_t sourceMode;
        bool existed;
        // When this is set the mode field is not looked at, which is why those rows carry 0 there.
        const char* rsync;  // the rsync options whose result is expected, or the mode below
        mode_t mode;
        bool sourceTime;
    };
    // A new file starts at 0644. In the third row the mode options add 0111 to that, giving 0755,
    // and the sender's 0600 plays no part. The source time is expected only in the rows that write
    // everything at once; naming just the mode leaves the time alone.
    const Row rows[] = {
        {"all in one write", [](Values& v) { v.isPreservePermission = true; }, 0751, false, nullptr, 0751, true},
        {"only the mode", [](Values& v) { v.isPreservePermission = v.isPreservePermissionMode = true; }, 0604, false,
         nullptr, 0604, false},
        {"nothing preserved: the mode options", [](Values& v) { v.isUsingModePlus = true, v.getModePlus = 0111; }, 0600,
         false, nullptr, 0755, false},
        {"rsync-compatible new file", rsyncCompatible, 0777, false, "-r", 0, false},
        {"rsync-compatible new file from a set-user-id one", rsyncCompatible, 04755, false, "-r", 0, false},
        {"rsync-compatible existing file keeps its mode", rsyncCompatible, 0755, true, "-r", 0, false},
        {"unprivileged: no set-id bits", [](Values& v) { v.isPreservePermission = true; }, 04751, false, nullptr, 0751,
         true},
        {"privileged with the owner: the set-id bits",
         [](Values& v) {
             // Preserving without naming a part includes the owner, so together with privilege the
             // 04000 bit stays and 04751 arrives whole.
             v.isPreservePermission = true;
             v.privileged = true;
         },
         04751, false, nullptr, 04751, true},
        // Deliberately unlike rsync -p as root, which keeps them.
        {"privileged without the owner: no set-id bits",
         [](Values& v) {
             // Naming only the mode leaves the owner out. A set-id bit would then act for whoever
             // owns the new file, and 04751 is expected to come out as 0751.
             v.isPreservePermission = v.isPreservePermissionMode = true;
             v.privileged = true;
         },
         04751, false, nullptr, 0751, false},
    };
    const bool haveRsync = zyrtest::haveProgram("rsync");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without rsync only the rows that take their expectation from it are passed over; the
        // rows with a mode of their own still run.
        if (row.rsync != nullptr && !haveRsync) continue;
        // Covers the switches that the rows above turn on. A row that uses another one must add it
        // here, or it stays on for the rows that follow.
        for (bool* option : {&v.isSyncEx, &v.isSyncExRsyncCompatible, &v.isPreservePermission,
                             &v.isPreservePermissionMode, &v.isUsingModePlus, &v.privileged}) {
            *option = false;
        }
        row.options(v);
        auto m = managerOver();
        // Expects dest/f to be free, as each round ends by unlinking it. A file left over from the
        // round before would make a new file look like an existing one.
        ZyrdtrFileRef f = written("f", row.sourceMode, false, false, row.existed);
        m->modifyFileAttributes(*f);
        const struct stat st = lstatOf(f->getPath());
        const int expected =
            row.rsync != nullptr ? rsyncMode(row.rsync, row.sourceMode, row.existed) : static_cast<int>(row.mode);
        EXPECT_EQ(static_cast<int>(st.st_mode & 07777), expected);
        // Compares in both directions: where the row says false, finding the sender's time on the
        // file is a failure too.
        EXPECT_EQ(st.st_mtime == SOURCE_TIME, row.sourceTime);
        ::unlink(f->getPath().c_str());
    }
}

// The mode rsync -r gives a new directory made from a source directory of
// the given mode in a parent with or without its set-group-id bit; -1 when
// rsync fails.
int rsyncDirectoryMode(mode_t sourceMode, bool setGidParent) {
    zyrtest::TempDir top;
    ::mkdir(top.file("src").c_str(), 0700);
    ::chmod(top.file("src").c_str(), sourceMode);
    ::mkdir(top.file("parent").c_str(), 0755);
    ::chmod(top.file("parent").c_str(), setGidParent ? 02755 : 0755);
    // The source has no trailing slash, so rsync creates the directory parent/src itself rather
    // than copying its content into parent. That new directory's mode is the one read below.
    const zyrtest::CommandResult r =
        zyrtest::runCommand({"sh", "-c", "rsync -r \"$1\"/src \"$1\"/parent/", "-", top.path()});
    if (r.status != 0) return -1;
    return static_cast<int>(lstatOf(top.file("parent/src")).st_mode & 07777);
}

// Without the modes kept, a new directory's set-group-id bit is the one its
// parent gave it, as rsync -r leaves it, never the sender's.
TEST_F(ResponderAppliedAttributes, ANewDirectoryKeepsItsParentsSetGroupIdBitNotTheSenders) {
    // Every expectation of this test comes from rsync, so without it nothing is left to compare
    // and the whole test is skipped.
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    v.isSyncEx = v.isSyncExRsyncCompatible = true;
    auto m = managerOver();
    ::mkdir(tmp.file("dest").c_str(), 0755);
    for (const bool setGidParent : {false, true}) {
        // Sets the parent's bit before any child is made, since a directory takes the bit from its
        // parent at creation. The mkdir of dest inside written() then fails because the folder
        // exists, and so leaves this mode as it is.
        ASSERT_EQ(::chmod(tmp.file("dest").c_str(), setGidParent ? 02755 : 0755), 0);
        for (const mode_t source : {mode_t{0750}, mode_t{02750}}) {
            // The directories stay on disk between rounds, so each needs its own name. The mode is
            // printed in decimal: 0750 gives "p488" or "g488", and 02750 gives "p1512" or "g1512".
            const std::string name = std::string(setGidParent ? "g" : "p") + std::to_string(source);
            SCOPED_TRACE(name);
            ZyrdtrFileRef d = written(name, source, true);
            m->modifyFileAttributes(*d);
            EXPECT_EQ(static_cast<int>(lstatOf(d->getPath()).st_mode & 07777),
                      rsyncDirectoryMode(source, setGidParent));
        }
    }
}

TEST_F(ResponderAppliedAttributes, EnteringTheDestinationItselfGivesItTheSendersMode) {
    v.isSyncEx = v.isSyncExRsyncCompatible = true;
    v.isPreservePermission = v.isPreservePermissionMode = true;
    auto m = managerOver();
    ::mkdir(tmp.file("dest").c_str(), 0755);
    ::mkdir(tmp.file("source").c_str(), 0750);
    std::unique_ptr<SefoFileAttributes> sent(SefoFileAttributes::createByLoadStat(tmp.file("source"), 0));
    // Built by hand because written() places its entries inside dest, while this one is dest. The
    // folder exists already with 0755, so the expected 0750 can only come from the sender's
    // attributes.
    ZyrdtrFileRef top = ZyrdtrFile::createInstance(".", 0, 1, {}, nullptr, 0, true, false, 0);
    top->setPath(tmp.file("dest"), "", false, S_IFDIR | 0750, true, 0, true, false, false, false, "", destination());
    top->onBeforePerformingOperation(true);
    top->setFileAttributesToWrite(sent->getType(), sent->getBufferPtr(), sent->getLength());
    m->modifyFileAttributes(*top);
    EXPECT_EQ(lstatOf(tmp.file("dest")).st_mode & 07777, 0750u);

    // An entry that is gone is a failure of the entry, not of the process.
    ZyrdtrFileRef gone = written("gone", 0644);
    ::unlink(gone->getPath().c_str());
    // The named mode option is still on, but without this one it counts for nothing. The exception
    // below therefore does not depend on any attribute being preserved.
    v.isPreservePermission = false;
    // A second manager is needed for the changed option to take effect, as the first has already
    // made its choice.
    auto plain = managerOver();
    EXPECT_THROW(plain->modifyFileAttributes(*gone), _zyr::driver::VuriException);
}

TEST_F(ResponderAppliedAttributes, LeavingADirectoryWritesOnlyItsTimes) {
    v.isPreservePermission = v.isPreservePermissionTimestampsOnDirectoryExit = true;
    auto m = managerOver();
    // The source directory has mode 0700 and the destination is made with 0755, so a mode written
    // too early would show up below as 0700.
    ZyrdtrFileRef d = written("d", 0700, true, true);
    m->modifyFileAttributes(*d);
    const struct stat st = lstatOf(d->getPath());
    EXPECT_EQ(st.st_mtime, SOURCE_TIME);
    EXPECT_EQ(st.st_mode & 07777, 0755u) << "the mode waits for the directory modifier";
    EXPECT_EQ(containing("modify_fattrs preserve_timestamp [on_dir_exit]").size(), 1u);
}

TEST_F(ResponderAppliedAttributes, AnUnchangedFileInPlaceIsTouchedWithoutTimes) {
    v.isSyncEx = v.isSyncExRsyncCompatible = v.isSyncExInplace = true;
    auto m = managerOver();
    ZyrdtrFileRef f = written("f", 0644, false, false, true);
    // written() leaves an existing file with the current time. Without setting it back first, the
    // check below would hold even if the manager never touched the file.
    const struct timespec old[2] = {{SOURCE_TIME, 0}, {SOURCE_TIME, 0}};
    ::utimensat(AT_FDCWD, f->getPath().c_str(), old, 0);
    m->modifyFileAttributes(*f);
    EXPECT_GT(lstatOf(f->getPath()).st_mtime, SOURCE_TIME);
}

TEST_F(ResponderAppliedAttributes, TheAuthenticatedUserOwnsOnlyWhatTheTransferCreated) {
    uid_t uid = 0;
    gid_t gid = 0;
    // Only root can give files to another user, and a uid of 0 would make the two owners compared
    // at the end the same.
    if (::geteuid() != 0 || !zyrtest::lookUpUser("nobody", uid, gid) || uid == 0) {
        GTEST_SKIP() << "needs root and the user nobody";
    }
    // The session gets the user before the manager is set up, and the manager is set up as the
    // accepting side. The check for the token below makes sure the user was taken up; without it
    // the file that keeps its owner would prove nothing.
    parts.session.setUnixUserPermission(uid, gid, 0, nullptr, false, "nobody");
    parts.session.setApplyUserPermission(true);
    auto m = managerOver(true);
    ASSERT_TRUE(m->hasAccessRightsToken());
    ZyrdtrFileRef made = written("made", 0644);
    ZyrdtrFileRef kept = written("kept", 0644, false, false, true);
    m->modifyFileAttributes(*made);
    m->modifyFileAttributes(*kept);
    EXPECT_EQ(lstatOf(made->getPath()).st_uid, uid);
    EXPECT_EQ(lstatOf(kept->getPath()).st_uid, 0u) << "a file that was there keeps its owner";
}

TEST_F(ResponderAppliedAttributes, ALinkNeverPassesAModeOrOwnerToItsTarget) {
    v.isUsingModePlus = true;
    // Chosen to show up if the link were followed: the target's 0600 would become 0607. An
    // ordinary user cannot give a file to another owner, so the owner check tells more when the
    // test runs as root.
    v.getModePlus = 0007;
    v.isUsingOwnerNumber = true;
    v.getOwnerNumber = 4242;
    auto m = managerOver();
    const std::string target = tmp.write("outside", "x");
    ::chmod(target.c_str(), 0600);
    ::mkdir(tmp.file("dest").c_str(), 0755);
    const std::string path = tmp.file("dest/l");
    ZyrdtrFileRef l = ZyrdtrFile::createInstance("l", 0, 1, {}, nullptr, 0, false, false, 0);
    l->setPath(path, target, true, 0, true, 0, false, true, false, false, "", destination());
    // As in written(), the record is prepared before the link exists, so the link counts as made
    // by this transfer.
    l->onBeforePerformingOperation(true);
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    m->modifyFileAttributes(*l);
    EXPECT_EQ(lstatOf(target).st_mode & 07777, 0600u);
    EXPECT_EQ(lstatOf(target).st_uid, ::geteuid());
}

}  // namespace zyrdtr_manager_attributes_test

namespace zyrdtr_manager_attributes_test {

TEST_F(ResponderAppliedAttributes, AnUnprivilegedRsyncCompatibleRunKeepsTheGroupAndLeavesTheOwner) {
    uid_t uid = 0;
    gid_t gid = 0;
    // A gid of 0 is ruled out as well, because the file starts with group 0 and the test has to
    // see that group change.
    if (::geteuid() != 0 || !zyrtest::lookUpUser("nobody", uid, gid) || uid == 0 || gid == 0) {
        GTEST_SKIP() << "needs root and the user nobody";
    }
    v.isSyncEx = v.isSyncExRsyncCompatible = true;
    v.isPreservePermission = v.isPreserveOwner = v.isPreserveGroup = true;
    ::chmod(tmp.path().c_str(), 0777);
    ZyrdtrFileRef f = written("f", 0644);
    ::chown(tmp.file("source-f").c_str(), 0, gid);
    // The attributes that written() attached were loaded before the source changed its group, so
    // they are loaded again and replace the old ones.
    std::unique_ptr<SefoFileAttributes> sent(SefoFileAttributes::createByLoadStat(tmp.file("source-f"), 0));
    f->setFileAttributesToWrite(sent->getType(), sent->getBufferPtr(), sent->getLength());
    ::chown(tmp.file("dest").c_str(), uid, gid);
    ::chown(f->getPath().c_str(), uid, 0);

    // Giving up root cannot be undone, so it happens in a child process and the test itself keeps
    // the rights it needs for the tests that follow.
    const int status = zyrtest::inChild([&] {
        // The group has to change first: once the user id is no longer root, the process may not
        // switch to another group. Status 2 tells a failed switch from a run that worked.
        if (::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) return 2;
        auto m = managerOver();
        m->modifyFileAttributes(*f);
        return 0;
    });
    EXPECT_EQ(status, 0) << "the owner is not tried without privilege";
    // The sender's owner is root and the file belongs to the unprivileged user, so an unchanged
    // uid shows that the owner was left alone, while the group moves from 0 to the sender's gid.
    EXPECT_EQ(lstatOf(f->getPath()).st_uid, uid);
    EXPECT_EQ(lstatOf(f->getPath()).st_gid, gid) << "the group is the sender's";
}

}  // namespace zyrdtr_manager_attributes_test
