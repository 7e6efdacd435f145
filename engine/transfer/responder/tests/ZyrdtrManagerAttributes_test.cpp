#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/responder/tests/ResponderManagerRig.h"

using _zyr::driver::transfer::responder::ZyrdtrManager;

namespace {

class ResponderAttributes : public transfertest::ResponderManagerRig {
protected:
    // Every option the rows set, back to off.
    void clear() {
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
        bool accepting = false;
    };
    const Row rows[] = {
        {"nothing preserved", [](Values&) {}, false, false,
         "all=0 mode=0 og=0 wa=0 owner=0 group=0 ts=0 mt=0 at=0 ct=0 exe=0 setid=0"},
        {"preserving without naming any is one write", [](Values& v) { v.isPreservePermission = true; }, false, false,
         "all=1 mode=0 og=0 wa=0 owner=0 group=0 ts=0 mt=0 at=0 ct=0 exe=0 setid=0"},
        {"a directory without its modification time leaves the one write",
         [](Values& v) {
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
             v.isPreservePermission = true;
             v.isPreservePermissionTimestampsNoDirectory = true;
         },
         true, false, "all=0 mode=1 og=1 wa=1 owner=1 group=1 ts=0 mt=0 at=0 ct=0 exe=0 setid=0"},
        {"named timestamps, but not for directories",
         [](Values& v) {
             v.isPreservePermission = true;
             v.isPreservePermissionTimestamps = true;
             v.isPreserveAccessed = true;
             v.isPreservePermissionTimestampsNoDirectory = true;
         },
         true, false, "all=0 mode=0 og=0 wa=0 owner=0 group=0 ts=0 mt=0 at=0 ct=0 exe=0 setid=0"},
        {"named timestamps for a file",
         [](Values& v) {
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
             v.isSyncEx = v.isSyncExRsyncCompatible = true;
             v.isPreservePermission = v.isPreserveOwner = true;
             v.isSyncExSuper = true;
         },
         false, false, "all=0 mode=0 og=0 wa=0 owner=1 group=0 ts=0 mt=0 at=0 ct=0 exe=0 setid=0"},
        {"the accepting side ignores the peer's super option",
         [](Values& v) {
             v.isSyncEx = v.isSyncExRsyncCompatible = true;
             v.isPreservePermission = v.isPreserveOwner = true;
             v.isSyncExSuper = true;
         },
         false, false, "all=0 mode=0 og=0 wa=0 owner=0 group=0 ts=0 mt=0 at=0 ct=0 exe=0 setid=0", true},
        {"no-super drops the owner also for root",
         [](Values& v) {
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
             v.isPreservePermission = true;
             v.privileged = true;
         },
         false, false, "all=1 mode=0 og=0 wa=0 owner=0 group=0 ts=0 mt=0 at=0 ct=0 exe=0 setid=1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clear();
        row.options(v);
        ZyrdtrManager fresh;
        setUp(fresh, row.accepting);
        EXPECT_EQ(predicates(fresh, row.d, row.l), row.expected);
    }
}

}  // namespace
