#pragma once
// Writers of the SSH wire fields (RFC 4251, section 5) that the key classes
// put into blobs.
#include <openssl/bn.h>

#include <QByteArray>

namespace vesk_ssh_wire {

inline void putUint32(QByteArray& out, quint32 v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

inline void putString(QByteArray& out, const QByteArray& bytes) {
    putUint32(out, quint32(bytes.size()));
    out.append(bytes);
}

// A non-negative number as an mpint: its magnitude with a 0x00 in front
// when the top bit would be set, no bytes for zero. False when the number
// is negative or cannot be written.
inline bool putMpint(QByteArray& out, const BIGNUM* n) {
    if (n == nullptr || BN_is_negative(n)) return false;
    const int size = BN_num_bytes(n);
    QByteArray bytes(size, '\0');
    if (size > 0 && BN_bn2bin(n, reinterpret_cast<unsigned char*>(bytes.data())) != size) return false;
    if (size > 0 && (static_cast<unsigned char>(bytes[0]) & 0x80) != 0) bytes.prepend('\0');
    putString(out, bytes);
    return true;
}

}  // namespace vesk_ssh_wire
