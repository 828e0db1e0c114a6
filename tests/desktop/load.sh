#!/usr/bin/env bash
# load.sh [-t SECONDS] [-n BUSY] [-m MB] -- COMMAND...: runs COMMAND beside the load a
# busy office machine gives: one busy loop per core (or BUSY) and a process writing a
# large file (MB, 512 by default, a quarter of the free space at most) over and over in
# a folder of its own. The load stops
# when the command ends, after SECONDS (3600 by default) at the latest, or when this
# script is stopped; the folder goes with it. The command's exit status is the script's.
# Without a command the load runs until SECONDS have passed or it is stopped.
set -uo pipefail

limit=3600
busy=$(nproc)
megabytes=512
while [ $# -gt 0 ]; do
  case $1 in
    -t) limit=$2; shift 2 ;;
    -n) busy=$2; shift 2 ;;
    -m) megabytes=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "usage: $0 [-t SECONDS] [-n BUSY] [-m MB] -- COMMAND..." >&2; exit 2 ;;
  esac
done

folder=$(mktemp -d "${TMPDIR:-/tmp}/desktop-load.XXXXXX") || exit 1
# A quarter of the free space at most: the load must not fill the disk the cases write on.
free=$(df -Pm "$folder" | awk 'NR == 2 { print $4 }')
[ -n "$free" ] && [ "$megabytes" -gt $((free / 4)) ] && megabytes=$((free / 4))
pids=()
stop_load() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  pids=()
  rm -rf "$folder"
}
trap stop_load EXIT
trap 'exit 130' INT TERM HUP

# Each worker ends by itself at the limit, even if this script is killed outright.
for _ in $(seq "$busy"); do
  timeout "$limit" sh -c 'while :; do :; done' &
  pids+=($!)
done
timeout "$limit" sh -c 'while :; do dd if=/dev/zero of="$1/large" bs=1M count="$2" conv=fsync status=none; done' \
  - "$folder" "$megabytes" &
pids+=($!)
echo "-- load: $busy busy loops and a writer of ${megabytes} MB in $folder, for ${limit}s at most" >&2

if [ $# -eq 0 ]; then
  wait "${pids[@]}"
  exit 0
fi
timeout "$limit" "$@"
