#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
if [ -x "$root/build/sitemap/corvale" ]; then
  exec "$root/build/sitemap/corvale" "$@"
fi
echo "The program itself is not built yet: only the platform and its tests exist so far."
