/*
 * Binds the types of a change-attributes to the generic VuriOneRoundOwningHalf, which takes them
 * from one struct of aliases. An instance comes from load, the constructor being private: load
 * hands the session manager to the new object and passes that through the base's _loadedOwning
 * with the properties and the converter. The class itself adds its name for the base and a typed
 * way to read the statistics.
 */
#pragma once
// The owning side's half of a change-attributes: the finder, the modifier
// and the requester.

#include <memory>

#include "engine/operations/halves/VuriOneRoundOwningHalf.h"
#include "engine/operations/chattr/VuriChangeAttributeHalves.h"
#include "engine/operations/chattr/VuriChangeAttributeStatistics.h"
#include "engine/operations/chattr/initiator/ZyrdiChangeAttributeManager.h"
#include "engine/operations/chattr/initiator/ZyrdiChangeAttributeWorkers.h"
#include "engine/operations/chattr/session/VuriChangeAttributeInitiatorSessionAdapter.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::chattr {

// Performer is the general name under which the modifier is handed to the base template; the other
// aliases likewise carry the template's names, not this operation's.
struct VuriChangeAttributeInitiatorParts {
    using Callbacks = VuriChangeAttributeInitiatorCallbacks;
    using Manager = initiator::ZyrdiChangeAttributeManager;
    using Adapter = session::VuriChangeAttributeInitiatorSessionAdapter;
    using SessionManager = session::VuriChangeAttributeSessionManager;
    using Finder = initiator::ZyrdiChangeAttributeFinder;
    using Performer = initiator::ZyrdiChangeAttributeModifier;
    using Requester = initiator::ZyrdiChangeAttributeRequester;
};

class VuriChangeAttributeInitiator : public VuriOneRoundOwningHalf<VuriChangeAttributeInitiatorParts> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::chattr::VuriChangeAttributeInitiator";

    // Set up and loaded; takes the session manager over.
    static std::unique_ptr<VuriChangeAttributeInitiator> load(
        std::unique_ptr<session::VuriChangeAttributeSessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
        // A plain new is needed because std::make_unique cannot reach the private constructor; the
        // pointer is owned at once, so a throw in _loadedOwning does not leak the object.
        return _loadedOwning(std::unique_ptr<VuriChangeAttributeInitiator>(
                                 new VuriChangeAttributeInitiator(std::move(sessionManager), converter)),
                             properties, converter);
    }

    void queryStatistis(VuriChangeAttributeInitiatorStatistics& statistics) const { _queryStatistics(statistics); }

private:
    // The session manager is moved straight on into the base, so this class keeps no pointer of
    // its own to it.
    VuriChangeAttributeInitiator(std::unique_ptr<session::VuriChangeAttributeSessionManager> sessionManager,
                                 const VuriStringConverter* converter)
        : VuriOneRoundOwningHalf(CLAZZ_, std::move(sessionManager), converter) {}
};

}  // namespace _zyr::driver::chattr
