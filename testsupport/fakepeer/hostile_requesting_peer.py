"""A requesting peer that misbehaves on purpose, for the accepting side's
tests. It connects to 127.0.0.1:PORT, takes the WELCOME, plays one case
and prints one JSON object: the messages it received after WELCOME (name,
flags, abort and error reasons) and whether the accepting side closed the
connection. Every read has a time-out, so the peer itself never hangs.

    hostile_requesting_peer.py PORT CASE
"""
import json
import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "zyrwire"))
import messages  # noqa: E402
import zyrwire  # noqa: E402

READ_TIMEOUT = 30.0
UTF8 = 65001
CIPHER_PLAIN = 0x01
DIGEST_NONE = 0x01


def hello(version=0x19, user=None, ciphers=(CIPHER_PLAIN,), first_version=None, extra=()):
    bodies = []
    if user is not None:
        bodies.append({"code": 9, "flags": 1, "modifier": user.hex()})
    bodies.append({"code": 10, "ciphers": list(ciphers)})
    bodies.append({"code": 14, "digests": [DIGEST_NONE]})
    if first_version is not None:
        bodies.append({"code": 19, "presence": 0x80, "first": first_version})
    bodies.extend(extra)
    return zyrwire.encode({"type": 0x02, "flags": 0x80, "version": version,
                           "hello": {"application_type": 1, "encodings": [UTF8],
                                     "session": {"buffer_size": 1 << 20, "flags": 0x02}, "bodies": bodies}})


def request(answer=b""):
    bodies = [{"code": 9, "flags": 2, "response": answer.hex()}] if answer else []
    payload = messages.encode(messages.TYPE_REQUEST, {"bodies": bodies})
    return zyrwire.encode({"type": messages.TYPE_REQUEST, "flags": 0x80, "payload": payload.hex()})


class Peer:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=READ_TIMEOUT)
        self.pending = b""
        self.closed = False
        self.received = []
        self.told = {}  # what a case adds to the report

    def _fill(self):
        try:
            chunk = self.sock.recv(65536)
        except (ConnectionResetError, socket.timeout):
            chunk = b""
        if not chunk:
            self.closed = True
        self.pending += chunk

    def read_message(self):
        """The next message, decoded by its structure; None once closed."""
        while True:
            if len(self.pending) >= 12:
                fields = self._decode_first()
                if fields is not None:
                    size = fields.get("structural_length", fields["length"])
                    self.pending = self.pending[size:]
                    return fields
            if self.closed:
                return None
            self._fill()

    def _decode_first(self):
        """The first message of what is pending, which may hold more than
        one: by its declared length, else (a handshake message, whose
        length is its structure's) the whole."""
        declared = struct.unpack_from(">I", self.pending, 4)[0] & 0xFFFF
        candidates = [self.pending[:declared]] if 12 <= declared < len(self.pending) else []
        for candidate in candidates + [self.pending]:
            try:
                return zyrwire.decode(candidate)
            except ValueError:
                pass
        return None

    def send(self, data):
        try:
            self.sock.sendall(data)
        except (BrokenPipeError, ConnectionResetError):
            self.closed = True

    def drain(self):
        """Everything until the accepting side closes."""
        while True:
            fields = self.read_message()
            if fields is None:
                return
            body = {}
            if fields["name"] == "RESPONSE":
                body = messages.decode(messages.TYPE_RESPONSE, bytes.fromhex(fields["payload"]))
            reasons = {b["code"]: b.get("reason") for b in body.get("bodies", []) if b["code"] in (126, 127)}
            self.received.append({"name": fields["name"], "flags": body.get("flags", 0),
                                  "abort": reasons.get(126), "error": reasons.get(127)})


def play(case, peer):
    if case == "close_before_hello":
        peer.sock.shutdown(socket.SHUT_WR)
    elif case == "malformed_hello":
        good = hello()
        peer.send(good[:12] + b"\xff" * (len(good) - 12))
    elif case == "unsupported_version":
        peer.send(hello(version=0xF8, first_version=0xF8))
    elif case == "long_user_name":
        peer.send(hello(user=b"u" * 300))
    elif case == "request_before_hello":
        peer.send(request(b"early"))
    elif case == "wrong_answers":
        peer.send(hello(user=b"alice"))
        # Far more answers than any limit; the accepting side must stop
        # reading them and close.
        for i in range(64):
            peer.send(request(b"wrong-%d" % i))
            if peer.closed:
                break
    elif case == "unknown_ciphers":
        peer.send(hello(user=b"alice", ciphers=(0x7E, 0x7D)))
        peer.send(request(b"open sesame"))
        peer.send(request())
        # Goes on sending after the accepting side has given up: a send that
        # meets a reset ends this peer, as it ends most clients, before it
        # has read the refusal.
        for _ in range(2):
            time.sleep(0.15)
            peer.send(request(b"late"))
    elif case == "slow_hello":
        # One byte of HELLO every quarter second, each in time for any
        # wait's time-out, until the accepting side gives up.
        data = hello(user=b"alice")
        sent = 0
        while sent < len(data) and not peer.closed:
            peer.send(data[sent:sent + 1])
            if not peer.closed:
                sent += 1
            time.sleep(0.25)
            peer.sock.setblocking(False)
            try:
                if peer.sock.recv(1, socket.MSG_PEEK) == b"":
                    peer.closed = True
            except BlockingIOError:
                pass
            except ConnectionResetError:
                peer.closed = True
            peer.sock.setblocking(True)
            peer.sock.settimeout(READ_TIMEOUT)
        peer.told = {"hello_sent": sent, "hello_size": len(data)}
    elif case == "silent_after_answer":
        peer.send(hello(user=b"alice"))
        peer.send(request(b"open sesame"))
    elif case.startswith("secondary_"):
        # Asks to join a session as its secondary channel: one no session
        # has, one without the MAC proof, one with an identifier longer
        # than any session's.
        request_body = {"code": 29, "flags": 0xC0, "channel_index": 1, "id_encoded": "11" * 16,
                        "encrypted": "22" * 48, "mac": "33" * 32}
        if case == "secondary_no_mac":
            request_body.update(flags=0x40, mac="")
        elif case == "secondary_long_id":
            request_body.update(id_encoded="11" * 256)
        peer.send(hello(extra=(request_body,)))
    elif case == "plain_anonymous":
        peer.send(hello())
        peer.send(request())
    else:
        raise SystemExit("unknown case " + case)


def main(argv):
    port, case = int(argv[1]), argv[2]
    peer = Peer(port)
    welcome = peer.read_message()
    started = time.monotonic()
    play(case, peer)
    peer.drain()
    print(json.dumps(dict({"welcome": welcome is not None and welcome["name"] == "WELCOME",
                           "received": peer.received, "closed": peer.closed,
                           "seconds": round(time.monotonic() - started, 3)}, **peer.told)))


if __name__ == "__main__":
    main(sys.argv)
