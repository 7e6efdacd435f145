/*
 * Ignores the parent and the copy source, so that every new object starts with a fresh, parentless
 * QObject part.
 */
#include "client/shell/VeskPersistentObject.h"

VeskPersistentObject::VeskPersistentObject(QObject*) : QObject(nullptr) {}

VeskPersistentObject::VeskPersistentObject(const VeskPersistentObject&) : QObject(nullptr) {}

VeskPersistentObject& VeskPersistentObject::operator=(const VeskPersistentObject&) {
    return *this;
}
