#pragma once
// Wiping the passphrase a user typed: the characters of a text, the bytes
// taken from it and the buffer of a line edit are overwritten before their
// memory goes back. A text shares its buffer with its copies, so every copy
// of a wiped text reads zeros; a text over read-only (literal) data is only
// dropped.
#include <QByteArray>
#include <QLineEdit>
#include <QString>

struct VeskSecretText {
    static void wipe(QString& text);
    static void wipe(QByteArray& bytes);
    // Wipes and empties the edit's text (its undo steps go with it).
    static void wipe(QLineEdit* edit);
    // A copy of the text in a buffer of its own, so that wiping one does not
    // wipe the other.
    static QString deepCopy(const QString& text);
};
