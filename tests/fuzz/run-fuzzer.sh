#!/usr/bin/env bash
# Runs one fuzz target for a bounded time over its committed seeds, finding
# new inputs in a scratch folder so that the seeds stay as committed.
# Usage: run-fuzzer.sh <target> <seed folder> <scratch folder> <seconds> [libFuzzer options...]
set -euo pipefail
target=$1 seeds=$2 scratch=$3 seconds=$4
shift 4
# Fresh blocks hold 0xFF rather than zeros, as a long-running program's heap
# holds leftovers: a parser that reads state it never wrote shows it here.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_fill_byte=255:max_malloc_fill_size=65536}
rm -rf "$scratch"
mkdir -p "$scratch/corpus" "$scratch/found"
exec "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$scratch/found/" "$@" "$scratch/corpus" "$seeds"
