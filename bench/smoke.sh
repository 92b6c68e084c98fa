#!/usr/bin/env bash
# Smoke runs of benches, for the test suite: with ZEV_BENCH_SMOKE=1 each program takes every
# step of a measuring run on data a thousandth of the size, one round (its figures are not
# checked). The programs named run one after the other, each to its figures; with --data they
# share one data folder (their --data DIR), so each after the first meets the folders the ones
# before it left. Fails naming the program that stopped, and what it said.
#   smoke.sh [--data] PROGRAM...
set -uo pipefail
share=false
if [ "${1:-}" = "--data" ]; then share=true; shift; fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for program in "$@"; do
  args=()
  $share && args=(--data "$data")
  name=$(basename "$program")
  out=$(cd "$data" && ZEV_BENCH_SMOKE=1 QT_QPA_PLATFORM=offscreen "$program" "${args[@]}" 2>&1)
  rc=$?
  if [ $rc -ne 0 ]; then
    echo "FAIL: $name ended with status $rc:"
    echo "$out"
    exit 1
  fi
  echo "$name:"
  echo "$out" | tail -n 3
done
