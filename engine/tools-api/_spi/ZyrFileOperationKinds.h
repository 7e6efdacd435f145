#pragma once
// The creators of the operations on remote files in a terminal's session:
// remove, make directory, change attributes, rename, link, the raw listing
// and the printing and change of the working directory, and of the
// remote-initiated transfer, one entry each in the terminal's table of
// creators.
#include "engine/tools-api/_spi/ZyrTerminalOperationCreators.h"

namespace zyr::_spi {

terminal::ZyrTerminalOperation* createRemoveOperation(const terminal::ZyrTerminalOperationProperties& properties,
                                                      const ZyrTerminalOperationContext& context);
terminal::ZyrTerminalOperation* createMakeDirectoryOperation(const terminal::ZyrTerminalOperationProperties& properties,
                                                             const ZyrTerminalOperationContext& context);
terminal::ZyrTerminalOperation* createChangeAttributeOperation(
    const terminal::ZyrTerminalOperationProperties& properties, const ZyrTerminalOperationContext& context);
terminal::ZyrTerminalOperation* createRenameOperation(const terminal::ZyrTerminalOperationProperties& properties,
                                                      const ZyrTerminalOperationContext& context);
terminal::ZyrTerminalOperation* createLinkOperation(const terminal::ZyrTerminalOperationProperties& properties,
                                                    const ZyrTerminalOperationContext& context);
terminal::ZyrTerminalOperation* createListRawOperation(const terminal::ZyrTerminalOperationProperties& properties,
                                                       const ZyrTerminalOperationContext& context);
terminal::ZyrTerminalOperation* createPrintWorkingDirectoryOperation(
    const terminal::ZyrTerminalOperationProperties& properties, const ZyrTerminalOperationContext& context);
terminal::ZyrTerminalOperation* createChangeWorkingDirectoryOperation(
    const terminal::ZyrTerminalOperationProperties& properties, const ZyrTerminalOperationContext& context);
// SefoIllegalArgumentException unless the held set is exactly a transfer's.
terminal::ZyrTerminalOperation* createRemoteOperationOperation(
    const terminal::ZyrTerminalOperationProperties& properties, const ZyrTerminalOperationContext& context);

}  // namespace zyr::_spi
