#!/usr/bin/env bash
# Finding a host by broadcast, inside two network namespaces this script
# makes (and removes) joined by one veth pair: a window-less host
# (rondavex --host) in one, a prober (netbot --find, which probes as "Join
# Game" does) in the other. Checks that
#   - a probe broadcast to the subnet and one to 255.255.255.255 both find
#     the host, with its game port, version, seats and level;
#   - a host on another port answers on that port + 1 only;
#   - a host whose discovery port is taken says so once and still hosts (a
#     client joins it by address).
#   sudo scripts/net-lan.sh        (needs root and ip netns)
#   BUILD_DIR  run directory (default build)
# The suite runs it as net.lan_broadcast_in_namespaces (label netns).
# Nothing is sent outside the namespaces. Exit status 0 when every check
# holds, 77 when namespaces cannot be made here (the test is skipped).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
case $BUILD_DIR in /*) run=$BUILD_DIR ;; *) run="$PWD/$BUILD_DIR" ;; esac
skip() { echo "SKIPPED: $*"; exit 77; }

[ "$(id -u)" = 0 ] || skip "needs root (network namespaces)"
command -v ip >/dev/null || skip "needs ip (iproute2)"
for f in rondavex netbot; do [ -x "$run/$f" ] || { echo "missing $run/$f"; exit 2; }; done

tag=rxl$$
work=$(mktemp -d)
pids=()
cleanup() {
  set +e
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  ip netns del "${tag}h" 2>/dev/null
  ip netns del "${tag}c" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

ip netns add "${tag}h" 2>/dev/null || skip "cannot make network namespaces"
ip netns add "${tag}c" 2>/dev/null || skip "cannot make network namespaces"
ip link add "${tag}x" netns "${tag}h" type veth peer name "${tag}y" netns "${tag}c" 2>/dev/null ||
  skip "cannot make a veth pair"
ip -n "${tag}h" link set lo up
ip -n "${tag}c" link set lo up
ip -n "${tag}h" addr add 10.79.0.1/24 brd + dev "${tag}x"
ip -n "${tag}c" addr add 10.79.0.2/24 brd + dev "${tag}y"
ip -n "${tag}h" link set "${tag}x" up
ip -n "${tag}c" link set "${tag}y" up

host() {  # host NAME ARGS...: a window-less host in the host's namespace
  local name=$1; shift
  (cd "$run" && exec timeout 120 ip netns exec "${tag}h" ./rondavex --host "$@") \
    >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
}
probe() {  # probe ARGS...: netbot --find in the client's namespace
  (cd "$run" && timeout 30 ip netns exec "${tag}c" ./netbot "$@") || true
}
status=0
check() {  # check WHAT TEXT PATTERN
  if grep -qE -- "$3" <<<"$2"; then echo "ok: $1"; else echo "FAIL: $1"; echo "$2" | sed 's/^/    /'; status=1; fi
}
refute() {
  if grep -qE -- "$3" <<<"$2"; then echo "FAIL: $1"; echo "$2" | sed 's/^/    /'; status=1; else echo "ok: $1"; fi
}

waitfor() {  # waitfor FILE TEXT
  for _ in $(seq 1 100); do grep -q "$2" "$1" 2>/dev/null && return; sleep 0.1; done
}
host a --players 3 --level levels/crossroads.txt
waitfor "$work/a.out" '^Answering'
host b --port 28100 --players 2
# This one finds its discovery port (27960) held by the first's game port.
host c --port 27959 --players 2
waitfor "$work/b.out" '^Answering'
waitfor "$work/c.out" '^Hosting'

found=$(probe --find 3)
check "the subnet's broadcast finds the host" "$found" \
  '^FOUND 10\.79\.0\.1:27960 version=[0-9]+ build=rondavex-net[0-9]+ seats=0/3 running=0 level=Crossroads$'
refute "a host on another port does not answer the default one" "$found" ':28100 '
found=$(probe --find 3 --port 28100)
check "a host on port 28100 answers on 28101" "$found" '^FOUND 10\.79\.0\.1:28100 .*seats=0/2'

# 255.255.255.255 goes out only where a route leads; give the client's
# namespace one through its veth (that namespace has nothing else).
ip -n "${tag}c" route add default dev "${tag}y"
found=$(probe --find 3 --target 255.255.255.255)
check "a probe to 255.255.255.255 finds the host" "$found" '^FOUND 10\.79\.0\.1:27960 '

errors=$(cat "$work/c.err")
check "a host without its discovery port says so" "$errors" '^Not answering on the local network: .*27960'
[ "$(grep -c 'Not answering on the local network' "$work/c.err")" = 1 ] || { echo "FAIL: said more than once"; status=1; }
(cd "$run" && timeout 20 ip netns exec "${tag}c" ./netbot --address 10.79.0.1 --port 27959 --script idle --seconds 2) \
  >/dev/null 2>&1 || true
for _ in $(seq 1 30); do grep -q 'joined' "$work/c.out" && break; sleep 0.1; done
check "that host still takes a client by address" "$(cat "$work/c.out")" '^Machine 1 .*joined'

echo "== hosts said"
for n in a b c; do sed "s/^/$n: /" "$work/$n.out" "$work/$n.err" | grep -v '^.: Attempting'; done
[ $status = 0 ] && echo "PASS" || echo "FAILED"
exit $status
