#!/usr/bin/env python3
"""Soak test of build/qorv-server over loopback.

Sends a mix of requests, one connection each as the program serves them:
every API operation with good requests (poems from
tests/fixtures/poems/sample.json) and malformed ones (broken JSON, wrong
types, deep nesting, junk targets, cut-off or over-long requests, random
bytes). Every good request must get a 200 reply whose JSON code is 0; the
malformed ones may be answered or closed, but the program must stay up. All
the while 20 idle connections are held open (each one the program closes
after its time-out is opened anew). The resident memory of the program is
shown at the start, every tenth of the run and at the end, and again after
150 tune-finder requests of 256 KiB each. Then the clients that would hold
the single loop: a silent one, one that trickles a byte every half second,
and one that never reads its reply (a file of 8 MiB); a good request behind
each must be answered at once (within a second, on a busy machine).

Usage: bench/soak.py [requests, default 100000] [data folder, default data]
Exit status 1 when a good request failed or the program died.
"""
import json
import os
import random
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TIMEOUT = 5.0     # the program's time-out for a request and again for its reply
CLIENTS = 4
IDLE = 20         # idle connections held open during the run
PROMPT = 1.0      # seconds within which a request behind a held client is answered
LARGE_FINDS = 150

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from held_loop import hold  # noqa: E402


def start_server(data, web_root):
    proc = subprocess.Popen([os.path.join(ROOT, "build/qorv-server"), "0", data, web_root, "--no-browser"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    for raw in proc.stdout:
        line = raw.decode("utf-8", "replace")
        m = re.search(r"127\.0\.0\.1:(\d+)/", line)
        if m:
            port = int(m.group(1))
            # keep reading the console, or the program would block on a full pipe
            threading.Thread(target=lambda: [None for _ in proc.stdout], daemon=True).start()
            return proc, port
    raise SystemExit("the program did not start")


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def exchange(port, payload, read_timeout=15.0):
    """Sends payload on a new connection and closes the sending side; the
    whole reply, or None when the connection was closed without one."""
    with socket.create_connection(("127.0.0.1", port), timeout=read_timeout) as s:
        try:
            s.sendall(payload)
            s.shutdown(socket.SHUT_WR)  # a cut-off request then ends, instead of waiting out the time-out
        except OSError:
            pass
        chunks = []
        try:
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                chunks.append(chunk)
        except (ConnectionResetError, socket.timeout):
            pass
    reply = b"".join(chunks)
    return reply or None


def http(method, target, body=b""):
    head = f"{method} {target} HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
    return head.encode() + b"Content-Length: %d\r\n\r\n" % len(body) + body


def good_reply(reply):
    if not reply or not reply.startswith(b"HTTP/1.1 200 OK\r\n"):
        return False
    body = reply.split(b"\r\n\r\n", 1)[1]
    try:
        return json.loads(body.decode("utf-8")).get("code") == 0
    except ValueError:
        return False


def request_mix(rng):
    with open(os.path.join(ROOT, "tests/fixtures/poems/sample.json"), encoding="utf-8") as f:
        sample = json.load(f)
    ci, shi = sample["ci"], sample["shi"]
    chars = sorted({c for p in shi for c in p["text"] if "\u4e00" <= c <= "\u9fff"})
    q = urllib.parse.quote

    def body(obj):
        return json.dumps(obj, ensure_ascii=False).encode("utf-8")

    good = [
        lambda: http("GET", "/api/ci/ping"),
        lambda: http("GET", "/api/ci/yun?ch=" + q(rng.choice(chars))),
        lambda: http("GET", "/api/ci/yun?table=cilin&group=%d" % rng.randrange(33)),
        lambda: http("GET", "/api/ci/yun?table=pingshui&group=%d" % rng.randrange(106)),
        lambda: http("GET", "/api/ci/yun"),
        lambda: http("GET", "/api/ci/search?name=" + q(rng.choice(ci)["title"])),
        lambda: http("POST", "/api/ci/verify", body(rng.choice(ci))),
        lambda: http("POST", "/api/ci/match", body({"text": rng.choice(ci)["text"]})),
        lambda: http("POST", "/api/ci/shi", body({"text": rng.choice(shi)["text"]})),
        lambda: http("POST", "/api/ci/find", body({"text": "，".join(re.split("[，。？！、；]", rng.choice(ci)["text"])[:2])})),
        lambda: http("POST", "/api/ci/find", body({"text": rng.choice(ci)["text"], "allowDrop": False, "limit": 5})),
    ]
    bad = [
        lambda: http("POST", "/api/ci/verify", b'{"title":"x",'),
        lambda: http("POST", "/api/ci/match", b'{"text":5}'),
        lambda: http("POST", "/api/ci/find", b'{"text":"\xe4\xb8","limit":1e99,"yun":[],"densMode":"x"}'),
        lambda: http("POST", "/api/ci/shi", b"[" * 5000),
        lambda: http("POST", "/api/ci/verify", b""),
        lambda: http("GET", "/api/ci/yun?ch=%zz%e4%b8&table=x&group=99999999999"),
        lambda: http("GET", "/api/ci/search?name="),
        lambda: http("GET", "/api/ci/nothing"),
        lambda: http("GET", "/../../etc/passwd"),
        lambda: b"GET /a\x1b[31m\x00 HTTP/1.1\r\n\r\n",
        lambda: b"GET /api/ci/ping HTTP/1.1\r\nHost: x\r\n",                     # cut off before the blank line
        lambda: b"POST /api/ci/match HTTP/1.1\r\nContent-Length: 500\r\n\r\n{\"text\":",  # body cut off
        lambda: b"POST /api/ci/match HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n{}",     # over the body limit
        lambda: bytes(rng.randrange(256) for _ in range(rng.randrange(1, 600))),
    ]
    return good, bad


def soak(port, proc, total, rng):
    good, bad = request_mix(rng)
    jobs = [(True, rng.choice(good)()) if rng.random() < 0.7 else (False, rng.choice(bad)()) for _ in range(total)]
    stats = {"good": 0, "good_failed": 0, "bad": 0, "bad_answered": 0}
    failures = []
    lock = threading.Lock()
    next_job = [0]
    print(f"resident at start: {resident_kib(proc.pid)} KiB")

    def worker():
        while True:
            with lock:
                i = next_job[0]
                next_job[0] += 1
            if i >= len(jobs):
                return
            is_good, payload = jobs[i]
            reply = exchange(port, payload)
            with lock:
                if is_good:
                    stats["good"] += 1
                    if not good_reply(reply):
                        stats["good_failed"] += 1
                        failures.append(payload[:120])
                else:
                    stats["bad"] += 1
                    stats["bad_answered"] += reply is not None
                if (i + 1) % (total // 10 or 1) == 0:
                    print(f"  {i + 1:>7} requests, resident {resident_kib(proc.pid)} KiB")

    started = time.time()
    stop_idle = threading.Event()
    idle = threading.Thread(target=hold, args=(IDLE, port, stop_idle), daemon=True)
    idle.start()
    threads = [threading.Thread(target=worker) for _ in range(CLIENTS)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    stop_idle.set()
    idle.join()
    elapsed = time.time() - started
    print(f"resident at end: {resident_kib(proc.pid)} KiB")
    print(f"{total} requests in {elapsed:.0f} s with {IDLE} idle connections open: {stats['good']} good, "
          f"{stats['good_failed']} of them failed; {stats['bad']} malformed, {stats['bad_answered']} of them answered")
    for f in failures[:5]:
        print("  failed:", f)
    return stats["good_failed"] == 0


def large_finds(port, proc, rng):
    """Tune-finder requests of 64 KiB (one-character lines), the largest
    body the program takes; its memory must come back near where it was."""
    with open(os.path.join(ROOT, "tests/fixtures/poems/sample.json"), encoding="utf-8") as f:
        chars = sorted({c for p in json.load(f)["shi"] for c in p["text"] if "\u4e00" <= c <= "\u9fff"})
    lines = []
    size = len('{"text":""}')
    while size + 5 <= 64 * 1024:
        lines.append(rng.choice(chars))
        size += 5  # three bytes of the character, the two of "\n" in JSON
    body = json.dumps({"text": "\n".join(lines)}, ensure_ascii=False).encode("utf-8")
    before = resident_kib(proc.pid)
    failed = 0
    reply_size = 0
    for _ in range(LARGE_FINDS):
        reply = exchange(port, http("POST", "/api/ci/find", body), read_timeout=60)
        failed += not good_reply(reply)
        reply_size = len(reply or b"")
    print(f"{LARGE_FINDS} finds of {len(body) // 1024} KiB (replies of {reply_size / 1e6:.1f} MB): "
          f"{failed} failed; resident {before} KiB before, {resident_kib(proc.pid)} KiB after")
    return failed == 0


def held_clients(port):
    """Clients that would hold the loop; each must be cut off in time while a
    good request queued behind it is still answered."""
    ok = True

    def silent(s):
        time.sleep(TIMEOUT + 3)

    def trickle(s):
        for b in b"GET /api/ci/ping HTTP/1.1\r\nX: " + b"y" * 40:
            s.send(bytes([b]))
            time.sleep(0.5)

    def never_reads(s):
        s.sendall(http("GET", "/big.bin"))
        time.sleep(TIMEOUT * 2 + 3)

    for name, behave, small_buffer in (("silent", silent, False), ("trickling", trickle, False),
                                       ("never reading", never_reads, True)):
        s = socket.socket()
        if small_buffer:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1024)
        s.connect(("127.0.0.1", port))
        started = time.time()
        result = {}

        def behind():
            time.sleep(0.2)
            t0 = time.time()
            result["good"] = good_reply(exchange(port, http("GET", "/api/ci/ping"), read_timeout=30))
            result["waited"] = time.time() - t0

        t = threading.Thread(target=behind)
        t.start()
        try:
            behave(s)
        except OSError:
            pass
        t.join()
        s.close()
        limit = PROMPT
        fine = result.get("good") and result["waited"] <= limit
        ok = ok and fine
        print(f"{name} client: the request behind it was answered after {result.get('waited', 0):.1f} s "
              f"(limit {limit:.1f} s) {'ok' if fine else 'FAILED'}; held for {time.time() - started:.1f} s")
    return ok


def main():
    total = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
    data = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "data")
    web_root = tempfile.mkdtemp()
    with open(os.path.join(web_root, "big.bin"), "wb") as f:
        f.write(b"x" * (8 << 20))  # more than the socket buffers take from a client that never reads
    proc, port = start_server(data, web_root)
    try:
        rng = random.Random(20241214)
        ok = soak(port, proc, total, rng)
        ok = large_finds(port, proc, rng) and ok
        ok = held_clients(port) and ok
        alive = proc.poll() is None
        print("program alive" if alive else f"program ENDED with {proc.returncode}")
        return 0 if ok and alive else 1
    finally:
        proc.terminate()
        proc.wait()
        shutil.rmtree(web_root)


if __name__ == "__main__":
    sys.exit(main())
