#!/usr/bin/env bash
# The package check against the finished build: the real list passes, and a list without the
# package that Qt Charts' CMake files need (only recommended by qt6-base-dev) fails, naming it.
#   check-packages-test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$1
build_dir=$2
check=$source_dir/scripts/check-packages
fake=$(mktemp)
trap 'rm -f "$fake"' EXIT
failures=0

if ! out=$("$check" "$build_dir" 2>&1); then
  echo "FAIL: the real package list is refused:"; echo "$out"; failures=1
fi

grep -vx 'libqt6opengl6-dev' "$source_dir/scripts/packages" >"$fake"
if out=$("$check" --packages "$fake" "$build_dir" 2>&1); then
  echo "FAIL: a list without libqt6opengl6-dev passes:"; echo "$out"; failures=1
elif ! grep -q 'libqt6opengl6-dev is not in' <<<"$out"; then
  echo "FAIL: the refusal does not name libqt6opengl6-dev:"; echo "$out"; failures=1
fi

[ $failures -eq 0 ] && echo "package check: real list passes, list without libqt6opengl6-dev fails"
exit $failures
