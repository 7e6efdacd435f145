#pragma once

#include "engine/operations/rename-link/VuriRenameLinkKind.h"
#include "engine/operations/rename-link/node/ZyrnInitiatorRenameLinkProperties.h"

namespace _zyr::node {

// A link: its targets (the sources), the link name or the directory the
// links are made in, and how: symbolic or hard, a hard link to what a
// symbolic target leads to (logical), whether a destination that is a link
// to a directory counts as the link itself (no dereference), and whether an
// existing name is replaced (force, or interactive after a question).
class ZyrnInitiatorLinkProperties : public ZyrnInitiatorRenameLinkProperties {
public:
    using Bits = _zyr::driver::renamelink::VuriRenameLinkOptionBits;
    static constexpr _zyr::driver::renamelink::VuriRenameLinkKind KIND_ =
        _zyr::driver::renamelink::VuriRenameLinkKind::LINK;

    ZyrnInitiatorLinkProperties* createClone() const override { return new ZyrnInitiatorLinkProperties(*this); }

    bool isForce() const { return _hasOption(Bits::FORCE_); }
    void setForce(bool on) { _setOption(Bits::FORCE_, on); }
    bool isInteractive() const { return _hasOption(Bits::INTERACTIVE_); }
    void setInteractive(bool on) { _setOption(Bits::INTERACTIVE_, on); }
    bool isNoDereference() const { return _hasOption(Bits::NO_DEREFERENCE_); }
    void setNoDereference(bool on) { _setOption(Bits::NO_DEREFERENCE_, on); }
    bool isSymbolic() const { return _hasOption(Bits::SYMBOLIC_); }
    void setSymbolic(bool on) { _setOption(Bits::SYMBOLIC_, on); }
    bool isLogical() const { return _hasOption(Bits::LOGICAL_); }
    void setLogical(bool on) { _setOption(Bits::LOGICAL_, on); }
    bool isPhysical() const { return _hasOption(Bits::PHYSICAL_); }
    void setPhysical(bool on) { _setOption(Bits::PHYSICAL_, on); }
    bool getSymlinkTargetExpandRelativeToAbsolute() const { return _hasOption(Bits::EXPAND_RELATIVE_); }
    void setSymlinkTargetExpandRelativeToAbsolute(bool on) { _setOption(Bits::EXPAND_RELATIVE_, on); }
    bool getSymlinkTargetAcceptExpandRelativeToAbsolute() const { return _acceptExpand; }
    void setSymlinkTargetAcceptExpandRelativeToAbsolute(bool on) { _acceptExpand = on; }

private:
    bool _acceptExpand = false;
};

}  // namespace _zyr::node
