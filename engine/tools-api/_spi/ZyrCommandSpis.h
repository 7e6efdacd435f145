#pragma once
// The service objects of the operations run as one-shot commands (command
// mode): each opens a connection and a session of its own for its one
// operation. A new object is owned by the caller, who sets the kind's
// listeners and handlers on it and hands it to a zyr::command::ZyrCommand.
// The settings are converted once, here (a value that does not convert is
// SefoIllegalArgumentException); the record context, when one is given,
// is borrowed and must be exactly the one ZyrLibrary hands out, else the
// command records as a single run of its own settings.
#include "engine/tools-api/_spi/ZyrFileOperationSpis.h"
#include "engine/tools-api/_spi/ZyrTransferSpi.h"

namespace zyr {
class ZyrRecordContext;
}
namespace zyr::command {
class ZyrChangeAttributeCommandProperties;
class ZyrLinkCommandProperties;
class ZyrListRawCommandProperties;
class ZyrMakeDirectoryCommandProperties;
class ZyrPrintWorkingDirectoryCommandProperties;
class ZyrRemoteOperationCommandProperties;
class ZyrRemoveCommandProperties;
class ZyrRenameCommandProperties;
class ZyrTransferCommandProperties;
}  // namespace zyr::command

namespace zyr::_spi {

ZyrRemoveSpi* createCommandSpi(const command::ZyrRemoveCommandProperties& properties,
                               ZyrRecordContext* recordContext = nullptr);
ZyrMakeDirectorySpi* createCommandSpi(const command::ZyrMakeDirectoryCommandProperties& properties,
                                      ZyrRecordContext* recordContext = nullptr);
ZyrChangeAttributeSpi* createCommandSpi(const command::ZyrChangeAttributeCommandProperties& properties,
                                        ZyrRecordContext* recordContext = nullptr);
ZyrRenameSpi* createCommandSpi(const command::ZyrRenameCommandProperties& properties,
                               ZyrRecordContext* recordContext = nullptr);
ZyrLinkSpi* createCommandSpi(const command::ZyrLinkCommandProperties& properties,
                             ZyrRecordContext* recordContext = nullptr);
ZyrListRawSpi* createCommandSpi(const command::ZyrListRawCommandProperties& properties,
                                ZyrRecordContext* recordContext = nullptr);
ZyrPrintWorkingDirectorySpi* createCommandSpi(const command::ZyrPrintWorkingDirectoryCommandProperties& properties,
                                              ZyrRecordContext* recordContext = nullptr);
// A transfer the peer runs, described by the held transfer command (any
// other kind of held command is SefoIllegalArgumentException).
ZyrRemoteOperationSpi* createCommandSpi(const command::ZyrRemoteOperationCommandProperties& properties,
                                        ZyrRecordContext* recordContext = nullptr);
// An upload, a download, or a local copy when both sides are local.
ZyrTransferSpi* createCommandSpi(const command::ZyrTransferCommandProperties& properties,
                                 ZyrRecordContext* recordContext = nullptr);

}  // namespace zyr::_spi
