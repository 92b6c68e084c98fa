#!/usr/bin/env bash
# A warning in src/ stops the project's own build (scripts/build, and so CI): every compile of
# src/ in the finished build has -Werror, and no compile of tests/ or bench/ has it. A plain
# cmake configure, as a user or a packager runs it, stops on no warning: none of its compiles
# has -Werror.
#   warnings-stop-own-builds.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$1
build_dir=$2
plain=$(mktemp -d)
trap 'rm -rf "$plain"' EXIT
failures=0

# The compile commands of a build folder, one a line, as "object flags".
compiles() {
  ninja -C "$1" -t commands | grep -E ' -c [^ ]+$' | sed -E 's/^(.*) -o ([^ ]+) (.*)$/\2 \1 \3/'
}

own=$(compiles "$build_dir")
if [ -z "$own" ]; then
  echo "FAIL: no compile commands in $build_dir"; exit 1
fi
if ! grep -q '^src/' <<<"$own"; then
  echo "FAIL: no compile of src/ in $build_dir"; failures=1
fi
lax=$(grep '^src/' <<<"$own" | grep -v -- ' -Werror' | cut -d' ' -f1 | head -5)
if [ -n "$lax" ]; then
  echo "FAIL: compiles of src/ in the project's own build that do not stop on a warning:"; echo "$lax"; failures=1
fi
strict=$(grep -E '^(tests|bench)/' <<<"$own" | grep -- ' -Werror' | cut -d' ' -f1 | head -5)
if [ -n "$strict" ]; then
  echo "FAIL: compiles of tests or benchmarks that stop on a warning:"; echo "$strict"; failures=1
fi

if ! out=$(cmake -S "$source_dir" -B "$plain" -G Ninja 2>&1); then
  echo "FAIL: a plain configure fails:"; echo "$out"; exit 1
fi
stopping=$(compiles "$plain" | grep -- ' -Werror' | cut -d' ' -f1 | head -5)
if [ -n "$stopping" ]; then
  echo "FAIL: a plain configure stops on warnings in:"; echo "$stopping"; failures=1
fi

[ $failures -eq 0 ] && echo "warnings stop the project's own build in src/ only; a plain configure stops on none"
exit $failures
