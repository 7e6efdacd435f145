#!/usr/bin/env python3
"""Starts the desktop client for scripts/build-and-run.sh.

Without $DISPLAY it runs in a private Xvfb on a free display: once the login
window is up, a screenshot of the screen is saved under the build folder and
a line says so; the client then keeps running until Control-C. With --demo,
the test server runs on loopback with a throwaway user (its password is
printed), serving a folder under build/demo for as long as the client runs,
and the client runs with its home, settings, data and logs under build/demo:
the site for that server is added to (or updated in) the demo's own site
list, and the server keeps its port and password from run to run while the
port is free, so that the client's trust in its host key and the site stay
good.

The client's keyring is the Secret Service on its D-Bus session bus. With
--demo the client gets a bus and a keyring of the demo's own (gnome-keyring
under the demo's home, unlocked with a password kept in build/demo), so
that saving a site password asks nothing and leaves the user's keyring
alone. Without --demo and without a session bus, the client gets a bus of
its own with no keyring on it (it then keeps passwords for the run only,
and says so), instead of starting one whose daemons would outlive it. A bus
started here starts no service by itself, and what is started here is
stopped when the client ends."""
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


def demo_password(users, user):
    """The password of the demo's user from the last run, or a new one."""
    try:
        with open(users) as f:
            for line in f:
                name, _, password = line.rstrip("\n").partition(":")
                if name == user and password:
                    return password
    except FileNotFoundError:
        pass
    return secrets.token_urlsafe(12)


def listen(server, demo, key, users, root, port):
    """The server on the port (0: a free one) and the port it took, or None
    when it ended first. Its output goes to a file, which nothing has to
    read for it to go on."""
    log = os.path.join(demo, "server.log")
    with open(log, "w") as out:
        process = subprocess.Popen([server, "127.0.0.1", str(port), key, "", users, "root=" + root, "terminal"],
                                   stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        with open(log) as f:
            for line in f:
                if line.startswith("listening "):
                    return process, int(line.split()[1])
        if process.poll() is not None:
            return None
        time.sleep(0.05)
    process.kill()
    process.wait()
    return None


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
    user = "demo"
    users = os.path.join(demo, "users")
    password = demo_password(users, user)
    fd = os.open(users, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w") as f:
        f.write(f"{user}:{password}\n")
    root = os.path.join(demo, "files")
    os.makedirs(root, exist_ok=True)
    readme = os.path.join(root, "README.txt")
    if not os.path.exists(readme):
        with open(readme, "w") as f:
            f.write("Files on the demo server. Upload and download as you like.\n")
    port_file = os.path.join(demo, "port")
    try:
        with open(port_file) as f:
            last = int(f.read().strip())
    except (FileNotFoundError, ValueError):
        last = 0
    started = (last and listen(server, demo, key, users, root, last)) or listen(server, demo, key, users, root, 0)
    if started is None:
        sys.exit("the demo server did not start; see " + os.path.join(demo, "server.log"))
    process, port = started
    with open(port_file, "w") as f:
        f.write(f"{port}\n")
    return process, port, user, password, root


def demo_environment(environment, demo):
    """The client's environment with its home and XDG folders under the
    demo's: its settings and logs stay there, and so do the engine's trust
    in host keys and the files it keeps for its user (statistics without a
    destination, a delayed-deletion list), which the engine keeps in the
    home of the user database (not $HOME) unless ZYR_KNOWN_HOSTS names the
    file and ZYR_USER_FOLDER the folder. The X server's cookie stays the
    user's."""
    env = dict(environment)
    home = os.path.expanduser("~")
    cookie = env.get("XAUTHORITY") or os.path.join(home, ".Xauthority")
    if os.path.exists(cookie):
        env["XAUTHORITY"] = cookie
    for name, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                      ("XDG_CACHE_HOME", "cache"), ("XDG_STATE_HOME", "state")):
        env[name] = os.path.join(demo, sub)
        os.makedirs(env[name], exist_ok=True)
    env["ZYR_KNOWN_HOSTS"] = os.path.join(env["HOME"], ".zyr", "known_hosts")
    env["ZYR_USER_FOLDER"] = os.path.join(env["HOME"], ".zyr")
    return env


def write_demo_site(config, port, user):
    """Adds the demo's site to the site list, or updates it; every other
    site stays as the user left it."""
    folder = os.path.join(config, "Morvex Selune dialog")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "server_conf.repo.json")
    try:
        with open(path) as f:
            repository = json.load(f)
    except FileNotFoundError:
        repository = {}
    sites = repository.setdefault("servers", [])
    site = next((s for s in sites if s.get("id") == "demo-site"), None)
    if site is None:
        site = {"id": "demo-site", "name": "Demo server", "authenticationMethod": "pw_auth", "protocol": "tcp",
                "encryptionSpec": "encrypted"}
        sites.append(site)
    site.update({"host": "127.0.0.1", "portNumber": port, "username": user})
    temporary = path + ".new"
    with open(temporary, "w") as f:
        json.dump(repository, f, indent=2)
        f.flush()
        os.fsync(f.fileno())
    os.replace(temporary, path)


BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def start_bus(folder):
    """A D-Bus session bus in the folder that activates no service (so no
    keyring or accessibility bus starts on it by itself); the process and
    its address."""
    os.makedirs(folder, mode=0o700, exist_ok=True)
    os.chmod(folder, 0o700)
    socket = os.path.join(folder, "bus")
    if os.path.exists(socket):
        os.unlink(socket)
    config = os.path.join(folder, "bus.conf")
    with open(config, "w") as f:
        f.write(BUS_CONFIG.format(socket=socket))
    bus = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile", "--print-address"],
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    if not address.startswith("unix:"):
        bus.kill()
        bus.wait()
        sys.exit("dbus-daemon did not start")
    return bus, address


def name_owned(address, name):
    probe = subprocess.run(["dbus-send", "--bus=" + address, "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                           capture_output=True, text=True)
    return probe.returncode == 0 and "boolean true" in probe.stdout


def start_keyring(env, demo):
    """gnome-keyring's secrets on the bus of env, its login keyring under
    env's home, made or unlocked with the demo's own keyring password (kept
    in the demo folder, owner-only) so that nothing is asked."""
    path = os.path.join(demo, "keyring-password")
    try:
        with open(path) as f:
            password = f.read().strip()
    except FileNotFoundError:
        password = ""
    if not password:
        password = secrets.token_urlsafe(16)
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
        with os.fdopen(fd, "w") as f:
            f.write(password + "\n")
    # Its control folder is the demo's, so that a keyring the user runs
    # already is not handed the demo's login.
    keyring_env = dict(env)
    keyring_env["XDG_RUNTIME_DIR"] = os.path.join(demo, "runtime")
    os.makedirs(keyring_env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    os.chmod(keyring_env["XDG_RUNTIME_DIR"], 0o700)
    keyring = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--components=secrets", "--unlock"],
                               env=keyring_env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    keyring.stdin.write(password.encode())
    keyring.stdin.close()
    deadline = time.monotonic() + 30
    while not name_owned(env["DBUS_SESSION_BUS_ADDRESS"], "org.freedesktop.secrets"):
        if keyring.poll() is not None or time.monotonic() > deadline:
            keyring.kill()
            keyring.wait()
            sys.exit("gnome-keyring-daemon did not start")
        time.sleep(0.05)
    return keyring


def session_bus(env, folder, demo):
    """The bus (and with demo, the keyring) the client runs on, as the
    processes started for it; env gets the bus's address. Nothing is
    started when there is a session bus and no demo."""
    if not demo and env.get("DBUS_SESSION_BUS_ADDRESS"):
        return []
    bus, address = start_bus(folder)
    env["DBUS_SESSION_BUS_ADDRESS"] = address
    # A desktop's name would steer the keyring library to that desktop's
    # wallet instead of the Secret Service on this bus.
    for name in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_KEYRING_CONTROL"):
        env.pop(name, None)
    if not demo:
        print("No session bus: the client runs on a bus of its own without a keyring, so site passwords are kept "
              "for this run only.")
        return [bus]
    try:
        return [bus, start_keyring(env, demo)]
    except BaseException:
        bus.terminate()
        bus.wait()
        raise


def stop(children):
    """Ends the processes, the last started first."""
    for child in reversed(children):
        if child.poll() is None:
            child.send_signal(signal.SIGTERM)
            try:
                child.wait(10)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()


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
            env = demo_environment(env, demo)
            write_demo_site(env["XDG_CONFIG_HOME"], port, user)
            print(f"demo server on 127.0.0.1:{port}, serving {root}")
            print(f"log in with the site \"Demo server\": user {user}, password {password}")
            print(f"a password saved in the client goes to the demo's own keyring under {env['HOME']}, "
                  "which asks nothing; your own keyring is not used")
        runtime = os.path.join(options.build, "demo" if options.demo else "run", "bus")
        children += session_bus(env, os.path.abspath(runtime), os.path.abspath(demo) if options.demo else None)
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
        stop(children)
        if xvfb is not None:
            xvfb.stop()


if __name__ == "__main__":
    sys.exit(main())
