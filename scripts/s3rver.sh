#!/usr/bin/env bash
# Installs s3rver, a small S3-compatible server the cloud backup's tests run against, into
# PREFIX (default build/node) when it is not there yet. Prints the path of its command.
set -euo pipefail
prefix="${1:-build/node}"
bin="$prefix/node_modules/.bin/s3rver"
if [ ! -x "$bin" ]; then
  command -v npm >/dev/null || { echo "s3rver.sh: npm is not installed" >&2; exit 2; }
  mkdir -p "$prefix"
  # Tests run side by side: one installs while the others wait for it.
  (
    flock 9
    [ -x "$bin" ] || npm install --prefix "$prefix" --no-audit --no-fund --loglevel=error s3rver@3 >&2
  ) 9>"$prefix/.install.lock"
fi
echo "$bin"
