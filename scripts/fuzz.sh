#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60): the save store's
# file reader, the scene and template loader, and the play script's parser, side by side. Each starts from its
# corpus under fuzz/corpus/ (the loader's also from the shipped scenes and templates); what it
# learns goes to build-fuzz/corpus/, and an input that crashes it to build-fuzz/crashes/. Fix the
# fault and keep the input in fuzz/corpus/<target>/, so every later run tries it first.
#   bash scripts/fuzz.sh [SECONDS] [more cmake options, e.g. -DPLAYTOWN_FUZZ_GAME=ON]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
jobs="$(nproc)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLAYTOWN_FUZZ=ON \
  -DPLAYTOWN_BENCH=OFF "$@" >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_save_file fuzz_script fuzz_scene
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
# The three run side by side, each for the whole time, and are reported in turn.
fuzz() {
  local target="$1"
  local seeds=(fuzz/corpus/$target)
  [ "$target" = scene ] && seeds+=(assets/scenes assets/Prefabs)
  mkdir -p "build-fuzz/corpus/$target" build-fuzz/crashes
  "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/crashes/${target}_" "build-fuzz/corpus/$target" "${seeds[@]}" \
    >"build-fuzz/fuzz_$target.log" 2>&1
}
targets=(save_file script scene)
pids=()
for target in "${targets[@]}"; do
  echo "fuzzing $target for ${seconds}s"
  fuzz "$target" &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  if ! wait "${pids[$i]}"; then
    echo "fuzz_$target found a fault: see build-fuzz/fuzz_$target.log and build-fuzz/crashes/"
    tail -40 "build-fuzz/fuzz_$target.log"
    status=1
  fi
done
exit $status
