/*
 * Checks the option set of a transfer: its defaults, the roles that follow from the hosts, three
 * ways of copying it, the two list walks and the resume values. The fill and check helpers both
 * expand ZYRN_INITIATOR_TRANSFER_OPTIONS, so an option added to that table is covered without a
 * new line here. Both number the options by their place in the table, so a filled object can be
 * checked with no record of what was put in. The list helpers reset a cursor, so a fresh cursor
 * has to be checked before they run.
 */
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::node::ZyrnInitiatorTransferProperties;
using _zyr::node::ZyrnProperties;
using Props = ZyrnInitiatorTransferProperties;

namespace zyrn_initiator_transfer_properties_test {

// A value unlike the default for the n-th option: true, n, three for a mode
// (unlike every default), the option's name for a text.
template <typename T>
T valueFor(int n, const char* stem) {
    if constexpr (std::is_same_v<T, bool>) {
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        // The cast needs no named enumerator, so one number serves each mode type in the table.
        return static_cast<T>(3);
    } else if constexpr (std::is_arithmetic_v<T>) {
        // Counting starts at 1, so a number is never 0, and neighbouring options differ: a getter
        // that reads the wrong numeric field shows up. Two bool options cannot be told apart this
        // way.
        return static_cast<T>(n);
    } else {
        return T(stem);
    }
}

// The resume values are set apart from the loop because one setter takes all three of them.
void fillEveryOption(Props& p) {
    int n = 0;
#define FILL_(Type, Stem, Getter, Setter) p.Setter(valueFor<Type>(++n, #Stem));
    ZYRN_INITIATOR_TRANSFER_OPTIONS(FILL_)
#undef FILL_
    p.setResuming(true, "/r/records", true);
}

// Counts in step with fillEveryOption: n grows for bools and texts too, so a number in fifth place
// is compared with 5 whatever the types before it.
void expectEveryOptionFilled(const Props& p) {
    int n = 0;
#define CHECK_(Type, Stem, Getter, Setter) \
    ++n;                                   \
    EXPECT_TRUE(p.Getter() == valueFor<Type>(n, #Stem)) << #Getter;
    ZYRN_INITIATOR_TRANSFER_OPTIONS(CHECK_)
#undef CHECK_
    EXPECT_TRUE(p.isResuming());
    EXPECT_EQ(p.getResumingInfoPath(), "/r/records");
    EXPECT_TRUE(p.getIntegrityCheckOnResume());
}

// Copies each text into the result, since nextSource answers with a reference to a string that the
// next call changes. The object is const, yet its cursor moves and is left at the end.
std::vector<std::string> sourcesOf(const Props& p) {
    std::vector<std::string> out;
    p.resetSourceIterator();
    while (p.hasNextSource()) out.push_back(p.nextSource());
    return out;
}

std::vector<std::string> filtersOf(const Props& p) {
    std::vector<std::string> out;
    // Without this reset a new object says it has no next filter, and the result would be empty
    // however many filters it holds.
    p.resetSyncExFiltersIterator();
    while (p.hasNextSyncExFilter()) out.push_back(p.getNextSyncExFilter());
    return out;
}

TEST(ZyrnInitiatorTransferProperties, ANewSetHoldsOnlyDefaultsWithTheOverwriteModeForce) {
    const Props p;
    // The limits start unset: a 0 there would be a limit the peer applies.
    const std::set<std::string> unsetLimits = {"SyncExMinimumFileSize", "SyncExMaximumFileSize",
                                               "SyncExNumberOfMaximumDeletion", "BwLimit"};
    // The constexpr branch keeps T{-1} from being compiled for texts and modes. A signed option
    // outside unsetLimits has to be 0, a text empty, a bool false.
    const auto isDefault = [&](const std::string& stem, const auto& value) {
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_signed_v<T>) {
            if (unsetLimits.count(stem)) return value == T{-1};
        }
        return value == T{};
    };
// OverwriteMode is left out because its default is FORCE, which is 1 and so not the zero value
// isDefault expects.
#define DEFAULT_(Type, Stem, Getter, Setter)                  \
    if (std::string(#Stem) != "OverwriteMode") {              \
        EXPECT_TRUE(isDefault(#Stem, p.Getter())) << #Getter; \
    }
    ZYRN_INITIATOR_TRANSFER_OPTIONS(DEFAULT_)
#undef DEFAULT_
    EXPECT_EQ(p.getOverwriteMode(), Props::OVERWRITE_MODE_TYPE::FORCE);
    EXPECT_EQ(static_cast<uint32_t>(p.getOverwriteMode()), 1u);
    EXPECT_FALSE(p.isResuming());
    EXPECT_TRUE(p.getResumingInfoPath().empty());
    EXPECT_FALSE(p.getIntegrityCheckOnResume());
    EXPECT_EQ(p.getNumberOfSources(), 0u);
    EXPECT_EQ(p.getNumberOfSyncExFilters(), 0u);
    EXPECT_FALSE(p.hasNextSource());
    EXPECT_FALSE(p.hasNextSyncExFilter());
}

// The four rows are all the combinations of empty and set hosts. The initiator half is here when a
// destination host is set or no host is; the responder half is here when the destination host is
// empty.
TEST(ZyrnInitiatorTransferProperties, RolesFollowWhichHostsAreSet) {
    struct Case {
        const char* dst;
        const char* src;
        bool loopback, transfer, remoter, initiator, responder;
    };
    const Case cases[] = {
        {"", "", true, false, false, true, true},       // local copy: both halves here
        {"peer", "", false, true, false, true, false},  // upload
        {"", "peer", false, true, false, false, true},  // download
        {"a", "b", false, false, true, true, false},    // between two peers
    };
    for (const Case& c : cases) {
        Props p;
        p.setDstHost(c.dst);
        p.setSrcHost(c.src);
        SCOPED_TRACE(std::string("dst=") + c.dst + " src=" + c.src);
        EXPECT_EQ(p.isLoopback(), c.loopback);
        EXPECT_EQ(p.isTransfer(), c.transfer);
        EXPECT_EQ(p.isRemoter(), c.remoter);
        EXPECT_EQ(p.isInitiator(), c.initiator);
        EXPECT_EQ(p.isResponder(), c.responder);
    }
}

TEST(ZyrnInitiatorTransferProperties, CopiesCarryEveryOptionAndBothListsButNoCursor) {
    auto source = std::make_unique<Props>();
    fillEveryOption(*source);
    source->setHost("connect-host");
    source->addDocumentRootProperty("pub", "/srv/pub", false, true, false, false, false);
    for (const char* s : {"/a", "/b", "/a"}) source->addSource(s);
    for (const char* r : {"- *.o", "+ */", "- *"}) source->addSyncExFilter(r);
    // Both walks stand in the middle: a copy starts without a cursor.
    source->resetSourceIterator();
    source->nextSource();
    source->resetSyncExFiltersIterator();
    source->getNextSyncExFilter();

    // Cloning through the base reference shows that the call reaches the derived class; the cast
    // below would give null for a plain ZyrnProperties. The unique_ptr owns the clone.
    const std::unique_ptr<ZyrnProperties> base(static_cast<const ZyrnProperties&>(*source).createClone());
    auto* clone = dynamic_cast<Props*>(base.get());
    ASSERT_NE(clone, nullptr);
    Props constructed(*source);
    // The target starts with entries of its own, so an assignment that appended to the lists would
    // end with five sources instead of three.
    Props assigned;
    assigned.addSource("/old1");
    assigned.addSource("/old2");
    assigned.addSyncExFilter("- old");
    assigned.setCopyMode(Props::COPY_MODE_TYPE::SYNC);
    assigned = *source;
    // The original is destroyed before the checks, so the copies have to own their texts, lists
    // and document roots.
    source.reset();

    for (const Props* p : {static_cast<const Props*>(clone), static_cast<const Props*>(&constructed),
                           static_cast<const Props*>(&assigned)}) {
        // The cursors are checked first, because sourcesOf and filtersOf reset them further down.
        EXPECT_FALSE(p->hasNextSource());
        EXPECT_FALSE(p->hasNextSyncExFilter());
        expectEveryOptionFilled(*p);
        EXPECT_EQ(p->getHost(), "connect-host");
        ASSERT_EQ(p->getNumberOfDocumentRootProperties(), 1u);
        EXPECT_EQ(p->getDocumentRootProperty(0)->getPath(), "/srv/pub");
        EXPECT_EQ(p->getNumberOfSources(), 3u);
        // Order and the repeated "/a" are both kept: the list does not drop duplicates.
        EXPECT_EQ(sourcesOf(*p), (std::vector<std::string>{"/a", "/b", "/a"}));
        EXPECT_EQ(filtersOf(*p), (std::vector<std::string>{"- *.o", "+ */", "- *"}));
    }

    // Assigning an object to itself must not clear the lists before they are read.
    Props& self = assigned;
    assigned = self;
    EXPECT_EQ(sourcesOf(assigned).size(), 3u);
    EXPECT_EQ(filtersOf(assigned).size(), 3u);
}

TEST(ZyrnInitiatorTransferProperties, WalksEndWithAnEmptySourceAndARefusedRule) {
    Props p;
    p.addSource("/x");
    p.addSyncExFilter("- a");
    EXPECT_THROW(p.getNextSyncExFilter(), sefo::_rt::SefoIllegalStateException);  // before the first reset
    EXPECT_EQ(p.nextSource(), "");

    p.resetSourceIterator();
    // Kept as a reference on purpose: the next call, which finds no source left, empties the text
    // seen through it. A caller that needs a source for longer has to copy it.
    const std::string& held = p.nextSource();
    EXPECT_EQ(held, "/x");
    EXPECT_EQ(p.nextSource(), "");
    EXPECT_EQ(held, "");  // the held text is the one answered each time

    p.resetSyncExFiltersIterator();
    EXPECT_EQ(p.getNextSyncExFilter(), "- a");
    EXPECT_THROW(p.getNextSyncExFilter(), sefo::_rt::SefoIllegalStateException);
    p.addSyncExFilter("+ b");  // the refused call left the cursor after the first rule
    EXPECT_EQ(p.getNextSyncExFilter(), "+ b");

    EXPECT_THROW(p.exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_THROW(p.importViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
}

// A false flag does not clear the path or the check, so a caller has to ask isResuming before
// acting on them.
TEST(ZyrnInitiatorTransferProperties, ResumeOptionsAreStoredWhateverTheFlag) {
    Props p;
    p.setResuming(false, "/runs/earlier.rec", true);
    EXPECT_FALSE(p.isResuming());
    EXPECT_EQ(p.getResumingInfoPath(), "/runs/earlier.rec");
    EXPECT_TRUE(p.getIntegrityCheckOnResume());
}

}  // namespace zyrn_initiator_transfer_properties_test
