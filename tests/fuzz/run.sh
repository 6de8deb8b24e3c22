#!/usr/bin/env bash
# Builds the fuzz targets with clang (coverage instrumentation, AddressSanitizer and
# UndefinedBehaviorSanitizer) in BUILD, then runs each for SECONDS on its seed corpus.
#   run.sh BUILD SECONDS [TARGET...]      (TARGET: keyfile serializer encoding settings imageheader
#                                         replayfile library)
#   run.sh BUILD build                    (only the build)
# Prints per target the runs and executions reached; exit 1 on any finding.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(realpath -m -- "$1")
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(keyfile serializer encoding settings imageheader replayfile library)
cxx=${MORVANE_FUZZ_CXX:-$(command -v clang++-14 || command -v clang++ || true)}
[ -n "$cxx" ] || { echo "run.sh: no clang++ to build the fuzz targets (scripts/deps --test)" >&2; exit 1; }

# Configured every time (a second or two): a target added since the last run is then known.
# The suite runs several targets at once on one tree: one of them configures and builds at a time.
mkdir -p "$(dirname "$build")"
exec 9>"$build.lock"
flock 9
cmake -S "$source_dir" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$cxx" -DMORVANE_TESTS=OFF -DMORVANE_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log" >&2; exit 1; }
cmake --build "$build" -j"${MORVANE_FUZZ_JOBS:-4}" --target "${targets[@]/#/fuzz_}" >"$build.build.log" 2>&1 ||
    { tail -n 40 "$build.build.log" >&2; exit 1; }
flock -u 9
[ "$seconds" = build ] && exit 0

status=0
for t in "${targets[@]}"; do
    # New inputs go to a scratch corpus; the seeds in the repository stay as they are.
    work=$(mktemp -d /tmp/morvane-fuzz-$t.XXXXXX)
    log=$work/log
    set +e
    (cd "$work" && ASAN_OPTIONS=detect_leaks=1 "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" \
        -print_final_stats=1 -max_len=8192 -timeout=10 "$work" "$here/corpus/$t" >"$log" 2>&1)
    code=$?
    set -e
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    corpus=$(ls "$work" | grep -vc '^log$' || true)
    echo "fuzz_$t: ${seconds} s, ${execs:-?} executions, $(( corpus )) new inputs, exit $code"
    if [ "$code" != 0 ]; then
        tail -n 40 "$log" >&2
        ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* 2>/dev/null >&2 || true
        status=1
    fi
    [ "$code" = 0 ] && rm -rf "$work"
done
exit $status
