#include "client/sites-and-keys/widgets/keys/VeskSecretText.h"

#include <openssl/crypto.h>

void VeskSecretText::wipe(QString& text) {
    if (!text.isEmpty() && text.data_ptr()->isMutable()) {
        // Written through the shared buffer on purpose: a detaching write
        // would wipe a fresh copy and leave the secret where it was.
        OPENSSL_cleanse(const_cast<QChar*>(text.constData()), size_t(text.size()) * sizeof(QChar));
    }
    text = QString();
}

void VeskSecretText::wipe(QByteArray& bytes) {
    if (!bytes.isEmpty() && bytes.data_ptr()->isMutable()) {
        OPENSSL_cleanse(const_cast<char*>(bytes.constData()), size_t(bytes.size()));
    }
    bytes = QByteArray();
}

void VeskSecretText::wipe(QLineEdit* edit) {
    if (edit == nullptr) return;
    QString held = edit->text();
    // Setting a text (unlike clear(), an undoable removal) drops the edit's
    // undo steps; the edit then no longer holds the buffer wiped here.
    edit->setText(QString());
    wipe(held);
}

QString VeskSecretText::deepCopy(const QString& text) {
    return text.isEmpty() ? QString() : QString(text.constData(), text.size());
}
