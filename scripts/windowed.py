"""The client in a real window on an Xvfb display of its own, driven over the driver's port,
with its memory and CPU read from /proc. Shared by scripts/lobby-memory and scripts/soak-buffalo.
"""
import json
import os
import re
import shutil
import socket
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# CASINO names another client build (to compare two builds in one run).
CASINO = os.environ.get("CASINO", os.path.join(ROOT, "build", "bin", "casino"))
SANDBOX = os.path.join(ROOT, "build", "bin", "casino-sandbox")


def wait_for_line(path, pattern, proc, timeout=60):
    """The first match of pattern in the file, waiting while proc lives."""
    end = time.time() + timeout
    while time.time() < end:
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                m = re.search(pattern, f.read())
            if m:
                return m
        except FileNotFoundError:
            pass
        if proc.poll() is not None:
            raise RuntimeError(f"{proc.args[0]} ended ({proc.returncode}); see {path}")
        time.sleep(0.05)
    raise RuntimeError(f"no '{pattern}' in {path} after {timeout} s")


class Xvfb:
    def __init__(self, size="1920x1080x24"):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", size, "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            self.display = ":" + f.readline().strip()

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


class Sandbox:
    """A sandbox of its own, so its admin can script spins (and its memory is not the client's)."""

    def __init__(self, folder):
        self.key = os.path.join(folder, "admin.key")
        out = os.path.join(folder, "sandbox.out")
        self.proc = subprocess.Popen(
            [SANDBOX, "--port", "0", "--db", os.path.join(folder, "sandbox.db"),
             "--admin-key-file", self.key],
            stdout=open(out, "w"), stderr=subprocess.STDOUT)
        self.port = int(wait_for_line(out, r"listening on 127\.0\.0\.1:(\d+)", self.proc).group(1))

    def admin(self, *args):
        out = subprocess.run([SANDBOX, "admin", "--port", str(self.port), "--key-file", self.key,
                              *args], check=True, capture_output=True, text=True).stdout
        return out

    def client_flags(self):
        base = f"127.0.0.1:{self.port}"
        return ["--api", f"http://{base}/", "--ws", f"ws://{base}/api/v1/ws",
                "--game-ws", f"ws://{base}", "--agent-code", "SANDBOX"]

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


class Client:
    """build/bin/casino in a window, with a driver connection."""

    def __init__(self, display, folder, flags=()):
        self.folder = folder
        data = os.path.join(folder, "data")
        self.log = os.path.join(folder, "client.log")
        env = dict(os.environ, DISPLAY=display)
        env.pop("WAYLAND_DISPLAY", None)
        self.proc = subprocess.Popen(
            [CASINO, "--data-dir", data, "--cache-dir", os.path.join(folder, "cache"),
             "--shot-dir", folder, "--drive-port", "0", *flags],
            env=env, stdout=open(os.path.join(folder, "client.out"), "w"),
            stderr=open(self.log, "w"))
        port = int(wait_for_line(self.log, r"driver listening on 127\.0\.0\.1:(\d+)",
                                 self.proc).group(1))
        with open(os.path.join(data, "driver-token")) as f:
            token = f.read().strip()
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.reader = self.sock.makefile("r", encoding="utf-8")
        self.ask({"cmd": "hello", "token": token})

    def ask(self, request):
        self.sock.sendall((json.dumps(request) + "\n").encode())
        line = self.reader.readline()
        if not line:
            raise RuntimeError(f"the client closed the driver connection; see {self.log}")
        reply = json.loads(line)
        if not reply.get("ok"):
            raise RuntimeError(f"{request} failed: {reply}")
        return reply

    def wait_for(self, path, state, timeout=20):
        return self.ask({"cmd": "wait_for", "path": path, "state": state, "timeout": timeout})

    def tap(self, path):
        return self.ask({"cmd": "tap", "path": path})

    def enter_lobby_as_guest(self):
        self.wait_for("//LoginLoading", "disappears", 30)
        self.tap("//UserQuitLogin")
        self.wait_for("//AgentInviteCodePanel", "appears", 10)
        self.ask({"cmd": "wait", "seconds": 0.5})
        self.tap("//AgentInviteCodePanel//UserLoginWithoutAgentCode")
        self.wait_for("//MainMenuScreen", "appears", 30)
        self.wait_for("//LoginPage", "disappears", 30)

    def memory(self):
        """RSS and PSS in MB (smaps_rollup)."""
        fields = {}
        with open(f"/proc/{self.proc.pid}/smaps_rollup") as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 3 and parts[2] == "kB":
                    fields[parts[0].rstrip(":")] = int(parts[1])
        return fields["Rss"] / 1024, fields["Pss"] / 1024

    def cpu_seconds(self):
        with open(f"/proc/{self.proc.pid}/stat") as f:
            stat = f.read().rsplit(")", 1)[1].split()
        return (int(stat[11]) + int(stat[12])) / os.sysconf("SC_CLK_TCK")

    def cpu_percent(self, seconds):
        start, t0 = self.cpu_seconds(), time.time()
        time.sleep(seconds)
        return 100 * (self.cpu_seconds() - start) / (time.time() - t0)

    def stop(self):
        try:
            self.ask({"cmd": "quit"})
        except (RuntimeError, OSError, ValueError):
            pass
        try:
            self.proc.wait(20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def smaps_by_mapping(pid, top=25):
    """PSS in kB per mapped file (or [heap], [anon], …), largest first."""
    totals = {}
    name = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                name = head[5] if len(head) > 5 else "[anon]"
            elif head and head[0] == "Pss:":
                totals[name] = totals.get(name, 0) + int(head[1])
    return sorted(totals.items(), key=lambda kv: -kv[1])[:top]


def temp_folder(prefix):
    return tempfile.mkdtemp(prefix=prefix)


def remove(folder):
    shutil.rmtree(folder, ignore_errors=True)
