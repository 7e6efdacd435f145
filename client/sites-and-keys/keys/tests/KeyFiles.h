#pragma once
// Key files taken apart and put back together, for tests that change one
// field and keep the rest valid: PuTTY version 2 files with a fresh MAC and
// OpenSSH bodies.
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <QByteArray>
#include <QList>
#include <QString>

namespace keyfiles {

inline QByteArray sshString(const QByteArray& bytes) {
    const quint32 n = quint32(bytes.size());
    QByteArray out;
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return out + bytes;
}

// An unencrypted PuTTY version 2 file.
struct Ppk {
    QByteArray keyType;
    // As written on its line and in the MAC.
    QByteArray encryption = "none";
    QByteArray comment;
    QByteArray publicBlob;
    QByteArray privateBlob;

    static Ppk parse(const QByteArray& text) {
        Ppk p;
        const QList<QByteArray> lines = text.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            const QByteArray l = lines[i].trimmed();
            auto collect = [&](QByteArray& blob) {
                const int n = l.mid(l.indexOf(':') + 1).trimmed().toInt();
                QByteArray b64;
                for (int j = 1; j <= n; ++j) b64 += lines[i + j].trimmed();
                blob = QByteArray::fromBase64(b64);
                i += n;
            };
            if (l.startsWith("PuTTY-User-Key-File-")) p.keyType = l.mid(l.indexOf(':') + 1).trimmed();
            if (l.startsWith("Comment: ")) p.comment = l.mid(9);
            if (l.startsWith("Public-Lines:")) collect(p.publicBlob);
            if (l.startsWith("Private-Lines:")) collect(p.privateBlob);
        }
        return p;
    }

    QByteArray write() const {
        unsigned char macKey[SHA_DIGEST_LENGTH];
        const QByteArray label = "putty-private-key-file-mac-key";
        SHA1(reinterpret_cast<const unsigned char*>(label.constData()), size_t(label.size()), macKey);
        const QByteArray input = sshString(keyType) + sshString(encryption) + sshString(comment) +
                                 sshString(publicBlob) + sshString(privateBlob);
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned int macLength = 0;
        HMAC(EVP_sha1(), macKey, sizeof(macKey), reinterpret_cast<const unsigned char*>(input.constData()),
             size_t(input.size()), mac, &macLength);
        auto lines = [](const QByteArray& blob) {
            const QByteArray b64 = blob.toBase64();
            QByteArray out;
            int count = 0;
            for (int i = 0; i < b64.size(); i += 64, ++count) out += b64.mid(i, 64) + "\n";
            return QByteArray::number(count) + "\n" + out;
        };
        return "PuTTY-User-Key-File-2: " + keyType + "\nEncryption: " + encryption + "\nComment: " + comment +
               "\nPublic-Lines: " + lines(publicBlob) + "Private-Lines: " + lines(privateBlob) +
               "Private-MAC: " + QByteArray(reinterpret_cast<const char*>(mac), int(macLength)).toHex() + "\n";
    }
};

}  // namespace keyfiles
