#pragma once
// The confirmations the operations on remote files ask on the requesting
// side. Each blocks the asking thread until it is answered; true goes on,
// and an answer that throws is taken as no.
#include <string>

namespace zyr::interaction {

// Asked only when the destination exists.
class ZyrRenameInteractionHandler {
public:
    virtual ~ZyrRenameInteractionHandler() = default;
    virtual bool onRenameRequested(const std::string& source, const std::string& destination,
                                   bool destinationIsDirectory) = 0;
};

// Asked only when a file exists at the link's name.
class ZyrLinkInteractionHandler {
public:
    virtual ~ZyrLinkInteractionHandler() = default;
    virtual bool onLinkRequested(const std::string& target, const std::string& linkName, bool linkNameIsDirectory) = 0;
};

// Before an entry is removed (as a directory or not), a directory entered or
// left, or a write-protected entry removed.
class ZyrRemoveInteractionHandler {
public:
    virtual ~ZyrRemoveInteractionHandler() = default;
    virtual bool onRemoveRequested(const std::string& path, bool asDirectory, bool enteringDirectory,
                                   bool leavingDirectory, bool writeProtected) = 0;
};

}  // namespace zyr::interaction
