#!/usr/bin/env bash
# Builds everything and runs every test: once optimised, once under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs="$(nproc)"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
# The cloud backup's tests run against s3rver (an npm package): installed once, before they start.
bash scripts/s3rver.sh build/node >/dev/null || echo "s3rver is not installed: its tests will skip"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLAYTOWN_SANITIZE=ON -DPLAYTOWN_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
bash scripts/s3rver.sh build-asan/node >/dev/null || echo "s3rver is not installed: its tests will skip"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build-asan --output-on-failure -j"$jobs"
