#pragma once

#include "engine/operations/rename-link/VuriRenameLinkKind.h"
#include "engine/operations/rename-link/node/ZyrnInitiatorRenameLinkProperties.h"

namespace _zyr::node {

// A rename or move: its sources, its destination (the new name, or the
// directory the sources move into) and whether an existing target is
// replaced without a question (force), after one (interactive) or never
// (no overwrite).
class ZyrnInitiatorRenameProperties : public ZyrnInitiatorRenameLinkProperties {
public:
    using Bits = _zyr::driver::renamelink::VuriRenameLinkOptionBits;
    static constexpr _zyr::driver::renamelink::VuriRenameLinkKind KIND_ =
        _zyr::driver::renamelink::VuriRenameLinkKind::RENAME;

    ZyrnInitiatorRenameProperties* createClone() const override { return new ZyrnInitiatorRenameProperties(*this); }

    bool isForce() const { return _hasOption(Bits::FORCE_); }
    void setForce(bool on) { _setOption(Bits::FORCE_, on); }
    bool isInteractive() const { return _hasOption(Bits::INTERACTIVE_); }
    void setInteractive(bool on) { _setOption(Bits::INTERACTIVE_, on); }
    bool isNoOverwrite() const { return _hasOption(Bits::NO_OVERWRITE_); }
    void setNoOverwrite(bool on) { _setOption(Bits::NO_OVERWRITE_, on); }
};

}  // namespace _zyr::node
