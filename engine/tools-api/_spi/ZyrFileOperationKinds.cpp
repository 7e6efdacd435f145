/*
 * Describes every file operation as a Kind struct, a bundle of types, constants and static
 * functions with no state, from which the service-object templates are built. A Kind names its
 * settings, node set, factory, listeners and adapters; its setup copies the settings into the node
 * set, and its listeners and handlers functions build the sets the operation runs with. The
 * functions at the end choose a Kind and a template and make the object, either as a one-shot
 * command or wrapped as an operation of a terminal's session. As the Kinds are used as template
 * arguments, a member declared in one hides the inherited default of the same name, without
 * virtual calls.
 */
#include "engine/tools-api/_spi/ZyrFileOperationKinds.h"

#include "engine/operations/chattr/node/ZyrnChangeAttributeFactory.h"
#include "engine/operations/mkd/node/ZyrnMakeDirectoryFactory.h"
#include "engine/operations/remove/node/ZyrnRemoveFactory.h"
#include "engine/operations/working-directory/node/ZyrnPrintWorkingDirectoryFactory.h"
#include "engine/operations/working-directory/node/ZyrnChangeWorkingDirectoryFactory.h"
#include "engine/operations/chattr/node/ZyrnChangeAttributeSets.h"
#include "engine/operations/chattr/node/ZyrnInitiatorChangeAttributeProperties.h"
#include "engine/operations/link/ZyrnInitiatorLinkProperties.h"
#include "engine/operations/mkd/node/ZyrnInitiatorMakeDirectoryProperties.h"
#include "engine/operations/mkd/node/ZyrnMakeDirectorySets.h"
#include "engine/operations/remove/node/ZyrnInitiatorRemoveProperties.h"
#include "engine/operations/remove/node/ZyrnRemoveSets.h"
#include "engine/operations/rename-link/node/ZyrnRenameLinkFactory.h"
#include "engine/operations/rename-link/node/ZyrnRenameLinkSets.h"
#include "engine/operations/rename/ZyrnInitiatorRenameProperties.h"
#include "engine/operations/raw-listing/node/ZyrnInitiatorListRawProperties.h"
#include "engine/operations/raw-listing/node/ZyrnEndPointListRaw.h"
#include "engine/operations/raw-listing/node/ZyrnListRawSets.h"
#include "engine/operations/remote-transfer/node/ZyrnInitiatorRemoteOperationProperties.h"
#include "engine/operations/remote-transfer/node/ZyrnRemoteOperationFactory.h"
#include "engine/operations/remote-transfer/node/ZyrnRemoteOperationSets.h"
#include "engine/operations/working-directory/node/ZyrnChangeWorkingDirectorySets.h"
#include "engine/operations/working-directory/node/ZyrnInitiatorChangeWorkingDirectoryProperties.h"
#include "engine/operations/working-directory/node/ZyrnInitiatorPrintWorkingDirectoryProperties.h"
#include "engine/operations/working-directory/node/ZyrnPrintWorkingDirectorySets.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/tools-api/settings/ZyrFileOperationCommandProperties.h"
#include "engine/tools-api/settings/ZyrRemoteOperationCommandProperties.h"
#include "engine/tools-api/settings/ZyrTransferCommandProperties.h"
#include "engine/tools-api/settings/ZyrTerminalChangeAttributeOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalChangeWorkingDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalListRawOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalPrintWorkingDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/ZyrTerminalFileOperations.h"
#include "engine/tools-api/settings/ZyrTerminalLinkOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalMakeDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRemoveOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRemoteOperationOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRenameOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"
#include "engine/tools-api/_spi/ZyrCommandSpis.h"
#include "engine/tools-api/_mod/ZyrFileOperationConfirmationAPIHandlers.h"
#include "engine/tools-api/_mod/ZyrFileOperationEventListenerAPIs.h"
#include "engine/tools-api/_mod/ZyrFileOperationOutputListenerAPIs.h"
#include "engine/tools-api/_mod/ZyrListingListenerAPIs.h"
#include "engine/tools-api/_mod/ZyrdrRemoteOperationEventListenerAPI.h"
#include "engine/tools-api/_spi/ZyrFileOperationSpiImpl.h"
#include "engine/tools-api/_spi/ZyrSessionConversion.h"
#include "engine/tools-api/interaction/ZyrFileOperationInteractionHandlers.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace zyr::_spi {

using R = _zyr::proto::msg::ZyrpReasonCodes;

namespace {

using _zyr::node::ZyrnHandlers;
using _zyr::node::ZyrnListeners;

// The questions of a kind that asks none of its own: the connection's, in
// a set made by the set's createInstance where it has one.
template <class Handlers>
std::unique_ptr<Handlers> connectionHandlers(const ZyrnHandlers& q) {
    // The three handlers are fetched once and passed in the same order in both branches below:
    // known hosts, passphrase, user name. They stay the session's own; the new set is only given
    // the pointers.
    auto* knownHosts = q.getKnownHostsKeyConfirmationEventHandler();
    auto* passphrase = q.getPassphraseInputEventHandler();
    auto* username = q.getUsernameInputEventHandler();
    // Decided at compile time for each handler set. The branch not taken is discarded in the
    // template, so a set without createInstance still compiles, and a set that has it is never
    // built through its constructor here.
    if constexpr (requires { Handlers::createInstance(knownHosts, passphrase, username); }) {
        return Handlers::createInstance(knownHosts, passphrase, username);
    } else {
        return std::make_unique<Handlers>(knownHosts, passphrase, username);
    }
}

// A kind whose one event adapter hears both sides, whose output adapter
// (null for none) takes its results, and that asks only the connection's
// questions.
template <class ListenerSet, class HandlerSet>
struct BothSidesKind {
    using Listeners = ListenerSet;
    using Handlers = HandlerSet;

    // The same adapter fills both event places, so a program sets one listener and hears the
    // requesting and the accepting side through it. Events and Output are deduced, which lets one
    // template serve every kind that inherits it.
    template <class Events, class Output>
    static std::unique_ptr<Listeners> listeners(Events* events, Output* output, const ZyrnListeners& session) {
        return std::make_unique<Listeners>(events, events, output, session);
    }
    // The unnamed int pointer fills the place where a confirming kind takes its confirmation
    // adapter, so that all kinds are called with the same shape. It is ignored.
    static std::unique_ptr<Handlers> handlers(int*, const ZyrnHandlers& q) { return connectionHandlers<Handlers>(q); }
};

// A kind that runs the requesting side only, with listener and handler sets
// made by their createInstance: the program's event adapter hears that
// side, the accepting side's events go to its default listener, and only
// the connection's questions are asked.
template <class ListenerSet, class HandlerSet>
struct RequestingSideKind : BothSidesKind<ListenerSet, HandlerSet> {
    using Listeners = ListenerSet;

    // Hides the inherited listeners, while handlers still comes from BothSidesKind. The null in
    // first place is what leaves the accepting side to its default listener; the adapter goes in
    // second. The session's listeners are passed one by one, so their order must match that of
    // createInstance.
    template <class Events, class Output>
    static std::unique_ptr<Listeners> listeners(Events* events, Output* output, const ZyrnListeners& s) {
        return Listeners::createInstance(
            nullptr, events, output, s.getAuthenticationEventListener(), s.getConnectionEventListener(),
            s.getHostnameResolutionEventListener(), s.getSessionEventListener(), s.getMessageEventListener(),
            s.getOperationEventListener(), s.getSocketStatisticsListener(), s.getKelvStatisticsListener(),
            s.getWebSocketStatisticsListener(), s.getApplicationStatisticsListener());
    }
};

// Each path of a node set's copy (a copy's path cursor starts at the first
// path), with its index; one empty path at index 0 when none and
// emptyStandsIn.
template <class Node, class Each>
void eachPath(const Node& n, bool emptyStandsIn, Each each) {
    // Walking the paths moves a cursor inside the set, which a const set does not allow, so the
    // walk is done on a copy and the caller's cursor stays where it was.
    Node paths(n);
    paths.resetPathIterator();
    // The index counts the calls, so paths "a" and "b" give each(0, "a") and each(1, "b"). It also
    // tells afterwards whether there was any path at all.
    uint32_t index = 0;
    while (paths.hasNextPath()) each(index++, paths.nextPath());
    // An index still at 0 means the loop never ran. With emptyStandsIn the callback then gets (0,
    // ""), so it is called at least once; without it, an empty set gives no call.
    if (index == 0 && emptyStandsIn) each(0, std::string());
}

// No own exit code and no own reason line.
// Also: a run-until deadline and the connection's bandwidth limits in a
// terminal's session, the session's tuning as a command, the header line
// only in a terminal's session.
struct CommonRules {
    // Defaults that a kind changes by declaring the same name again. They must therefore be read
    // through the Kind itself: reading CommonRules::TUNING_ would give true even for a kind that
    // has set it to false. An exit code of -1 means that the kind has none of its own for the
    // reason.
    static constexpr bool RUN_UNTIL_ = true;
    static constexpr bool BANDWIDTH_ = true;
    static constexpr bool TUNING_ = true;
    static constexpr bool HEADER_ALWAYS_ = false;
    static int toExitCode(uint16_t) { return -1; }
    static bool logReason(uint16_t) { return false; }
};

// A found destination that stays, and a permission a rename or link does
// not need, are no failures of it.
struct RenameLinkRules : CommonRules {
    // The four reasons about the destination share exit code 1, and a missing permission gives 0.
    // So REASON_IS_DIR yields 1, REASON_NOT_PERMITTED yields 0, and a reason not listed falls to
    // -1, the same answer as the common rules give.
    static int toExitCode(uint16_t reason) {
        switch (reason) {
            case R::REASON_FILE_ALREADY_EXISTS:
            case R::REASON_IS_DIR:
            case R::REASON_NOT_DIR:
            case R::REASON_SAME_FILE:
                return 1;
            case R::REASON_NOT_PERMITTED:
                return 0;
            default:
                return -1;
        }
    }
    static bool logReason(uint16_t) { return false; }
};

// Removal can ask the user before it deletes, so this kind names a Handler and a
// ConfirmationAdapter and builds its own handler set in place of the connection-only one. That is
// also why it is made through Confirming below. Its listener set is filled as in BothSidesKind,
// but written out here because the kind does not inherit that struct.
struct RemoveKind : CommonRules {
    static constexpr const char* CLAZZ_ = "zyr::_spi::ZyrRemoveSpiImpl";
    static constexpr const char* HEADER_ = "REMOVE";
    using Spi = ZyrRemoveSpi;
    using Settings = terminal::ZyrTerminalRemoveOperationProperties;
    using Node = _zyr::node::ZyrnInitiatorRemoveProperties;
    using Factory = _zyr::node::ZyrnRemoveFactory;
    using Listener = evt::remove::ZyrRemoveEventListener;
    using EventAdapter = _mod::ZyrdrrEventListenerAPI;
    using Handler = interaction::ZyrRemoveInteractionHandler;
    using ConfirmationAdapter = _mod::ZyrdrrRemoveConfirmationEventAPIHandler;
    using OutputListener = output::ZyrRemoveOutputListener;
    using OutputAdapter = _mod::ZyrdrRemoveOutputListenerAPI;
    using Listeners = _zyr::node::ZyrnRemoveListeners;
    using Handlers = _zyr::node::ZyrnRemoveHandlers;

    // Reads the paths back from the node set, so setup must have filled it first. Host and port
    // are the same for every path; only the index and the path change. Without any path nothing is
    // announced.
    static void announce(OutputAdapter& o, const Node& n) {
        eachPath(n, false,
                 [&](uint32_t i, const std::string& p) { o.onFileDetermined(i, n.getHost(), n.getPort(), p); });
    }
    // Paths are added in the order of the settings, which is the order announce later numbers them
    // in. The two prompt switches are copied independently; nothing here makes one exclude the
    // other.
    static void setup(const Settings::Store& p, Node& n) {
        for (const std::string& path : p.getPaths()) n.addPath(path);
        n.setForce(p.isForce());
        n.setRecursive(p.isRecursive());
        n.setRemoveEmptyDirs(p.isRemoveEmptyDirs());
        n.setPromptEvery(p.isPromptEvery());
        n.setPromptOnce(p.isPromptOnce());
    }
    static std::unique_ptr<Listeners> listeners(EventAdapter* events, OutputAdapter* output,
                                                const ZyrnListeners& session) {
        return std::make_unique<Listeners>(events, events, output, session);
    }
    // The confirmation adapter comes first, followed by the connection's three questions in the
    // same order as in connectionHandlers.
    static std::unique_ptr<Handlers> handlers(ConfirmationAdapter* confirmation, const ZyrnHandlers& q) {
        return std::make_unique<Handlers>(confirmation, q.getKnownHostsKeyConfirmationEventHandler(),
                                          q.getPassphraseInputEventHandler(), q.getUsernameInputEventHandler());
    }
};

// Takes its listener and handler sets from BothSidesKind and its flags from CommonRules, and hides
// both reason functions of the latter. The two bases declare no member of the same name, so an
// unqualified name stays unambiguous; a member added to both would break that.
struct MakeDirectoryKind
    : CommonRules,
      BothSidesKind<_zyr::node::ZyrnMakeDirectoryListeners, _zyr::node::ZyrnMakeDirectoryHandlers> {
    static constexpr const char* CLAZZ_ = "zyr::_spi::ZyrMakeDirectorySpiImpl";
    static constexpr const char* HEADER_ = "MKD";
    using Spi = ZyrMakeDirectorySpi;
    using Settings = terminal::ZyrTerminalMakeDirectoryOperationProperties;
    using Node = _zyr::node::ZyrnInitiatorMakeDirectoryProperties;
    using Factory = _zyr::node::ZyrnMakeDirectoryFactory;
    using Listener = evt::mkd::ZyrMakeDirectoryEventListener;
    using EventAdapter = _mod::ZyrdrMakeDirectoryEventListenerAPI;
    using ConfirmationAdapter = void;
    using OutputListener = output::ZyrMakeDirectoryOutputListener;
    using OutputAdapter = _mod::ZyrdrMakeDirectoryOutputListenerAPI;

    // As for removal, only paths that were really given are announced, numbered from 0. The lambda
    // captures by reference, which holds because eachPath calls it before returning and does not
    // keep it.
    static void announce(OutputAdapter& o, const Node& n) {
        eachPath(n, false,
                 [&](uint32_t i, const std::string& p) { o.onDirectoryDetermined(i, n.getHost(), n.getPort(), p); });
    }
    static void setup(const Settings::Store& p, Node& n) {
        n.setParents(p.isParents());
        for (const std::string& path : p.getPaths()) n.addPath(path);
    }
    // A directory that is there already, or one not made, is no failure of
    // the operation; each has its own line.
    static int toExitCode(uint16_t reason) {
        // Both reasons give 1, and any other reason gives -1. The pair must stay the same as in
        // logReason below, or a reason would get its own exit code without its own line, or the
        // reverse.
        return reason == R::REASON_FILE_ALREADY_EXISTS || reason == R::REASON_NOT_CREATED ? 1 : -1;
    }
    static bool logReason(uint16_t reason) {
        // Chooses the line and, through a null, records that there is none. REASON_NOT_CREATED for
        // example gives "A directory was not created." and the result true, while an unlisted
        // reason logs nothing here and gives false.
        const char* text = reason == R::REASON_FILE_ALREADY_EXISTS ? "A directory already exists."
                           : reason == R::REASON_NOT_CREATED       ? "A directory was not created."
                                                                   : nullptr;
        // The false result tells the caller that this kind wrote no line, so it has to come before
        // the log call, which would otherwise be given a null text.
        if (text == nullptr) return false;
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "%s", text);
        return true;
    }
};

// Differs from the common rules in its header and tuning flags, which hide the inherited ones. It
// has no announce function, and it builds its own listener set because its output adapter is left
// out of it. No confirmation is asked, so the handler set holds only the connection's questions.
struct ChangeAttributeKind : CommonRules {
    static constexpr const char* CLAZZ_ = "zyr::_spi::ZyrChangeAttributeSpiImpl";
    static constexpr const char* HEADER_ = "HOST";
    using Spi = ZyrChangeAttributeSpi;
    using Settings = terminal::ZyrTerminalChangeAttributeOperationProperties;
    using Node = _zyr::node::ZyrnInitiatorChangeAttributeProperties;
    using Factory = _zyr::node::ZyrnChangeAttributeFactory;
    // Its header line in both modes; a command takes no tuning.
    static constexpr bool HEADER_ALWAYS_ = true;
    static constexpr bool TUNING_ = false;
    using Listener = evt::chattr::ZyrChangeAttributeEventListener;
    using EventAdapter = _mod::ZyrdrChangeAttributeEventListenerAPI;
    using ConfirmationAdapter = void;
    using OutputListener = output::ZyrChangeAttributeOutputListener;
    using OutputAdapter = _mod::ZyrdrChangeAttributeOutputListenerAPI;
    using Listeners = _zyr::node::ZyrnChangeAttributeListeners;
    using Handlers = _zyr::node::ZyrnChangeAttributeHandlers;

    // Each isUsing switch travels beside the value it governs, and the value is copied whether or
    // not its switch is on. A user id number can thus arrive in the node set with its switch off,
    // so the switch and not the value must be read to learn whether it applies. Modes and owners
    // can be given in several forms at once; no combination is refused here.
    static void setup(const Settings::Store& p, Node& n) {
        n.setNoDereference(p.isNoDereference());
        n.setIgnoreLink(p.isIgnoreLink());
        n.setRecursive(p.isRecursive());
        n.setFollowCmdLinkDir(p.isFollowCmdLinkDir());
        n.setFollowAll(p.isFollowAll());
        n.setNoFollow(p.isNoFollow());
        n.setUsingModeSubstitute(p.isUsingModeSubstitute());
        n.setUsingModePlus(p.isUsingModePlus());
        n.setUsingModeMinus(p.isUsingModeMinus());
        n.setModesSubstitute(p.getModesSubstitute());
        n.setModesPlus(p.getModesPlus());
        n.setModesMinus(p.getModesMinus());
        n.setModeModifiers(p.getModeModifiers());
        n.setUsingOwnerUidNumber(p.isUsingOwnerUidNumber());
        n.setUsingOwnerGidNumber(p.isUsingOwnerGidNumber());
        n.setUsingOwnerUidString(p.isUsingOwnerUidString());
        n.setUsingOwnerGidString(p.isUsingOwnerGidString());
        n.setUidNumber(p.getUidNumber());
        n.setGidNumber(p.getGidNumber());
        n.setUidString(p.getUidString());
        n.setGidString(p.getGidString());
        for (const std::string& path : p.getPaths()) n.addPath(path);
    }
    // The output listener hears nothing: the framework's result records stay.
    static std::unique_ptr<Listeners> listeners(EventAdapter* events, OutputAdapter*, const ZyrnListeners& session) {
        // The null stands in the place of the output adapter, whose parameter is left unnamed for
        // that reason. Events still reach the program, from both sides, through the one adapter.
        return std::make_unique<Listeners>(events, events, nullptr, session);
    }
    static std::unique_ptr<Handlers> handlers(int*, const ZyrnHandlers& q) { return connectionHandlers<Handlers>(q); }
};

// What rename and link share: the sources, the destination, the listener
// and handler sets of their kind.
template <_zyr::driver::renamelink::VuriRenameLinkKind KIND>
struct RenameLinkKind : RenameLinkRules {
    using Listeners = _zyr::node::ZyrnRenameLinkListeners;
    using Handlers = _zyr::node::ZyrnRenameLinkHandlers;
    using OutputAdapter = _mod::ZyrdrRenameLinkOutputListenerAPI;

    // The sources (one empty one when none), then the destination.
    template <class Node>
    static void announce(OutputAdapter& o, const Node& n) {
        // Sources are read by index, so unlike eachPath this needs no copy of the set. With
        // sources "a" and "b" and destination "c" the calls are source 0 "a", source 1 "b",
        // destination "c".
        const uint64_t count = n.getNumberOfSources();
        for (uint64_t i = 0; i < count; ++i)
            o.onSourceDetermined(static_cast<uint32_t>(i), n.getHost(), n.getPort(), n.getSource(i));
        // Keeps the sequence the same for a listener even without sources: it hears source 0 with
        // an empty path, and then the destination, instead of a destination alone.
        if (count == 0) o.onSourceDetermined(0, n.getHost(), n.getPort(), std::string());
        o.onDestinationDetermined(n.getHost(), n.getPort(), n.getDestination());
    }
    // The part of setup that rename and link have in common, called first by the setup of each. It
    // is a template because the two kinds have different stores and node sets that share only the
    // names of these accessors. Sources keep their order, which gives them their indexes in
    // announce.
    template <class Store, class Node>
    static void setupPaths(const Store& p, Node& n) {
        for (const std::string& source : p.getSources()) n.addSource(source);
        n.setDestination(p.getDestination());
        n.setForce(p.isForce());
        n.setInteractive(p.isInteractive());
    }
    template <class Events>
    static std::unique_ptr<Listeners> listeners(Events* events, OutputAdapter* output, const ZyrnListeners& session) {
        // Rename and link use the same listener class, so KIND has to be passed along to tell the
        // set which of the two it serves.
        return std::make_unique<Listeners>(KIND, events, events, output, session);
    }
    // A template because each of the two kinds has its own confirmation adapter class, while the
    // handler set they go into is the same. The connection's questions follow in their usual
    // order.
    template <class Confirmation>
    static std::unique_ptr<Handlers> handlers(Confirmation* confirmation, const ZyrnHandlers& q) {
        return std::make_unique<Handlers>(confirmation, q.getKnownHostsKeyConfirmationEventHandler(),
                                          q.getPassphraseInputEventHandler(), q.getUsernameInputEventHandler());
    }
};

// Adds to RenameLinkKind only what differs from a link: the names, the types and the one extra
// option. Exit codes, announcement, listeners and handlers are inherited, so a change to them in
// the base changes links too.
struct RenameKind : RenameLinkKind<_zyr::driver::renamelink::VuriRenameLinkKind::RENAME> {
    static constexpr const char* CLAZZ_ = "zyr::_spi::ZyrRenameSpiImpl";
    static constexpr const char* HEADER_ = "RENAME";
    using Spi = ZyrRenameSpi;
    using Settings = terminal::ZyrTerminalRenameOperationProperties;
    using Node = _zyr::node::ZyrnInitiatorRenameProperties;
    using Factory = _zyr::node::ZyrnRenameFactory;
    using Listener = evt::rename::ZyrRenameEventListener;
    using EventAdapter = _mod::ZyrdrRenameEventListenerAPI;
    using Handler = interaction::ZyrRenameInteractionHandler;
    using ConfirmationAdapter = _mod::ZyrdrRenameConfirmationEventHandlerAPI;
    using OutputListener = output::ZyrRenameOutputListener;

    // The switch against overwriting goes over next to the force and interactive switches that
    // setupPaths has copied. All three are passed as set; no order of precedence is settled here.
    static void setup(const Settings::Store& p, Node& n) {
        setupPaths(p, n);
        n.setNoOverwrite(p.isNoOverwrite());
    }
};

// Shares the rename-link base, with LINK as its kind, and so the same treatment of a destination
// that is found. Unlike rename it has no header text, hence the null.
struct LinkKind : RenameLinkKind<_zyr::driver::renamelink::VuriRenameLinkKind::LINK> {
    static constexpr const char* CLAZZ_ = "zyr::_spi::ZyrLinkSpiImpl";
    static constexpr const char* HEADER_ = nullptr;
    using Spi = ZyrLinkSpi;
    using Settings = terminal::ZyrTerminalLinkOperationProperties;
    using Node = _zyr::node::ZyrnInitiatorLinkProperties;
    using Factory = _zyr::node::ZyrnLinkFactory;
    using Listener = evt::link::ZyrLinkEventListener;
    using EventAdapter = _mod::ZyrdrLinkEventListenerAPI;
    using Handler = interaction::ZyrLinkInteractionHandler;
    using ConfirmationAdapter = _mod::ZyrdrLinkConfirmationEventHandlerAPI;
    using OutputListener = output::ZyrLinkOutputListener;

    // The shared part first, then what only a link knows. The logical and physical switches are
    // separate values and are copied as such, so both can arrive switched on. The two settings for
    // expanding a relative symlink target are likewise copied one by one, neither derived from the
    // other.
    static void setup(const Settings::Store& p, Node& n) {
        setupPaths(p, n);
        n.setNoDereference(p.isNoDereference());
        n.setSymbolic(p.isSymbolic());
        n.setLogical(p.isLogical());
        n.setPhysical(p.isPhysical());
        n.setSymlinkTargetExpandRelativeToAbsolute(p.getSymlinkTargetExpandRelativeToAbsolute());
        n.setSymlinkTargetAcceptExpandRelativeToAbsolute(p.getSymlinkTargetAcceptExpandRelativeToAbsolute());
    }
};

// Only the requesting side runs, so the listener set comes from RequestingSideKind and the handler
// set, through it, from BothSidesKind. Reason codes get no treatment of their own: the inherited
// rules give -1 and log nothing.
struct ListRawKind : CommonRules,
                     RequestingSideKind<_zyr::node::ZyrnListRawListeners, _zyr::node::ZyrnListRawHandlers> {
    static constexpr const char* CLAZZ_ = "zyr::_spi::ZyrListRawSpiImpl";
    static constexpr const char* HEADER_ = nullptr;
    using Spi = ZyrListRawSpi;
    using Settings = terminal::ZyrTerminalListRawOperationProperties;
    using Node = _zyr::node::ZyrnInitiatorListRawProperties;
    using Factory = _zyr::node::ZyrnListRawFactory;
    using Listener = evt::listraw::ZyrListRawEventListener;
    using EventAdapter = _mod::ZyrdrListRawEventListenerAPI;
    using ConfirmationAdapter = void;
    using OutputListener = output::ZyrListRawOutputListener;
    using OutputAdapter = _mod::ZyrdrListRawOutputListenerAPI;

    // Passes true for emptyStandsIn, unlike removal and directory making: a listing asked for
    // without a path is announced as one file at index 0 with an empty path.
    static void announce(OutputAdapter& o, const Node& n) {
        eachPath(n, true,
                 [&](uint32_t i, const std::string& p) { o.onFileDetermined(i, n.getHost(), n.getPort(), p); });
    }
    static void setup(const Settings::Store& p, Node& n) {
        for (const std::string& path : p.getPaths()) n.addPath(path);
        n.setQueryType(p.isQueryType());
        n.setOptions(p.getOptions());
    }
};

// Has results but no paths, so it names an output adapter and has no announce function. Like the
// raw listing it runs the requesting side only, with the connection's questions and no
// confirmation.
struct PrintWorkingDirectoryKind : CommonRules,
                                   RequestingSideKind<_zyr::node::ZyrnPrintWorkingDirectoryListeners,
                                                      _zyr::node::ZyrnPrintWorkingDirectoryHandlers> {
    static constexpr const char* CLAZZ_ = "zyr::_spi::ZyrPrintWorkingDirectorySpiImpl";
    static constexpr const char* HEADER_ = nullptr;
    using Spi = ZyrPrintWorkingDirectorySpi;
    using Settings = terminal::ZyrTerminalPrintWorkingDirectoryOperationProperties;
    using Node = _zyr::node::ZyrnInitiatorPrintWorkingDirectoryProperties;
    using Factory = _zyr::node::ZyrnPrintWorkingDirectoryFactory;
    using Listener = evt::pwd::ZyrPrintWorkingDirectoryEventListener;
    using EventAdapter = _mod::ZyrdrPrintWorkingDirectoryEventListenerAPI;
    using ConfirmationAdapter = void;
    using OutputListener = output::ZyrPrintWorkingDirectoryOutputListener;
    using OutputAdapter = _mod::ZyrdrPrintWorkingDirectoryOutputListenerAPI;

    // Both switches are copied as they are set. Turning one on does not turn the other off, here
    // or in the store, so the node set can receive both as true.
    static void setup(const Settings::Store& p, Node& n) {
        n.setLogical(p.isLogical());
        n.setPhysical(p.isPhysical());
    }
};

// A change of the working directory is bound to its session, so it takes
// no run-until deadline.
struct ChangeWorkingDirectoryKind : CommonRules {
    static constexpr const char* CLAZZ_ = "zyr::_spi::ZyrChangeWorkingDirectorySpiImpl";
    static constexpr const char* HEADER_ = nullptr;
    using Spi = ZyrChangeWorkingDirectorySpi;
    using Settings = terminal::ZyrTerminalChangeWorkingDirectoryOperationProperties;
    using Node = _zyr::node::ZyrnInitiatorChangeWorkingDirectoryProperties;
    using Factory = _zyr::node::ZyrnChangeWorkingDirectoryFactory;
    // Hides the inherited true. The other flags stay those of CommonRules, so the connection's
    // bandwidth limits still apply in a terminal's session.
    static constexpr bool RUN_UNTIL_ = false;
    using Listener = evt::cwd::ZyrChangeWorkingDirectoryEventListener;
    using EventAdapter = _mod::ZyrdrChangeWorkingDirectoryEventListenerAPI;
    using ConfirmationAdapter = void;
    using OutputAdapter = void;
    using Listeners = _zyr::node::ZyrnChangeWorkingDirectoryListeners;
    using Handlers = _zyr::node::ZyrnChangeWorkingDirectoryHandlers;

    // The new directory is passed on as text, even when it is empty: the store's default is an
    // empty string, and no check is made at this point.
    static void setup(const Settings::Store& p, Node& n) {
        n.setPhysical(p.isPhysical());
        n.setNewWorkingDirectory(p.getNewWorkingDirectory());
    }
    // Both adapter parameters are unnamed. The set is made from a null and three of the session's
    // listeners, those for messages, the operation and application statistics, and not from the
    // whole session set as other kinds do.
    static std::unique_ptr<Listeners> listeners(EventAdapter*, int*, const ZyrnListeners& session) {
        return std::make_unique<Listeners>(nullptr, session.getMessageEventListener(),
                                           session.getOperationEventListener(),
                                           session.getApplicationStatisticsListener());
    }
    static std::unique_ptr<Handlers> handlers(int*, const ZyrnHandlers& q) { return connectionHandlers<Handlers>(q); }
};

// A transfer that the peer runs. Its settings are those of the held
// transfer set: the operation settings every kind shares (without a
// run-until deadline) into both node sets, and the transfer's sides,
// paths, modes and the options the peer's transfer takes into the inner
// set; any other kind of held set is refused. The requesting side's half
// only waits for the peer's end, so the public listener hears both halves.
struct RemoteOperationKind
    : CommonRules,
      BothSidesKind<_zyr::node::ZyrnRemoteOperationListeners, _zyr::node::ZyrnRemoteOperationHandlers> {
    static constexpr const char* CLAZZ_ = "zyr::_spi::ZyrRemoteOperationSpiImpl";
    static constexpr const char* HEADER_ = "HOST";
    // Of the connection only its host and port.
    static constexpr bool RUN_UNTIL_ = false;
    // Hides the inherited true, so the connection's bandwidth limits are not applied to this kind,
    // just as the flag above it keeps out the run-until deadline.
    static constexpr bool BANDWIDTH_ = false;
    using Spi = ZyrRemoteOperationSpi;
    using Settings = terminal::ZyrTerminalRemoteOperationOperationProperties;
    using Node = _zyr::node::ZyrnInitiatorRemoteOperationProperties;
    using Inner = _zyr::node::ZyrnInitiatorTransferProperties;
    using Factory = _zyr::node::ZyrnRemoteOperationFactory;
    using Listener = evt::rop::ZyrRemoteOperationEventListener;
    using EventAdapter = _mod::ZyrdrRemoteOperationEventListenerAPI;
    using ConfirmationAdapter = void;
    using OutputAdapter = void;

    // Hides the three-part version of BothSidesKind, because this kind's listener set has no place
    // for an output adapter. The same adapter is given twice, once for each half.
    template <class Events>
    static std::unique_ptr<Listeners> listeners(Events* events, int*, const ZyrnListeners& session) {
        return std::make_unique<Listeners>(events, events, session);
    }

    // The transfer the server is to run comes from the settings' own copy of
    // a transfer's settings; the operation's common settings are that
    // transfer's.
    static void setup(const Settings& settings, Node& n, Inner& transfer) {
        using Transfer = terminal::ZyrTerminalTransferOperationProperties;
        const terminal::ZyrTerminalOperationProperties& operation = settings.getOperationProperties();
        // Compares the exact dynamic type, so even a class derived from the transfer settings is
        // refused. The check has to stand before the static_cast below, which tests nothing itself
        // and would be undefined for settings of another class.
        if (typeid(operation) != typeid(Transfer)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__, "");
        const _prop::ZyrTransferProperties& p = static_cast<const Transfer&>(operation)._getStore();
        // The shared operation settings are written twice from the same store, since the
        // requesting side's set and the inner transfer's set are separate objects. Leaving out
        // either call would leave that set at its defaults.
        ZyrSpiUtility::setupOperation(p, n, false);
        ZyrSpiUtility::setupOperation(p, transfer, false);
        setupTransfer(p, transfer);
        // Fixed to true in a terminal's session; the command form below takes the value from the
        // held command instead.
        transfer.setUseProperCopyAndSync(true);
        // Comes last, when the inner set is complete. It is passed by address, and both sets
        // belong to the caller.
        n.setInitiatorProperties(&transfer);
    }
    // As a command: the held transfer command's connection, session and
    // operation settings into both sets (the transfer's own without its
    // proxy choices), its transfer into the inner set; the host and port,
    // the environment-variable modifiers and the statistics settings of the
    // outer command into its own set.
    static void setupCommand(const command::ZyrRemoteOperationCommandProperties& outer, Node& n, Inner& transfer) {
        using Transfer = command::ZyrTransferCommandProperties;
        const command::ZyrCommandProperties& inner = outer.getCommandProperties();
        // Fills the outer set from the held command before the type check, so a refused command
        // leaves n already written to; the set must not be used after the exception.
        conversion::setupCommand(inner, n, CLAZZ_, false, false);
        // The same exact comparison as in setup: it guards the static_cast that follows, and a
        // derived command class does not pass.
        if (typeid(inner) != typeid(Transfer)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__, "");
        const Transfer& t = static_cast<const Transfer&>(inner);
        // A set as its constructor leaves it, kept only to read the default proxy choices from.
        // This way the defaults need not be repeated here and follow the class if they change.
        const Inner untouched;
        conversion::setupCommand(inner, transfer, CLAZZ_, false);
        // Puts the proxy switch and the bypass list back to their defaults. It must come after the
        // conversion above, which would otherwise write the held command's choices over them
        // again.
        transfer.setWebSocketProxyDirect(untouched.isWebSocketProxyDirect());
        transfer.setWebSocketProxyBypassList(untouched.getWebSocketProxyBypassList());
        setupTransfer(t._getStore(), transfer);
        transfer.setUseProperCopyAndSync(t.isUseProperCopyAndSync());
        n.setInitiatorProperties(&transfer);
        // From here on the values come from the outer command. They are set after the held
        // command's settings went into n, so host and port are those of the outer command whatever
        // the conversion stored there; moved before it, they could be overwritten.
        n.setHost(outer.getHost());
        n.setPort(outer.getPort());
        conversion::setupEnvironmentVariableModifiers(outer, n);
        // Application first, transport second. The two arguments are read through getters that
        // differ in one word, so swapping them would mix up the two statistics logs.
        ZyrSpiUtility::setupRollingConfiguration(outer.getStatisticsLogApplicationRollingConfiguration(),
                                                 outer.getStatisticsLogTransportRollingConfiguration(), n);
        n.setStatisticsLogApplicationSecurityEx(outer.isStatisticsLogApplicationSecurityEx());
    }

private:
    // The transfer's sides, paths, modes and the options the peer's
    // transfer takes.
    static void setupTransfer(const _prop::ZyrTransferProperties& p, Inner& transfer) {
        // Used by both forms, setup and setupCommand, so that a transfer run by the peer carries
        // the same options in a terminal's session and as a command. An option reaches the peer's
        // transfer through this list only if it has a line here; one added to the transfer store
        // alone is not passed on by it.
        ZyrSpiUtility::setupTransferTarget(p, transfer);
        transfer.setAnydirs(p.isAnydirs());
        transfer.setCheckArchive(p.isCheckArchive());
        transfer.setCopyInRecursive(p.isCopyInRecursive());
        transfer.setNoCopyDirectoryStartInDot(p.isNoCopyDirectoryStartInDot());
        transfer.setNoCopyEmptyDirectory(p.isNoCopyEmptyDirectory());
        transfer.setNoCopyEmptyFile(p.isNoCopyEmptyFile());
        transfer.setNoCopyFileStartInDot(p.isNoCopyFileStartInDot());
        transfer.setNoDeadSymbolicLink(p.getNoDeadSymbolicLink());
        transfer.setCopyHidden(p.isCopyHidden());
        transfer.setCopySymbolicLink(p.isCopySymbolicLink());
        transfer.setFollowSymbolicLink(p.isFollowSymbolicLink());
        transfer.setDereferenceSource(p.isDereferenceSource());
        transfer.setPreservePermission(p.isPreservePermission());
        transfer.setPreserveWin32ReadOnly(p.isPreserveWin32ReadOnly());
        transfer.setRegex(p.isRegex());
        // The three resuming values go over in a single call, so the switch, the path of the
        // resuming information and the integrity check stay together. They are passed even when
        // resuming is off.
        transfer.setResuming(p.isResuming(), p.getResumingInfoPath(), p.getIntegrityCheckOnResume());
        transfer.setNoSessionIO(p.isNoSessionIO());
        transfer.setVerifyPayload(p.isVerifyPayload());
    }
};

// The public operation of a kind around its service object, which it owns.
template <class Operation>
class OperationImpl : public Operation {
public:
    // The pointer's type is deduced, so the concrete service class converts to whatever base the
    // public operation's constructor takes. One wrapper template thus serves all the kinds.
    template <class Spi>
    explicit OperationImpl(Spi* spi) : Operation(spi) {}
};

// The service object of Kind in the terminal's session, given the
// terminal's operation and application-statistics listeners, wrapped in
// its public operation.
template <class Kind, class Impl, class Operation>
terminal::ZyrTerminalOperation* create(const terminal::ZyrTerminalOperationProperties& properties,
                                       const ZyrTerminalOperationContext& context) {
    // The cast to the kind's settings is not checked, so the caller must choose the create
    // function that matches the class of its properties. The unique_ptr holds the service object
    // until the wrapper exists.
    std::unique_ptr<Impl> spi(
        ZyrSpiUtility::allocate<Impl>(Kind::CLAZZ_, static_cast<const typename Kind::Settings&>(properties), context));
    // Both listeners are set before the object is wrapped, so the operation handed back already
    // has them and the caller need not add them.
    spi->setOperationEventListener(context.operationListener);
    spi->setApplicationStatisticsListener(context.applicationStatisticsListener);
    auto* operation = ZyrSpiUtility::allocate<OperationImpl<Operation>>(Kind::CLAZZ_, spi.get());
    // Ownership passes here and not earlier: if making the wrapper throws, the unique_ptr still
    // deletes the service object. After the wrapper is made, it owns the object, and without the
    // release it would be deleted twice. The result is a raw pointer that nothing here keeps, so
    // it belongs to the caller.
    spi.release();
    return operation;
}

// The service object of Kind as a command.
template <class Kind, class Impl, class Command>
Impl* createCommand(const Command& properties, ZyrRecordContext* recordContext) {
    // Needs no cast, since the overload called has already fixed the command's class. No listeners
    // are set either; the record context is passed on as given, null included.
    return ZyrSpiUtility::allocate<Impl>(Kind::CLAZZ_, properties, recordContext);
}

// For kinds that ask before they act: removal, rename and link. The confirming layer lies inside
// the reporting one, so these kinds need a Handler and a ConfirmationAdapter as well as an output
// listener and its adapter.
template <class Kind>
using Confirming = ZyrReportingFileOperationSpiImpl<ZyrConfirmingFileOperationSpiImpl<Kind>>;
// For kinds that report results but confirm nothing. Kinds whose OutputAdapter is void, the change
// of working directory and the remote operation, use ZyrFileOperationSpiImpl directly instead.
template <class Kind>
using Reporting = ZyrReportingFileOperationSpiImpl<ZyrFileOperationSpiImpl<Kind>>;

}  // namespace

// The overload is chosen by the class of the settings, and the Kind and template named in the body
// must fit it. The concrete object is returned as its service interface.
ZyrRemoveSpi* createCommandSpi(const command::ZyrRemoveCommandProperties& properties, ZyrRecordContext* recordContext) {
    return createCommand<RemoveKind, Confirming<RemoveKind>>(properties, recordContext);
}
ZyrMakeDirectorySpi* createCommandSpi(const command::ZyrMakeDirectoryCommandProperties& properties,
                                      ZyrRecordContext* recordContext) {
    return createCommand<MakeDirectoryKind, Reporting<MakeDirectoryKind>>(properties, recordContext);
}
ZyrChangeAttributeSpi* createCommandSpi(const command::ZyrChangeAttributeCommandProperties& properties,
                                        ZyrRecordContext* recordContext) {
    return createCommand<ChangeAttributeKind, Reporting<ChangeAttributeKind>>(properties, recordContext);
}
ZyrRenameSpi* createCommandSpi(const command::ZyrRenameCommandProperties& properties, ZyrRecordContext* recordContext) {
    return createCommand<RenameKind, Confirming<RenameKind>>(properties, recordContext);
}
ZyrLinkSpi* createCommandSpi(const command::ZyrLinkCommandProperties& properties, ZyrRecordContext* recordContext) {
    return createCommand<LinkKind, Confirming<LinkKind>>(properties, recordContext);
}
ZyrListRawSpi* createCommandSpi(const command::ZyrListRawCommandProperties& properties,
                                ZyrRecordContext* recordContext) {
    return createCommand<ListRawKind, Reporting<ListRawKind>>(properties, recordContext);
}
ZyrPrintWorkingDirectorySpi* createCommandSpi(const command::ZyrPrintWorkingDirectoryCommandProperties& properties,
                                              ZyrRecordContext* recordContext) {
    return createCommand<PrintWorkingDirectoryKind, Reporting<PrintWorkingDirectoryKind>>(properties, recordContext);
}
ZyrRemoteOperationSpi* createCommandSpi(const command::ZyrRemoteOperationCommandProperties& properties,
                                        ZyrRecordContext* recordContext) {
    // Uses the plain template, as this kind has neither an output listener nor a confirmation.
    return createCommand<RemoteOperationKind, ZyrFileOperationSpiImpl<RemoteOperationKind>>(properties, recordContext);
}

// The terminal counterparts of the overloads above. All take the same base class of settings, so
// the function's name and not the argument's type decides the kind, and the settings passed must
// be those of a removal. The same holds for each create function below with its own kind.
terminal::ZyrTerminalOperation* createRemoveOperation(const terminal::ZyrTerminalOperationProperties& properties,
                                                      const ZyrTerminalOperationContext& context) {
    // Uses the same Kind and template as the command form, so both behave alike but for the flags;
    // only the public wrapper is added. When a kind's template changes, both places have to
    // change.
    return create<RemoveKind, Confirming<RemoveKind>, terminal::ZyrTerminalRemoveOperation>(properties, context);
}

terminal::ZyrTerminalOperation* createMakeDirectoryOperation(const terminal::ZyrTerminalOperationProperties& properties,
                                                             const ZyrTerminalOperationContext& context) {
    return create<MakeDirectoryKind, Reporting<MakeDirectoryKind>, terminal::ZyrTerminalMakeDirectoryOperation>(
        properties, context);
}

terminal::ZyrTerminalOperation* createChangeAttributeOperation(
    const terminal::ZyrTerminalOperationProperties& properties, const ZyrTerminalOperationContext& context) {
    return create<ChangeAttributeKind, Reporting<ChangeAttributeKind>, terminal::ZyrTerminalChangeAttributeOperation>(
        properties, context);
}

terminal::ZyrTerminalOperation* createRenameOperation(const terminal::ZyrTerminalOperationProperties& properties,
                                                      const ZyrTerminalOperationContext& context) {
    return create<RenameKind, Confirming<RenameKind>, terminal::ZyrTerminalRenameOperation>(properties, context);
}

terminal::ZyrTerminalOperation* createLinkOperation(const terminal::ZyrTerminalOperationProperties& properties,
                                                    const ZyrTerminalOperationContext& context) {
    return create<LinkKind, Confirming<LinkKind>, terminal::ZyrTerminalLinkOperation>(properties, context);
}

terminal::ZyrTerminalOperation* createListRawOperation(const terminal::ZyrTerminalOperationProperties& properties,
                                                       const ZyrTerminalOperationContext& context) {
    return create<ListRawKind, Reporting<ListRawKind>, terminal::ZyrTerminalListRawOperation>(properties, context);
}

terminal::ZyrTerminalOperation* createPrintWorkingDirectoryOperation(
    const terminal::ZyrTerminalOperationProperties& properties, const ZyrTerminalOperationContext& context) {
    return create<PrintWorkingDirectoryKind, Reporting<PrintWorkingDirectoryKind>,
                  terminal::ZyrTerminalPrintWorkingDirectoryOperation>(properties, context);
}

// This kind is made for a terminal's session only and has no command overload above: a one-shot
// command has a session of its own, which would end with the change it made.
terminal::ZyrTerminalOperation* createChangeWorkingDirectoryOperation(
    const terminal::ZyrTerminalOperationProperties& properties, const ZyrTerminalOperationContext& context) {
    return create<ChangeWorkingDirectoryKind, ZyrFileOperationSpiImpl<ChangeWorkingDirectoryKind>,
                  terminal::ZyrTerminalChangeWorkingDirectoryOperation>(properties, context);
}

// The settings passed must hold a transfer's settings; any other held operation is refused with
// SefoIllegalArgumentException once setup runs.
terminal::ZyrTerminalOperation* createRemoteOperationOperation(
    const terminal::ZyrTerminalOperationProperties& properties, const ZyrTerminalOperationContext& context) {
    return create<RemoteOperationKind, ZyrFileOperationSpiImpl<RemoteOperationKind>,
                  terminal::ZyrTerminalRemoteOperationOperation>(properties, context);
}

}  // namespace zyr::_spi
