#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program="$root/build/sitemap/corvale"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
if [ -x "$program" ]; then
  # The desktop opens the program's documents (".qxm") with it once this has run.
  "$root/scripts/install-desktop-entry.sh" "$program" || echo "Could not register the document type with the desktop."
  exec "$program" "$@"
fi
echo "The program was not built: see the build output above." >&2
exit 1
