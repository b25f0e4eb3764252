#!/usr/bin/env bash
# run.sh BUILD SECONDS: runs each fuzz target in BUILD for SECONDS, one after another, from a fresh seed corpus.
# Each target runs in a scratch HOME and working folder, so commands an input reaches never touch the user's files.
# Ends non-zero at the first target that finds a fault; the input is left as BUILD/fuzz-work/crash-*
# (or timeout-*, oom-*).
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-60}
here=$(dirname "$(realpath "$0")")
work="$build/fuzz-work"
rm -rf "$work/corpus"
mkdir -p "$work/home" "$work/scratch"
python3 "$here/collect_corpus.py" "$work/corpus"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" RVKRUN_REGISTRY="$work/home/registry.reg"
export RVKRUN_POWER_BACKEND=record TMPDIR="$work/scratch"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in statement_reader_fuzzer expression_fuzzer condition_fuzzer decoders_fuzzer csv_fuzzer registry_store_fuzzer; do
  mkdir -p "$work/corpus/$target"
  echo "== $target ($seconds s)"
  status=0
  (cd "$work/scratch" && "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus/$target") >"$work/$target.log" 2>&1 || status=$?
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|SUMMARY)" "$work/$target.log" || true
  if [ "$status" -ne 0 ]; then
    echo "fault found by $target (exit $status); log: $work/$target.log" >&2
    exit 1
  fi
done
