#!/usr/bin/env bash
# Builds everything and runs every test: once optimised, once under AddressSanitizer and UBSan (with
# the monkey's random play of every scene), the engine's tests once more under ThreadSanitizer, and
# each fuzz target for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs="$(nproc)"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
# The cloud backup's tests run against s3rver (an npm package): installed once, before they start.
bash scripts/s3rver.sh build/node >/dev/null || echo "s3rver is not installed: its tests will skip"
# The monkey plays in the sanitized build below, where it finds more.
ctest --test-dir build --output-on-failure -j"$jobs" -LE monkey

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLAYTOWN_SANITIZE=ON -DPLAYTOWN_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
bash scripts/s3rver.sh build-asan/node >/dev/null || echo "s3rver is not installed: its tests will skip"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build-asan --output-on-failure -j"$jobs"

# The thread check: the engine's tests (the save store's writer thread, the main-thread queue, the
# ad provider's callbacks, the storages) under ThreadSanitizer. The whole suite once more would not
# fit CI's hour on two cores; the game's own threads (the cloud backup's transfers) run in the two
# builds above.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLAYTOWN_TSAN=ON -DPLAYTOWN_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target platform_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --test-dir build-tsan --output-on-failure -j"$jobs" -L platform

# The fuzz targets, a minute each.
bash scripts/fuzz.sh 60
