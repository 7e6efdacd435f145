"""A hostile accepting side of the handshake, for the requesting side's tests.

    python3 accepting.py PORT CASE [KEY_DIR]

connects to 127.0.0.1:PORT (the test listens there and hands the accepted
socket to the session under test), plays CASE and prints one JSON object:
what it saw of the requesting side (`hello`: the user name's form,
`request_abort`: the abort reason of the first REQUEST) and whether the
requesting side then closed the connection (`closed`). It never waits more
than WAIT seconds for the peer. The messages are built with the independent
codec in testsupport/zyrwire. KEY_DIR is needed by the cases that prove a
server key: the server's and the session's RSA keys are made there.
"""
import json
import os
import socket
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "zyrwire"))
import messages  # noqa: E402
import zyrwire  # noqa: E402

WAIT = 30
VERSION = 0x19
UNKNOWN_VERSION = 0x1F
FLAGS_ACK = 0x01
FLAGS_NEG = 0x02
PLAIN = 1
AES = 0x25
SHA256 = 7
HEADER_BYTES = 12


class PeerClosed(Exception):
    pass


def welcome(bodies=(), version=VERSION):
    return zyrwire.encode({"type": zyrwire.TYPE_WELCOME, "flags": 0x80, "version": version,
                           "welcome": {"session": {"buffer_size": 0x100000}, "encodings": [65001],
                                       "bodies": list(bodies)}})


def response(flags, bodies=(), version=VERSION):
    payload = messages.encode(messages.TYPE_RESPONSE, {"flags": flags, "bodies": list(bodies)})
    return zyrwire.encode({"type": messages.TYPE_RESPONSE, "flags": 0x80, "version": VERSION,
                           "payload": payload.hex()})


def negotiated_version(version=VERSION):
    return {"code": 19, "presence": 0x80, "first": version, "second": 0}


def cipher(transformation):
    return {"code": 11, "flags": 0xC0, "flags_extension": 0, "transformation": transformation}


def digest(algorithm):
    return {"code": 15, "algorithm": algorithm, "length": 31}


def auth_challenge(challenge=b""):
    return {"code": 8, "flags": 0x01, "options": 0x0001, "challenge": challenge.hex(), "realm": ""}


class Peer:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=WAIT)

    def send(self, data):
        self.sock.sendall(data)

    def _exactly(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise PeerClosed()
            data += chunk
        return data

    def receive(self):
        """The next message as zyrwire decodes it. WELCOME and HELLO declare
        2 or 4 bytes more than they take, so the rest is read by structure."""
        head = self._exactly(HEADER_BYTES)
        declared = struct.unpack_from(">H", head, 6)[0]
        if head[4] & 0x7F != zyrwire.TYPE_HELLO:
            return zyrwire.decode(head + self._exactly(declared - HEADER_BYTES))
        data = head + self._exactly(declared - HEADER_BYTES - 4)
        try:
            return zyrwire.decode(data)
        except ValueError:
            return zyrwire.decode(data + self._exactly(2))

    def closed(self):
        """True when the requesting side closes the connection in time
        (whatever it still sends before is read and dropped)."""
        try:
            while self.sock.recv(65536):
                pass
            return True
        except (socket.timeout, ConnectionError):
            return False


def abort_of(message):
    if message.get("name") == "SECURE":
        return "secure"
    body = messages.decode(messages.TYPE_REQUEST, bytes.fromhex(message["payload"]))
    reasons = [b["reason"] for b in body["bodies"] if b["code"] == 126]
    return reasons[0] if reasons else None


def username_form(hello):
    for body in hello["hello"]["bodies"]:
        if body["code"] == 9:
            return "protected" if body["flags"] & 0x80 else "plain"
    return None


def server_credential(key_dir):
    """A bare server key and its signature over a fresh session key."""
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import padding, rsa

    def spki(key):
        return key.public_key().public_bytes(serialization.Encoding.DER,
                                             serialization.PublicFormat.SubjectPublicKeyInfo)

    server = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    session = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    message = spki(session)
    signature = server.sign(message, padding.PKCS1v15(), hashes.SHA256())
    with open(os.path.join(key_dir, "server.spki"), "wb") as f:
        f.write(spki(server))
    return {"code": 18, "flags": 0x40, "encoded": spki(server).hex(),
            "signature": {"algorithm": 1, "message": message.hex(), "signature": signature.hex()}}


def first_exchange(peer, response_flags, response_bodies, welcome_bodies=(), welcome_version=VERSION):
    """WELCOME, HELLO, the first RESPONSE; returns what the HELLO showed."""
    peer.send(welcome(welcome_bodies, welcome_version))
    hello = peer.receive()
    peer.send(response(response_flags, response_bodies))
    return {"hello": username_form(hello)}


def play(case, port, key_dir):
    peer = Peer(port)
    seen = {"case": case}
    try:
        if case == "close_before_welcome":
            peer.sock.close()
            seen["closed"] = True
            return seen
        if case == "malformed_welcome":
            data = bytearray(welcome([auth_challenge()]))
            # The fixed part names a body that must be understood and that
            # WELCOME never carries.
            data[HEADER_BYTES] = 0x80 | 9
            peer.send(bytes(data))
        elif case == "silent_after_hello":
            peer.send(welcome())
            seen["hello"] = username_form(peer.receive())
        elif case == "response_without_negotiated_flag":
            seen.update(first_exchange(peer, 0, [negotiated_version()]))
            seen["request_abort"] = abort_of(peer.receive())
        elif case == "cipher_not_offered":
            seen.update(first_exchange(peer, FLAGS_NEG, [negotiated_version(), cipher(0x27), digest(SHA256)]))
            seen["request_abort"] = abort_of(peer.receive())
        elif case == "plain_transformation_unverified":
            seen.update(first_exchange(peer, FLAGS_NEG, [negotiated_version(), cipher(PLAIN)]))
            seen["request_abort"] = abort_of(peer.receive())
        elif case == "unknown_protocol_version":
            seen.update(first_exchange(peer, FLAGS_NEG, [negotiated_version(UNKNOWN_VERSION)]))
            seen["request_abort"] = abort_of(peer.receive())
        elif case == "overlong_identifier":
            seen.update(first_exchange(peer, FLAGS_NEG, [negotiated_version()]))
            seen["request_abort"] = abort_of(peer.receive())
            properties = {"code": 2, "kelv_cong_mode": 1, "flags": 0x08, "buffer_size": 0x100000,
                          "id_encoded": (b"\x5a" * 1024).hex(), "options": [{"flags": 0, "port": 1}]}
            peer.send(response(FLAGS_NEG | FLAGS_ACK, [properties]))
        elif case == "challenge_flood":
            flood = bytes([1, 1, 0, 0x80]) * 16000
            seen.update(first_exchange(peer, FLAGS_NEG, [negotiated_version(), auth_challenge(flood)],
                                       [auth_challenge()]))
            seen["request_abort"] = abort_of(peer.receive())
        elif case == "plain_after_cipher":
            seen.update(first_exchange(peer, FLAGS_NEG, [negotiated_version(), cipher(AES), digest(SHA256)],
                                       [server_credential(key_dir)]))
            seen["request_abort"] = abort_of(peer.receive())
            peer.send(response(FLAGS_NEG | FLAGS_ACK))
        else:
            raise SystemExit("unknown case " + case)
    except PeerClosed:
        seen["closed_early"] = True
    seen["closed"] = peer.closed()
    return seen


def main(argv):
    if len(argv) < 3:
        raise SystemExit("usage: accepting.py PORT CASE [KEY_DIR]")
    print(json.dumps(play(argv[2], int(argv[1]), argv[3] if len(argv) > 3 else "")))


if __name__ == "__main__":
    main(sys.argv)
