#pragma once

#include "engine/protocol/messages/ZyrpMultipleFileMessage.h"

// The file stat (87) accessors of the current element of a multiple FILE
// REQUEST or FILE RESPONSE: its setters and clearFileStatFlags make the
// element and the body; clearFileStat does nothing without an element.
#define ZYRP_ELEMENT_FILE_STAT_ACCESSORS                                               \
    ZYRP_ELEMENT_GET(hasFileStat, hasFileStat)                                         \
    ZYRP_ELEMENT_GET(hasFileStatFlags, hasFileStatFlags)                               \
    ZYRP_ELEMENT_SET(setFileStatFlags, setFileStatFlags)                               \
    ZYRP_ELEMENT_SET(clearFileStatFlags, clearFileStatFlags)                           \
    ZYRP_ELEMENT_SET(setFileStatSpecifier, setFileStatSpecifier)                       \
    ZYRP_ELEMENT_GET(getFileStatSpecifierSeparator, getFileStatSpecifierSeparator)     \
    ZYRP_ELEMENT_GET(getFileStatSpecifierLength, getFileStatSpecifierLength)           \
    ZYRP_ELEMENT_GET(getFileStatSpecifierPtr, getFileStatSpecifierPtr)                 \
    ZYRP_ELEMENT_SET(setFileStatDestination, setFileStatDestination)                   \
    ZYRP_ELEMENT_GET(getFileStatDestinationSeparator, getFileStatDestinationSeparator) \
    ZYRP_ELEMENT_GET(getFileStatDestinationLength, getFileStatDestinationLength)       \
    ZYRP_ELEMENT_GET(getFileStatDestinationPtr, getFileStatDestinationPtr)             \
    ZYRP_ELEMENT_SET(setFileStatFileAttributes, setFileStatFileAttributes)             \
    ZYRP_ELEMENT_GET(getFileStatFileAttributesType, getFileStatFileAttributesType)     \
    ZYRP_ELEMENT_GET(getFileStatFileAttributesLength, getFileStatFileAttributesLength) \
    ZYRP_ELEMENT_GET(getFileStatFileAttributesPtr, getFileStatFileAttributesPtr)       \
    ZYRP_ELEMENT_SET(setFileStatDeleteResultReason, setDeleteResultReason)             \
    ZYRP_ELEMENT_GET(getFileStatDeleteResultReason, getDeleteResultReason)             \
    ZYRP_ELEMENT_IF_CURRENT(clearFileStat, clearFileStat)
