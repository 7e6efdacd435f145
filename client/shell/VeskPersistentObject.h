#pragma once

#include <QObject>

// Base of the client's persisted value objects. Such objects are held by
// value, so the QObject part never takes a parent and copying copies nothing
// of it: each derived class copies its own fields.
class VeskPersistentObject : public QObject {
public:
    explicit VeskPersistentObject(QObject* parent = nullptr);
    VeskPersistentObject(const VeskPersistentObject& other);
    VeskPersistentObject& operator=(const VeskPersistentObject& other);
    ~VeskPersistentObject() override = default;
};
