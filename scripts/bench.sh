#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks (-DMALVORAN_BENCH=ON) into build-bench/
# (or $BUILD_DIR) and runs them. Arguments go to the benchmark program, e.g.
#   scripts/bench.sh --sizes 10000,100000
# Generated cheque files are kept in <build dir>/bench-data between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export BUILD_DIR=${BUILD_DIR:-build-bench}
scripts/build.sh -DMALVORAN_BENCH=ON
exec "$BUILD_DIR/bench/malvoran_bench" --data "$BUILD_DIR/bench-data" "$@"
