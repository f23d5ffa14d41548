#!/usr/bin/env bash
# Runs the libFuzzer programs of build-fuzz/bin.
#   run.sh fuzz   each target for FUZZ_SECONDS (default 60), FUZZ_JOBS parallel jobs if set
#   run.sh ci     each target over a fixed number of inputs, from a fixed seed
# Both first replay every file of the target's corpus (tests/fuzz/corpus/<target>/), then
# fuzz in a scratch corpus under build-fuzz/fuzz/ that starts as a copy of it, so new
# inputs never land in the repository. Any crash, leak, timeout or sanitizer report fails
# the run; the input is kept under build-fuzz/fuzz/<target>/artifacts/.
# FUZZ_TARGETS narrows the run to some targets.
set -euo pipefail
mode=${1:?usage: run.sh fuzz|ci}
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$root/build-fuzz/bin
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-}

# Inputs per target in CI: about 30-40 s each on one core of the CI machine.
declare -A ci_runs=([fuzz_scene]=6000 [fuzz_protocol]=4000 [fuzz_ads_config]=6000 [fuzz_prefs_open]=8000)
targets=${FUZZ_TARGETS:-fuzz_scene fuzz_protocol fuzz_ads_config fuzz_prefs_open}

# Scratch files (the preference target's databases) go to memory when it can: the store
# syncs every commit, and on a disk that sync is most of the time of an input.
if [[ -z ${FUZZ_TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then FUZZ_TMPDIR=/dev/shm; fi
export TMPDIR=${FUZZ_TMPDIR:-${TMPDIR:-/tmp}}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

for t in $targets; do
  seeds=$root/tests/fuzz/corpus/$t
  work=$root/build-fuzz/fuzz/$t
  mkdir -p "$work/corpus" "$work/artifacts" "$work/logs"
  cp -n "$seeds"/* "$work/corpus/"
  opts=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/artifacts/")
  [[ -f $root/tests/fuzz/$t.dict ]] && opts+=(-dict="$root/tests/fuzz/$t.dict")

  echo "== $t: replaying $(ls "$seeds" | wc -l) corpus files"
  (cd "$work/logs" && "$bin/$t" "${opts[@]}" "$seeds"/* >replay.log 2>&1) || {
    tail -n 60 "$work/logs/replay.log"; echo "$t: a corpus file fails (log: $work/logs/replay.log)"; exit 1; }

  if [[ $mode == ci ]]; then
    echo "== $t: ${ci_runs[$t]} inputs"
    opts+=(-seed=1 -runs="${ci_runs[$t]}")
  else
    echo "== $t: ${seconds} s${jobs:+, $jobs jobs}"
    opts+=(-max_total_time="$seconds")
    [[ -n $jobs ]] && opts+=(-jobs="$jobs" -workers="$jobs")
  fi
  start=$(date +%s)
  if ! (cd "$work/logs" && "$bin/$t" "${opts[@]}" "$work/corpus" >run.log 2>&1); then
    tail -n 60 "$work/logs/run.log"
    [[ -n $jobs ]] && tail -n 60 "$work/logs"/fuzz-*.log
    echo "$t: FAILED (log: $work/logs/run.log, inputs: $work/artifacts/)"
    exit 1
  fi
  grep -h -E "^stat::number_of_executed_units|^Done [0-9]+ runs" "$work/logs"/*.log | tail -n 2 || true
  echo "   $(( $(date +%s) - start )) s"
done
