#!/usr/bin/env python3
"""The score server on a PostgreSQL database that freezes, then restarts, under a bounded load.

    stall_bench.py SERVER_BINARY PG_CLUSTER_SCRIPT [--pause S] [--threads N]

Starts a throwaway cluster (loopback Unix socket only) and one server on it; posts and lists
from N client threads for a fixed time, freezing every process of the cluster (SIGSTOP) for
--pause seconds in the middle. Reports OKs and 503s, the slowest answer, and whether every
post answered "Done" is in the database after. Then restarts the cluster and counts the
failed requests until service is back. Every loop is bounded in count and time.
"""
import argparse, http.client, os, signal, subprocess, sys, tempfile, threading, time, urllib.parse

ap = argparse.ArgumentParser()
ap.add_argument("server"); ap.add_argument("cluster")
ap.add_argument("--pause", type=float, default=12); ap.add_argument("--threads", type=int, default=32)
args = ap.parse_args()

work = tempfile.mkdtemp(prefix="qv-stall-")
os.chmod(work, 0o755)
pgdir = work + "/pg"
uri = subprocess.check_output(["bash", args.cluster, "start", pgdir], text=True).strip()
psql_host = pgdir
def sql(q):
    return subprocess.run(["psql", "-h", psql_host, "-U", "qv", "-d", "postgres", "-At", "-c", q],
                          capture_output=True, text=True).stdout.strip()

srv = subprocess.Popen([args.server, "--port", "0", "--db", uri, "--threads", "8", "--max-per-address", "100000"],
                       stdout=subprocess.PIPE, stderr=open(work + "/server.log", "w"), text=True)
port = int(srv.stdout.readline().strip().rsplit(":", 1)[1])

def request(path, fields, timeout=30):
    body = urllib.parse.urlencode(fields)
    t0 = time.monotonic()
    try:
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
        c.request("POST", path, body, {"Content-Type": "application/x-www-form-urlencoded"})
        r = c.getresponse(); text = r.read().decode(); status = r.status
        c.close()
    except Exception as e:
        status, text = 0, str(e)
    return status, text, time.monotonic() - t0

def post(pid, score):
    return request("/PostScoreQV.php", dict(table="useQuorvane", idUser=pid, name=pid, avatar="Null",
                                            score=score, country="FR", win=0, lose=0, fail=0))
def listing():
    return request("/GetScoreCountryQV.php", dict(table="useQuorvane", limit=30, country="FR"))

def cluster_pids():
    master = int(open(pgdir + "/data/postmaster.pid").readline())
    kids = subprocess.run(["pgrep", "-P", str(master)], capture_output=True, text=True).stdout.split()
    return [master] + [int(k) for k in kids]

# ---- a freeze under load
stop = threading.Event(); lock = threading.Lock()
stats = {"ok": 0, "503": 0, "other": 0, "max": 0.0, "max_while_frozen": 0.0}
acked = {}
frozen = threading.Event()
def client(t):
    n = 0
    deadline = time.monotonic() + 4 + args.pause + 6 + 5
    while not stop.is_set() and time.monotonic() < deadline and n < 100000:
        n += 1
        pid = "p%d_%d" % (t, n % 20)
        status, text, dt = post(pid, n) if n % 2 else listing()
        with lock:
            stats["max"] = max(stats["max"], dt)
            if frozen.is_set(): stats["max_while_frozen"] = max(stats["max_while_frozen"], dt)
            if status == 200:
                stats["ok"] += 1
                if n % 2: acked[pid] = max(acked.get(pid, 0), n)
            elif status == 503: stats["503"] += 1
            else: stats["other"] += 1; print("other:", status, text[:80], file=sys.stderr)
threads = [threading.Thread(target=client, args=(t,)) for t in range(args.threads)]
for th in threads: th.start()
time.sleep(4)
before = dict(stats)
pids = cluster_pids()
for p in pids: os.kill(p, signal.SIGSTOP)
frozen.set()
t_freeze = time.monotonic()
time.sleep(args.pause)
frozen.clear()
for p in pids: os.kill(p, signal.SIGCONT)
at_resume = dict(stats)
# service back: the first OK list after the resume
back = None
for _ in range(600):
    s, _, _ = listing()
    if s == 200: back = time.monotonic() - t_freeze - args.pause; break
    time.sleep(0.05)
time.sleep(6)
stop.set()
for th in threads: th.join()
rows = dict(l.split("|") for l in subprocess.run(
    ["psql", "-h", psql_host, "-U", "qv", "-d", "postgres", "-At", "-c", "SELECT id_user, score FROM scores"],
    capture_output=True, text=True).stdout.split())
lost = [p for p, s in acked.items() if int(rows.get(p, -1)) < s]
print("freeze %.0f s under %d clients:" % (args.pause, args.threads))
print("  before: %d OK, %d 503" % (before["ok"], before["503"]))
print("  frozen: %d OK, %d 503, slowest answer while frozen %.2f s" %
      (at_resume["ok"] - before["ok"], at_resume["503"] - before["503"], stats["max_while_frozen"]))
print("  in all: %d OK, %d 503, %d other (no answer / reset), slowest %.2f s" %
      (stats["ok"], stats["503"], stats["other"], stats["max"]))
print("  service back %.2f s after the resume; acknowledged posts missing: %d of %d players" %
      (back if back is not None else -1, len(lost), len(acked)))

# ---- a restart
subprocess.run(["runuser", "-u", "postgres", "--", subprocess.check_output(
    "ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1", shell=True, text=True).strip() + "/pg_ctl",
    "-D", pgdir + "/data", "-l", pgdir + "/server.log", "-m", "fast", "-w", "restart", "-o",
    "-k %s -c listen_addresses= -c fsync=off" % pgdir], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
fails = {"list": 0, "post": 0}
for what in ("list", "post"):
    for i in range(50):
        s, text, _ = listing() if what == "list" else post("restart", 1 + i)
        if s == 200: break
        fails[what] += 1
print("after a restart: %d failed lists, %d failed posts before the first OK" % (fails["list"], fails["post"]))
srv.terminate(); srv.wait(10)
subprocess.run(["bash", args.cluster, "stop", pgdir])
