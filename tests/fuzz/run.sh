#!/usr/bin/env bash
# Runs the libFuzzer programs of build-fuzz/bin.
#   run.sh fuzz   each target for FUZZ_SECONDS (default 60), FUZZ_JOBS parallel jobs if set
#   run.sh ci     each target over a fixed number of inputs from a fixed seed, on two cores
# Both first replay every file of the target's corpus (tests/fuzz/corpus/<target>/), then
# fuzz in a scratch corpus under build-fuzz/fuzz/ that starts as a copy of it (afresh for
# every CI run), so new inputs never land in the repository. Any crash, leak, timeout or sanitizer report fails
# the run; the input is kept under build-fuzz/fuzz/<target>/artifacts/.
# FUZZ_TARGETS narrows the run to some targets.
set -euo pipefail
mode=${1:?usage: run.sh fuzz|ci}
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$root/build-fuzz/bin
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-}
targets=${FUZZ_TARGETS:-fuzz_protocol fuzz_scene fuzz_ads_config fuzz_prefs_open}

# Inputs per target in CI: the protocol target on one core takes about as long as the
# three others one after the other on the second (about 1 min each way here).
declare -A ci_runs=([fuzz_scene]=20000 [fuzz_protocol]=6000 [fuzz_ads_config]=20000 [fuzz_prefs_open]=6000)

# Scratch files (the preference target's databases) go to memory when it can: the store
# syncs every commit, and on a disk that sync is most of the time of an input.
if [[ -z ${FUZZ_TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then FUZZ_TMPDIR=/dev/shm; fi
export TMPDIR=${FUZZ_TMPDIR:-${TMPDIR:-/tmp}}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_target() {
  local t=$1 seeds=$root/tests/fuzz/corpus/$1 work=$root/build-fuzz/fuzz/$1
  # CI starts from the seeds alone each time, so its time does not grow with earlier runs.
  local corpus=$work/corpus
  [[ $mode == ci ]] && corpus=$work/ci-corpus && rm -rf "$corpus"
  mkdir -p "$corpus" "$work/artifacts" "$work/logs"
  cp -n "$seeds"/* "$corpus/"
  local opts=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/artifacts/")
  [[ -f $root/tests/fuzz/$t.dict ]] && opts+=(-dict="$root/tests/fuzz/$t.dict")

  if ! (cd "$work/logs" && "$bin/$t" "${opts[@]}" "$seeds"/* >replay.log 2>&1); then
    tail -n 60 "$work/logs/replay.log"
    echo "$t: a corpus file fails (log: $work/logs/replay.log)"
    return 1
  fi
  if [[ $mode == ci ]]; then
    opts+=(-seed=1 -runs="${ci_runs[$t]}")
  else
    opts+=(-max_total_time="$seconds")
    [[ -n $jobs ]] && opts+=(-jobs="$jobs" -workers="$jobs")
  fi
  rm -f "$work/logs"/fuzz-*.log
  local start=$SECONDS
  if ! (cd "$work/logs" && "$bin/$t" "${opts[@]}" "$corpus" >run.log 2>&1); then
    tail -n 60 "$work/logs/run.log"
    [[ -n $jobs && $mode != ci ]] && tail -n 60 "$work/logs"/fuzz-*.log
    echo "$t: FAILED (log: $work/logs/run.log, inputs: $work/artifacts/)"
    return 1
  fi
  local units logs=("$work/logs/run.log")
  shopt -s nullglob
  logs+=("$work/logs"/fuzz-*.log)
  shopt -u nullglob
  units=$(awk '/^stat::number_of_executed_units/ {n += $2} END {print n + 0}' "${logs[@]}")
  echo "$t: $(ls "$seeds" | wc -l) corpus files replayed, $units inputs in $((SECONDS - start)) s, no finding"
}

if [[ $mode == ci ]]; then
  # Two lanes: the first target alone, the others after each other.
  read -r first rest <<<"$targets"
  { run_target "$first" || exit 1; } & lane=$!
  status=0
  for t in $rest; do run_target "$t" || { status=1; break; }; done
  wait "$lane" || status=1
  exit $status
fi
for t in $targets; do run_target "$t"; done
