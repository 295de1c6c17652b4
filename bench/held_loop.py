#!/usr/bin/env python3
"""How long a ping waits behind clients that would hold the single loop.

Starts build/qorv-server, opens the held clients of one case, then times a
ping on a new connection (several times, the slowest shown):
  - 20 silent clients: connected, never sending a byte;
  - 1,000 idle connections: the same, a thousand of them;
  - a client that does not read its reply: it asks for an 8 MiB file and
    never takes it.
A ping that waits longer than the cap counts as not answered.

  bench/held_loop.py [data folder, default data] [cap in seconds, default 120]
  bench/held_loop.py --hold N PORT   keep N idle connections open (reopening
                                     any the program closes) until killed;
                                     used by bench/http_load.sh
"""
import os
import re
import resource
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PINGS = 5


def raise_descriptor_limit():
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


def start_server(data, web_root, program=os.path.join(ROOT, "build/qorv-server")):
    proc = subprocess.Popen([program, "0", data, web_root, "--no-browser"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    for raw in proc.stdout:
        m = re.search(rb"127\.0\.0\.1:(\d+)/", raw)
        if m:
            threading.Thread(target=lambda: [None for _ in proc.stdout], daemon=True).start()
            return proc, int(m.group(1))
    raise SystemExit("the program did not start")


def open_idle(port, count):
    """count connections, started without waiting: with a full accept queue a
    blocking connect would wait itself."""
    sockets = []
    for _ in range(count):
        s = socket.socket()
        s.setblocking(False)
        s.connect_ex(("127.0.0.1", port))
        sockets.append(s)
    return sockets


def exchange(port, payload, timeout=30.0):
    """The whole reply to payload, b"" when none came."""
    reply = b""
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
            s.sendall(payload)
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                reply += chunk
    except OSError:
        pass
    return reply


def ping_ms(port, cap):
    started = time.time()
    reply = exchange(port, b"GET /api/ci/ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", cap)
    if b'"engine"' not in reply:
        return None
    return (time.time() - started) * 1000


def slowest_ping(port, cap):
    times = []
    for _ in range(PINGS):
        ms = ping_ms(port, cap)
        if ms is None:
            return None
        times.append(ms)
    return max(times)


def non_reader(port):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1024)
    s.connect(("127.0.0.1", port))
    s.sendall(b"GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
    return [s]


def hold(count, port, stop=None):
    """Keeps count idle connections open, until stop is set; one the program
    closes is opened anew."""
    raise_descriptor_limit()
    live = open_idle(port, count)
    while stop is None or not stop.is_set():
        readable, _, _ = select.select(live, [], [], 1.0)
        for s in readable:
            try:
                closed = s.recv(1) == b""
            except (BlockingIOError, InterruptedError):
                closed = False
            except OSError:
                closed = True
            if closed:
                live.remove(s)
                s.close()
                live += open_idle(port, 1)
    for s in live:
        s.close()


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--hold":
        hold(int(sys.argv[2]), int(sys.argv[3]))
        return
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data")
    cap = float(sys.argv[2]) if len(sys.argv) > 2 else 120.0
    raise_descriptor_limit()
    web_root = tempfile.mkdtemp()
    with open(os.path.join(web_root, "big.bin"), "wb") as f:
        f.write(b"x" * (8 << 20))
    proc, port = start_server(data, web_root)
    cases = (("no held client", lambda: []),
             ("20 silent clients", lambda: open_idle(port, 20)),
             ("1,000 idle connections", lambda: open_idle(port, 1000)),
             ("a client not reading 8 MiB", lambda: non_reader(port)))
    try:
        print(f"slowest of {PINGS} pings behind (cap {cap:.0f} s)")
        for name, held in cases:
            sockets = held()
            time.sleep(0.3)
            ms = slowest_ping(port, cap)
            shown = f"{ms:10.1f} ms" if ms is not None else "  not answered"
            print(f"  {name:<28} {shown}")
            for s in sockets:
                s.close()
            time.sleep(0.5)
        print("program alive" if proc.poll() is None else f"program ENDED with {proc.returncode}")
    finally:
        proc.terminate()
        proc.wait()
        shutil.rmtree(web_root)


if __name__ == "__main__":
    main()
