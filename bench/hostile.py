#!/usr/bin/env python3
"""What hostile or heavy local clients cost the program, one figure a line.

Starts the program (default build/qorv-server) on the data folder and a
scratch web root, then runs each scenario and prints its figures:
  - the heavy find: {"text":"明月几时有，把酒问青天","limit":100000, ...}: time
    and reply size;
  - 1,000 connections each sending a header of 262,143 bytes that never ends
    (one byte short of the limit), and 1,000 sending 250 KiB of header that
    never ends: peak and settled resident memory (settled: after the
    connections have been dropped, the wait given and 100 pings), the
    slowest ping meanwhile, how many were refused at once;
  - a body sent 50 ms after its header while heavy finds keep the program
    busy: whether it is answered from its body;
  - a web-root file swapped for a link to a file outside the web root and
    back while it is requested: how many replies came from outside;
  - Host and Origin: which requests are served, which refused;
  - a Content-Length in the query string; a not-found page for bytes that
    are no UTF-8.

  bench/hostile.py [program] [data folder] [seconds to settle, default 10]

The machine it runs on may be busy with other work: the times then rise (the
program's own processor time during a scenario shows its part).
"""
import multiprocessing
import os
import resource
import selectors
import shutil
import socket
import sys
import tempfile
import threading
import time

from held_loop import exchange, start_server

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HEAVY_FIND = '{"text":"明月几时有，把酒问青天","limit":100000,"allowFill":true,"allowDrop":true}'.encode()
SWAPS_REQUESTS = 20000


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def cpu_seconds(pid):
    """The processor time the process has used, user and system."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def request(method, target, body=b"", headers=()):
    head = f"{method} {target} HTTP/1.1\r\n" + "".join(h + "\r\n" for h in headers)
    if body:
        head += f"Content-Length: {len(body)}\r\n"
    return head.encode("latin-1") + b"\r\n" + body


def status_and_body(reply):
    head, _, body = reply.partition(b"\r\n\r\n")
    return head.split(b"\r\n")[0].decode("latin-1"), body


def ping_ms(port):
    started = time.time()
    reply = exchange(port, request("GET", "/api/ci/ping"), timeout=60)
    return (time.time() - started) * 1000 if b'"engine"' in reply else None


def ping_until(port, stop, results):
    slowest, failed = 0.0, 0
    while not stop.is_set():
        ms = ping_ms(port)
        if ms is None:
            failed += 1
        else:
            slowest = max(slowest, ms)
        stop.wait(0.1)
    results.put((slowest, failed))


class Pinger:
    """Pings every 100 ms in a process of its own (the clients of a scenario
    keep this one busy); keeps the slowest."""

    def __init__(self, port):
        self.stop, self.results = multiprocessing.Event(), multiprocessing.Queue()
        self.process = multiprocessing.Process(target=ping_until, args=(port, self.stop, self.results))
        self.process.start()

    def finish(self):
        self.stop.set()
        result = self.results.get()
        self.process.join()
        return result


class PeakMemory:
    """Samples the resident memory every 20 ms; keeps the highest."""

    def __init__(self, pid):
        self.pid, self.peak = pid, resident_mib(pid)
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stop.is_set():
            self.peak = max(self.peak, resident_mib(self.pid))
            self.stop.wait(0.02)

    def finish(self):
        self.stop.set()
        self.thread.join()
        return self.peak


def heavy_find(port):
    started = time.time()
    reply = exchange(port, request("POST", "/api/ci/find", HEAVY_FIND))
    elapsed = time.time() - started
    print(f"heavy find: {elapsed * 1000:.0f} ms, reply {len(reply):,} bytes")


def unfinished_headers(port, proc, count, size, settle):
    """count connections each sending size bytes of a header that never
    ends, all at once; they stay open until the program drops them."""
    head = b"GET / HTTP/1.1\r\nX-Pad: "
    payload = head + b"a" * (size - len(head))
    before = resident_mib(proc.pid)
    cpu = cpu_seconds(proc.pid)
    peak = PeakMemory(proc.pid)
    pinger = Pinger(port)
    sel = selectors.DefaultSelector()
    pending = {}
    for _ in range(count):
        s = socket.socket()
        s.setblocking(False)
        s.connect_ex(("127.0.0.1", port))
        pending[s] = 0
        sel.register(s, selectors.EVENT_WRITE | selectors.EVENT_READ)
    refused = dropped = 0
    deadline = time.time() + 60
    while sel.get_map() and time.time() < deadline:
        for key, events in sel.select(timeout=1.0):
            s = key.fileobj
            try:
                if events & selectors.EVENT_READ:
                    data = s.recv(65536)
                    refused += data.startswith(b"HTTP/")
                    if not data or data.startswith(b"HTTP/"):
                        raise ConnectionResetError
                if events & selectors.EVENT_WRITE and pending[s] < len(payload):
                    pending[s] += s.send(payload[pending[s]:pending[s] + 65536])
                    if pending[s] == len(payload):
                        sel.modify(s, selectors.EVENT_READ)
            except (BlockingIOError, InterruptedError):
                continue
            except OSError:
                dropped += 1
                sel.unregister(s)
                s.close()
    for key in list(sel.get_map().values()):
        key.fileobj.close()
    slowest, failed = pinger.finish()
    top = peak.finish()
    cpu = cpu_seconds(proc.pid) - cpu
    time.sleep(settle)
    for _ in range(100):
        ping_ms(port)
    settled = resident_mib(proc.pid)
    print(f"{count:,} unfinished headers of {size:,} bytes: resident {before:.0f} MiB before, "
          f"peak {top:.0f} MiB, {settled:.0f} MiB {settle:.0f} s and 100 pings after; "
          f"slowest ping {slowest:.0f} ms ({failed} unanswered); {refused} refused at once; "
          f"the program's processor time {cpu:.2f} s")


def late_body(port):
    """A find whose body follows its header 50 ms later, while heavy finds
    keep the program busy."""
    stop = threading.Event()

    def heavy():
        while not stop.is_set():
            exchange(port, request("POST", "/api/ci/find", HEAVY_FIND))

    workers = [threading.Thread(target=heavy, daemon=True) for _ in range(4)]
    for w in workers:
        w.start()
    answered = 0
    tries = 10
    for _ in range(tries):
        body = '{"text":"明月几时有"}'.encode()
        with socket.create_connection(("127.0.0.1", port), timeout=60) as s:
            s.sendall(f"POST /api/ci/find HTTP/1.1\r\nContent-Length: {len(body)}\r\n\r\n".encode())
            time.sleep(0.05)
            s.sendall(body)
            reply = b""
            try:
                while chunk := s.recv(65536):
                    reply += chunk
            except OSError:
                pass
        answered += b'"found":true' in reply
    stop.set()
    for w in workers:
        w.join()
    print(f"body 50 ms after its header, the program busy with heavy finds: {answered} of {tries} answered from it")


def swap_race(port, web_root, outside):
    """Swaps web_root/swap.txt between a file and a link to outside while it
    is requested."""
    target = os.path.join(web_root, "swap.txt")
    stop = threading.Event()

    def swapper():
        link, plain = target + ".link", target + ".plain"
        while not stop.is_set():
            with open(plain, "w") as f:
                f.write("inside")
            if os.path.lexists(link):
                os.remove(link)
            os.symlink(outside, link)
            os.replace(link, target)
            time.sleep(0.0002)
            os.replace(plain, target)
            time.sleep(0.0002)

    thread = threading.Thread(target=swapper, daemon=True)
    thread.start()
    leaked = served = 0
    for _ in range(SWAPS_REQUESTS):
        status, body = status_and_body(exchange(port, request("GET", "/swap.txt")))
        served += status.endswith("200 OK")
        leaked += b"OUTSIDE" in body
    stop.set()
    thread.join()
    print(f"swap race: {leaked} of {SWAPS_REQUESTS:,} requests served from outside the web root "
          f"({served:,} served from inside)")


def host_and_origin(port):
    own = f"http://127.0.0.1:{port}"
    cases = (
        ("no Host, no Origin", "POST", ()),
        ("Host 127.0.0.1:port", "POST", (f"Host: 127.0.0.1:{port}",)),
        ("Host localhost", "GET", ("Host: localhost",)),
        ("Host [::1]:port", "GET", (f"Host: [::1]:{port}",)),
        ("Host evil.example", "GET", ("Host: evil.example",)),
        ("Host evil.example:port", "GET", (f"Host: evil.example:{port}",)),
        ("Host 127.0.0.1.evil.example", "GET", ("Host: 127.0.0.1.evil.example",)),
        ("POST, Origin own", "POST", (f"Host: 127.0.0.1:{port}", f"Origin: {own}")),
        ("POST, Origin http://localhost:port", "POST", (f"Origin: http://localhost:{port}",)),
        ("POST, Origin evil.example (text/plain)", "POST",
         ("Host: evil.example", "Origin: http://evil.example", "Content-Type: text/plain")),
        ("POST, Origin evil.example, Host own", "POST", (f"Host: 127.0.0.1:{port}", "Origin: http://evil.example")),
        ("POST, Origin own host, other port", "POST", (f"Origin: http://127.0.0.1:{port + 1}",)),
        ("POST, Origin null", "POST", ("Origin: null",)),
        ("GET, Origin evil.example", "GET", ("Origin: http://evil.example",)),
    )
    for name, method, headers in cases:
        body = HEAVY_FIND if method == "POST" else b""
        target = "/api/ci/find" if method == "POST" else "/api/ci/ping"
        status, _ = status_and_body(exchange(port, request(method, target, body, headers)))
        print(f"  {name:42s} {status}")


def odd_requests(port):
    status, body = status_and_body(exchange(port, b"GET /api/ci/ping?Content-Length:999999 HTTP/1.1\r\n\r\n", 10))
    print(f"GET /api/ci/ping?Content-Length:999999: {status or 'no reply'}")
    status, body = status_and_body(exchange(port, b"GET /\xff\xfe HTTP/1.1\r\n\r\n", 10))
    try:
        body.decode("utf-8")
        valid = "valid UTF-8"
    except UnicodeDecodeError:
        valid = "NOT valid UTF-8"
    print(f"GET /\\xff\\xfe: {status}, page {valid}")


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/qorv-server")
    data = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "data")
    settle = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    scratch = tempfile.mkdtemp()
    web_root = os.path.join(scratch, "web")
    os.mkdir(web_root)
    outside = os.path.join(scratch, "secret.txt")
    with open(outside, "w") as f:
        f.write("OUTSIDE")
    proc, port = start_server(data, web_root, program)
    try:
        heavy_find(port)
        unfinished_headers(port, proc, 1000, 262143, settle)
        unfinished_headers(port, proc, 1000, 250 * 1024, settle)
        late_body(port)
        swap_race(port, web_root, outside)
        print("Host and Origin:")
        host_and_origin(port)
        odd_requests(port)
    finally:
        proc.kill()
        proc.wait()
        shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
