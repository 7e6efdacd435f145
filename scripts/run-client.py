#!/usr/bin/env python3
"""Starts the desktop client for scripts/build-and-run.sh.

Without $DISPLAY it runs in a private Xvfb on a free display: once the login
window is up, a screenshot of the screen is saved under the build folder and
a line says so; the client then keeps running until Control-C. With --demo,
the test server runs on loopback with a throwaway user (its password is
printed), serving a folder under build/demo, and the client runs with its
settings in build/demo/config, where a site for that server is written; the
server's host key is kept there too, so the client asks about it only once."""
import argparse
import json
import os
import secrets
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "testsupport", "xvfb"))


def start_demo_server(server, demo):
    os.makedirs(demo, exist_ok=True)
    key = os.path.join(demo, "hostkey.pem")
    if not os.path.exists(key):
        subprocess.run(["openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", key],
                       check=True, capture_output=True)
        os.chmod(key, 0o600)
    if not os.path.exists(key + ".pub"):
        subprocess.run(["openssl", "pkey", "-in", key, "-pubout", "-out", key + ".pub"], check=True,
                       capture_output=True)
    user, password = "demo", secrets.token_urlsafe(12)
    users = os.path.join(demo, "users")
    fd = os.open(users, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w") as f:
        f.write(f"{user}:{password}\n")
    root = os.path.join(demo, "files")
    os.makedirs(root, exist_ok=True)
    readme = os.path.join(root, "README.txt")
    if not os.path.exists(readme):
        with open(readme, "w") as f:
            f.write("Files on the demo server. Upload and download as you like.\n")
    process = subprocess.Popen([server, "127.0.0.1", "0", key, "", users, "root=" + root, "terminal", "sessions=8"],
                               stdout=subprocess.PIPE, stderr=open(os.path.join(demo, "server.log"), "w"), text=True)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        if line.startswith("listening "):
            return process, int(line.split()[1]), user, password, root
        if not line and process.poll() is not None:
            break
    sys.exit("the demo server did not start; see " + os.path.join(demo, "server.log"))


def write_demo_site(config, port, user):
    folder = os.path.join(config, "Morvex Selune dialog")
    os.makedirs(folder, exist_ok=True)
    site = {"id": "demo-site", "name": "Demo server", "host": "127.0.0.1", "portNumber": port, "username": user,
            "authenticationMethod": "pw_auth", "protocol": "tcp", "encryptionSpec": "encrypted"}
    path = os.path.join(folder, "server_conf.repo.json")
    temporary = path + ".new"
    with open(temporary, "w") as f:
        json.dump({"servers": [site]}, f, indent=2)
    os.replace(temporary, path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--client", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--demo", action="store_true")
    parser.add_argument("--server")
    options = parser.parse_args()
    # A termination ends the children and the X server as Control-C does.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    env = dict(os.environ)
    children = []
    xvfb = None
    try:
        if options.demo:
            demo = os.path.abspath(os.path.join(options.build, "demo"))
            server, port, user, password, root = start_demo_server(options.server, demo)
            children.append(server)
            env["XDG_CONFIG_HOME"] = os.path.join(demo, "config")
            write_demo_site(env["XDG_CONFIG_HOME"], port, user)
            print(f"demo server on 127.0.0.1:{port}, serving {root}")
            print(f"log in with the site \"Demo server\": user {user}, password {password}")
        if not env.get("DISPLAY"):
            import xdesk
            xvfb = xdesk.Xvfb()
            env.update({k: v for k, v in xvfb.env().items() if k == "DISPLAY"})
            env.pop("QT_QPA_PLATFORM", None)
        client = subprocess.Popen([options.client], env=env)
        children.append(client)
        if xvfb is not None:
            window = xvfb.wait_window("Login Panel", timeout=30)
            time.sleep(0.5)
            shots = os.path.join(options.build, "screenshots")
            os.makedirs(shots, exist_ok=True)
            path = os.path.abspath(os.path.join(shots, "build-and-run.png"))
            xvfb.screenshot(path)
            print(f"No display is set: the client runs in Xvfb on {xvfb.display} (DISPLAY={xvfb.display}); "
                  f"a screenshot of its login window {xvfb.geometry(window)[2:]} is in {path}. Control-C ends it.")
        return client.wait()
    except KeyboardInterrupt:
        return 0
    finally:
        for child in reversed(children):
            if child.poll() is None:
                child.send_signal(signal.SIGTERM)
                try:
                    child.wait(10)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait()
        if xvfb is not None:
            xvfb.stop()


if __name__ == "__main__":
    sys.exit(main())
