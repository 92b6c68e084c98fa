#!/usr/bin/env bash
# scripts/run builds what the program needs and no test: run in a sandbox copy of the scripts
# (cmake, dpkg-query and the built programs replaced by recorders), it asks the build for a few
# targets; in the real build, the commands that make those targets compile and link nothing of
# tests/, and the commands that make the program alone bring the shipped settings beside it.
#   run-builds-no-test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$1
build_dir=$2
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
failures=0

mkdir -p "$sandbox/scripts" "$sandbox/fakebin" "$sandbox/src" "$sandbox/tests" "$sandbox/bench" \
         "$sandbox/build/src/tools" "$sandbox/build/src/app"
cp "$source_dir/scripts/run" "$source_dir/scripts/build" "$source_dir/scripts/setup" \
   "$source_dir/scripts/packages" "$sandbox/scripts/"
touch "$sandbox/build/build.ninja"
log=$sandbox/calls.log
printf '#!/usr/bin/env bash\necho "cmake $*" >>"%s"\n' "$log" >"$sandbox/fakebin/cmake"
printf '#!/usr/bin/env bash\nprintf "install ok installed"\n' >"$sandbox/fakebin/dpkg-query"
printf '#!/usr/bin/env bash\necho "zev-datafolder $*" >>"%s"\n' "$log" >"$sandbox/build/src/tools/zev-datafolder"
printf '#!/usr/bin/env bash\necho "zev $*" >>"%s"\n' "$log" >"$sandbox/build/src/app/zev"
chmod +x "$sandbox/fakebin/"* "$sandbox/build/src/tools/zev-datafolder" "$sandbox/build/src/app/zev"

if ! out=$(PATH="$sandbox/fakebin:$PATH" "$sandbox/scripts/run" 2>&1); then
  echo "FAIL: scripts/run failed in the sandbox:"; echo "$out"; cat "$log" 2>/dev/null; exit 1
fi
build_call=$(grep -m1 '^cmake --build' "$log")
if [ -z "$build_call" ]; then
  echo "FAIL: scripts/run built nothing:"; cat "$log"; exit 1
fi
# The targets: what follows --target up to the build tool's own options.
read -ra words <<<"$build_call"
targets=()
collect=0
for w in "${words[@]}"; do
  case "$w" in
    --target) collect=1 ;;
    --|-*) collect=0 ;;
    *) [ $collect -eq 1 ] && targets+=("$w") ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "FAIL: scripts/run builds every target: $build_call"; failures=1
fi
for wanted in zev zev-datafolder; do
  if ! printf '%s\n' "${targets[@]}" | grep -qx "$wanted"; then
    echo "FAIL: scripts/run does not build $wanted: $build_call"; failures=1
  fi
done
if ! grep -q '^zev .*/demo/data' "$log"; then
  echo "FAIL: scripts/run does not start the program on the demo folder:"; cat "$log"; failures=1
fi

if [ ${#targets[@]} -gt 0 ]; then
  if ! commands=$(ninja -C "$build_dir" -t commands "${targets[@]}" 2>&1); then
    echo "FAIL: the build does not know the targets ${targets[*]}:"; echo "$commands"; failures=1
  else
    tests_built=$(grep -E '(^|[ /"=])tests/' <<<"$commands" | head -5)
    if [ -n "$tests_built" ]; then
      echo "FAIL: building ${targets[*]} builds tests:"; echo "$tests_built"; failures=1
    fi
    if grep -qE 'gtest|gmock' <<<"$commands"; then
      echo "FAIL: building ${targets[*]} compiles or links GoogleTest"; failures=1
    fi
  fi
fi
# Read whole before the search: under pipefail, grep -q leaving early would fail the pipe.
if ! grep -q 'zev-install-defaults' <<<"$(ninja -C "$build_dir" -t commands zev)"; then
  echo "FAIL: building the program alone does not bring the shipped settings"; failures=1
fi

[ $failures -eq 0 ] && echo "scripts/run builds ${targets[*]}: no test, the program with its settings"
exit $failures
