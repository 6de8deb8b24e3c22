#!/usr/bin/env bash
# Longer fuzzing runs than the test suite's smoke: each target for SECONDS (default 600)
# on its seed corpus, in the clang build under BUILD (default build/fuzz).
#   bench/fuzz_long.sh [SECONDS] [BUILD] [TARGET...]
# Prints per target the seconds run, the executions reached and the new inputs found.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-600}
build=${2:-$here/../build/fuzz}
shift $(( $# > 2 ? 2 : $# ))
exec bash "$here/../tests/fuzz/run.sh" "$build" "$seconds" "$@"
