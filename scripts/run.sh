#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program="$root/build/sitemap/corvale"
"$root/scripts/install-deps.sh"
# Only the program and the editor component it loads: the tests and benchmarks are
# ./scripts/test.sh's to build.
"$root/scripts/build.sh" "$root/build" --target corvale --target scilexer
if [ -x "$program" ]; then
  # The desktop opens the program's documents (".qxm") with it once this has run.
  "$root/scripts/install-desktop-entry.sh" "$program" || echo "Could not register the document type with the desktop."
  exec "$program" "$@"
fi
echo "The program was not built: see the build output above." >&2
exit 1
