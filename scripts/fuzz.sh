#!/usr/bin/env bash
# Fuzzes every reader of outside input with clang's libFuzzer under ASan and UBSan, in a build
# of its own (build/fuzz). Each target starts from seeds written from the generated data, the
# corpus it grew in earlier runs (build/fuzz/corpus) and the kept regression inputs
# (tests/fuzz/corpus). Prints the executions and coverage of each target; fails on a finding
# (the input that caused it is left in build/fuzz/findings).
#
#   scripts/fuzz.sh              a smoke run: 20 s a target, all at once (the test command)
#   scripts/fuzz.sh 3600 4       one hour a target, at most 4 at once
# Targets run at low priority. KULO01_FUZZ_BUILD names another build folder (for a long run
# beside the smoke runs of the test command); KULO01_FUZZ_TARGETS a few of the targets.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-20}"
parallel="${2:-7}"
build="${KULO01_FUZZ_BUILD:-$top/build/fuzz}"
all=(archive decompress texture mesh collision sound script gltf)
read -r -a targets <<<"${KULO01_FUZZ_TARGETS:-${all[*]}}"

cmake -S "$top" -B "$build" --preset fuzz >/dev/null
cmake --build "$build" -j "${KULO01_JOBS:-$(nproc)}" --target kulo01_fuzz_targets kulo01_data >/dev/null

rm -rf "$build/seeds" "$build/logs"
mkdir -p "$build/logs" "$build/findings"
for t in "${all[@]}"; do mkdir -p "$build/seeds/$t" "$build/corpus/$t"; done
"$build/tests/fuzz/kulo01-fuzz-seeds" "$build/data" "$top/tests/app/sim/golden_script.txt" \
  "$build/seeds"
cp "$top"/tests/tools/fields/*.glb "$build/seeds/gltf/"

run() {
  local t="$1" kept="$top/tests/fuzz/corpus/$1"
  local dirs=("$build/corpus/$t" "$build/seeds/$t")
  [ -d "$kept" ] && dirs+=("$kept")
  # Inputs are kept small so that runs are fast; the seeds are cut to the same length.
  nice -n 19 "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$t-" \
    "${dirs[@]}" >"$build/logs/$t.log" 2>&1
}

pids=()
status=0
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || status=1; done
  run "$t" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || status=1; done

printf '%-11s %14s %8s %8s %s\n' target executions cov ft result
for t in "${targets[@]}"; do
  log="$build/logs/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  done_line=$(grep -E 'DONE +cov:' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
  result=ok
  if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: ' "$log"; then
    result="FINDING (see $log)"
    status=1
  fi
  printf '%-11s %14s %8s %8s %s\n' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
exit "$status"
