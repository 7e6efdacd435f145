#!/usr/bin/python3
"""Outside peers for the WebSocket transport tests, started on loopback.

echo   a websockets server speaking "ws_api" that echoes binary messages and
       refuses a handshake whose Host or Origin is not "<host>:<port>" (with
       --name, "<name>:<port>", the name its clients connect to); with
       --log, appends "CLOSE <code>" for each connection that ends and, over
       TLS, "SNI <name>" (None without one) for each handshake; with
       --mode fragments, greets each connection with "hello", echoes every
       message in three fragments (the middle one empty) with a ping between
       them whose pong must come, and answers "close" by closing with 4001
greet  a bare WebSocket server that writes its handshake answer, with --size
       a binary frame of that many bytes (byte i is i % 251) and the first
       fragment "hel" of "hello" in one write; 0.2 s later the second
       fragment "lo" with a ping before it and, with --close, a close (1000);
       then echoes every binary frame's payload as one frame and answers a
       close (without --close, where its own close came first) by ending
       the connection; over TLS with --cert; with --cut, its handshake
       answer with the binary frame "go", 0.2 s later a binary frame of
       twice that many bytes cut off after the first half (byte i is
       i % 251), whereupon it drops the connection without a close; with
       --close-body HEX, it answers the client's first binary frame with a
       close with that body in a write of its own (the client reads the
       frames itself by then), writes "ANSWER <hex>" with the body of the
       client's close to --log and keeps the connection until the client
       ends it; with --close-early as well, the close comes in the write of
       "lo" instead (where the library reads it), and with --close-at-once
       in the write of its handshake answer, in place of the greeting
client a websockets client that sends random bytes to a server and checks
       that they come back
closer a client of raw frames to --url's host and port: after its upgrade
       it sends a close with the body --close-body HEX and prints
       "ANSWER <hex>" with the body of the server's close
proxy  an HTTP CONNECT proxy demanding Basic or Digest authentication in the
       variants that real proxies do not produce, in the realm --realm

Servers print "PORT <n>" once they listen.
"""
import argparse
import asyncio
import base64
import hashlib
import os
import socket
import ssl
import sys

import websockets


def hostport(host, port):
    return ("[%s]:%d" if ":" in host else "%s:%d") % (host, port)


async def echo(args):
    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
    expected = {}
    log = open(args.log, "a") if args.log else None
    if context and log:
        def record(sock, name, ctx):
            log.write("SNI %s\n" % name)
            log.flush()
        context.sni_callback = record

    async def check(path, headers):
        want = expected.get("value")
        # libwebsockets sends the Origin with a scheme in front.
        origin = headers.get("Origin", "")
        if headers.get("Host") != want or origin not in (want, "http://" + want, "https://" + want):
            sys.stderr.write("bad Host/Origin: %r %r\n" % (headers.get("Host"), headers.get("Origin")))
            return (403, [], b"wrong host\n")
        return None

    async def send_fragmented(ws, message):
        pongs = []

        async def pieces():
            third = len(message) // 3
            yield message[:third]
            pongs.append(await ws.ping(b"between"))
            yield b""
            yield message[third:]

        await ws.send(pieces())
        try:
            await asyncio.wait_for(pongs[0], 20)
        except asyncio.TimeoutError:
            await ws.close(4000, "no pong")

    async def handler(ws, path=None):
        if ws.subprotocol != "ws_api":
            await ws.close(1002, "subprotocol")
            return
        try:
            if args.mode == "fragments":
                await ws.send(b"hello")
            async for message in ws:
                if not isinstance(message, bytes):
                    await ws.close(1003, "text frame")
                    return
                if args.mode != "fragments":
                    await ws.send(message)
                elif message == b"close":
                    await ws.close(4001, "asked")
                else:
                    await send_fragmented(ws, message)
        finally:
            if log:
                log.write("CLOSE %s\n" % ws.close_code)
                log.flush()

    server = await websockets.serve(handler, args.host, 0, subprotocols=["ws_api"], process_request=check,
                                    ssl=context, max_size=None, compression=None)
    port = server.sockets[0].getsockname()[1]
    expected["value"] = hostport(args.name or args.host, port)
    print("PORT %d" % port, flush=True)
    await asyncio.Future()


async def client(args):
    data = os.urandom(args.size)
    async with websockets.connect(args.url, subprotocols=["ws_api"], max_size=None, compression=None) as ws:
        await ws.send(data)
        got = b""
        while len(got) < len(data):
            got += await ws.recv()
    if got != data:
        sys.exit("echo differs")
    print("OK", flush=True)


async def closer(args):
    host, port = args.url.split("//", 1)[1].rstrip("/").rsplit(":", 1)
    reader, writer = await asyncio.open_connection(host, int(port))
    key = base64.b64encode(os.urandom(16)).decode()
    writer.write(("GET / HTTP/1.1\r\nHost: %s:%s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: ws_api\r\n\r\n"
                  % (host, port, key)).encode())
    await reader.readuntil(b"\r\n\r\n")
    body = bytes.fromhex(args.close_body)
    mask = os.urandom(4)
    writer.write(bytes([0x88, 0x80 | len(body)]) + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(body)))
    await writer.drain()
    while True:
        head = await reader.readexactly(2)
        data = await reader.readexactly(head[1] & 0x7f)
        if head[0] & 0x0f == 0x08:
            print("ANSWER %s" % data.hex(), flush=True)
            writer.close()
            return


def ws_frame(first, payload):
    n = len(payload)
    if n < 126:
        head = bytes([first, n])
    elif n < 65536:
        head = bytes([first, 126]) + n.to_bytes(2, "big")
    else:
        head = bytes([first, 127]) + n.to_bytes(8, "big")
    return head + payload


async def greet(args):
    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)

    async def handle(reader, writer):
        request = (await reader.readuntil(b"\r\n\r\n")).decode()
        key = [line.split(":", 1)[1].strip() for line in request.split("\r\n")
               if line.lower().startswith("sec-websocket-key:")][0]
        accept = base64.b64encode(hashlib.sha1((key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest())
        answer = (b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  b"Sec-WebSocket-Accept: " + accept + b"\r\nSec-WebSocket-Protocol: ws_api\r\n\r\n")
        if args.cut:
            half = (bytes(range(251)) * (args.cut // 251 + 1))[:args.cut]
            writer.write(answer + ws_frame(0x82, b"go"))
            await writer.drain()
            await asyncio.sleep(0.2)
            writer.write(ws_frame(0x82, half + half)[:-args.cut])
            await writer.drain()
            # Every byte is on its way before the connection is dropped.
            await asyncio.sleep(0.5)
            writer.get_extra_info("socket").shutdown(socket.SHUT_RDWR)
            writer.transport.abort()
            return
        if args.close_body is not None and args.close_at_once:
            writer.write(answer + ws_frame(0x88, bytes.fromhex(args.close_body)))
        else:
            large = ws_frame(0x82, bytes(i % 251 for i in range(args.size))) if args.size else b""
            writer.write(answer + large + ws_frame(0x02, b"hel"))
            await writer.drain()
            await asyncio.sleep(0.2)
            closing = b""
            if args.close:
                closing = ws_frame(0x88, (1000).to_bytes(2, "big"))
            elif args.close_body is not None and args.close_early:
                closing = ws_frame(0x88, bytes.fromhex(args.close_body))
            writer.write(ws_frame(0x89, b"p") + ws_frame(0x80, b"lo") + closing)
        try:
            while True:
                head = await reader.readexactly(2)
                n = head[1] & 0x7f
                if n >= 126:
                    n = int.from_bytes(await reader.readexactly(2 if n == 126 else 8), "big")
                key = await reader.readexactly(4)
                data = bytes(b ^ key[i % 4] for i, b in enumerate(await reader.readexactly(n)))
                if head[0] & 0x0f == 0x02 and args.close_body is not None:
                    writer.write(ws_frame(0x88, bytes.fromhex(args.close_body)))
                    await writer.drain()
                elif head[0] & 0x0f == 0x02:
                    writer.write(ws_frame(0x82, data))
                    await writer.drain()
                elif head[0] & 0x0f == 0x08 and args.close_body is not None:
                    with open(args.log, "a") as log:
                        log.write("ANSWER %s\n" % data.hex())
                    while await reader.read(65536):
                        pass
                    writer.close()
                    return
                elif head[0] & 0x0f == 0x08:
                    # A close is answered, once, and the connection ends.
                    if not args.close:
                        writer.write(ws_frame(0x88, data[:2]))
                    writer.close()
                    return
        except (asyncio.IncompleteReadError, OSError):
            writer.close()

    server = await asyncio.start_server(handle, "127.0.0.1", 0, ssl=context)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Future()


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


def parse_auth(value):
    scheme, _, rest = value.partition(" ")
    params = {}
    for part in rest.split(", "):
        key, _, v = part.partition("=")
        params[key.strip()] = v.strip().strip('"')
    return scheme, params


async def proxy(args):
    realm = args.realm
    nonce = "dcd98b7102dd2f0e8b11d0f600bfb0c093"
    opaque = "5ccc069c403ebaf9f0171e9517f40e41"
    log = open(args.log, "a") if args.log else None

    def challenge():
        digest = 'Digest realm="%s", nonce="%s", opaque="%s"' % (realm, nonce, opaque)
        if args.mode == "digest-sess":
            digest += ", algorithm=MD5-sess"
        if args.mode not in ("digest-noqop",):
            digest += ', qop="auth,auth-int"' if args.mode != "auth-int" else ', qop="auth-int"'
        basic = 'Basic realm="%s"' % realm
        name = "proxy-authenticate" if args.mode == "lowercase" else "Proxy-Authenticate"
        if args.mode == "basic":
            return "%s: %s\r\n" % (name, basic)
        if args.mode == "multi":
            # Basic first, in one header with Digest, and NTLM in another.
            return "%s: NTLM\r\n%s: %s, %s\r\n" % (name, name, basic, digest)
        return "%s: %s\r\n" % (name, digest)

    def accepted(value):
        if value is None:
            return False
        scheme, params = parse_auth(value)
        if scheme.lower() == "basic":
            if args.mode not in ("basic", "multi"):
                return False
            return base64.b64decode(value.split(" ", 1)[1]).decode() == args.user + ":" + args.password
        if scheme.lower() != "digest" or params.get("username") != args.user or params.get("nonce") != nonce:
            return False
        ha1 = md5("%s:%s:%s" % (args.user, realm, args.password))
        if args.mode == "digest-sess":
            ha1 = md5("%s:%s:%s" % (ha1, nonce, params.get("cnonce", "")))
        ha2 = md5("CONNECT:%s" % params.get("uri"))
        if "qop" in params:
            if params["qop"] != "auth" or len(params.get("cnonce", "")) != 16:
                return False
            want = md5(":".join([ha1, nonce, params["nc"], params["cnonce"], "auth", ha2]))
        else:
            want = md5(":".join([ha1, nonce, ha2]))
        return params.get("response") == want and params.get("opaque") == opaque

    async def pipe(reader, writer):
        try:
            while True:
                data = await reader.read(65536)
                if not data:
                    break
                writer.write(data)
                await writer.drain()
        except Exception:
            pass
        finally:
            try:
                writer.write_eof()
            except Exception:
                pass

    async def handle(reader, writer):
        head = await reader.readuntil(b"\r\n\r\n")
        lines = head.decode().split("\r\n")
        method, target, _ = lines[0].split(" ")
        headers = {}
        for line in lines[1:]:
            if ":" in line:
                k, _, v = line.partition(":")
                headers[k.strip().lower()] = v.strip()
        if log:
            log.write(head.decode() + "\n")
            log.flush()
        if method != "CONNECT" or not accepted(headers.get("proxy-authorization")):
            writer.write(("HTTP/1.1 407 Proxy Authentication Required\r\n%sContent-Length: 0\r\n\r\n"
                          % challenge()).encode())
            await writer.drain()
            writer.close()
            return
        host, _, port = target.rpartition(":")
        # A fully qualified name ("localhost.") is reached as the resolver
        # of a machine without a name server for the root cannot.
        up_reader, up_writer = await asyncio.open_connection(host.strip("[]").rstrip("."), int(port))
        writer.write(b"HTTP/1.1 200 Connection established\r\n\r\n")
        await writer.drain()
        await asyncio.gather(pipe(reader, up_writer), pipe(up_reader, writer))
        up_writer.close()
        writer.close()

    server = await asyncio.start_server(handle, "127.0.0.1", 0)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Future()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("role", choices=["echo", "greet", "client", "closer", "proxy"])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--name")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--url")
    parser.add_argument("--size", type=int, default=0)
    parser.add_argument("--cut", type=int, default=0)
    parser.add_argument("--mode", default="digest")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--log")
    parser.add_argument("--realm", default="zyr-test")
    parser.add_argument("--close", action="store_true")
    parser.add_argument("--close-body")
    parser.add_argument("--close-early", action="store_true")
    parser.add_argument("--close-at-once", action="store_true")
    args = parser.parse_args()
    asyncio.run({"echo": echo, "greet": greet, "client": client, "closer": closer, "proxy": proxy}[args.role](args))


if __name__ == "__main__":
    main()
