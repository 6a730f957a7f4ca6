#!/usr/bin/env bash
# Installs the desktop's association for the program's documents: a .desktop entry
# that opens ".qxm" files with the program, with the program's icon, and the
# shared-mime-info type for them, into the user's data folder (./scripts/run.sh runs it
# each time it starts the program). A program path that names no program is refused:
# the entry would name a command that cannot start.
# Usage: install-desktop-entry.sh [path-to-program]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-"$root/build/sitemap/corvale"}
data=${XDG_DATA_HOME:-"$HOME/.local/share"}

case "$program" in
  /*) ;;
  *) program="$(pwd)/$program" ;;
esac
if [ ! -f "$program" ] || [ ! -x "$program" ]; then
  echo "No program at $program: nothing registered (./scripts/run.sh builds it)." >&2
  exit 1
fi
# The program starts with its heap on huge pages, as ./scripts/run.sh starts it.
# The Exec line quotes a path with blanks; the characters the entry format reserves
# inside quotes are escaped.
exec_path=$program
if [[ "$program" =~ [[:space:]\"\`\$\\] ]]; then
  escaped=${program//\\/\\\\\\\\}
  escaped=${escaped//\"/\\\\\"}
  escaped=${escaped//\`/\\\\\`}
  escaped=${escaped//\$/\\\\\$}
  exec_path="\"$escaped\""
fi

mkdir -p "$data/applications" "$data/mime/packages" "$data/icons/hicolor/32x32/apps"

# The program's icon, where the desktop looks for icons by name.
cp "$root/resources/images/corvale.png" "$data/icons/hicolor/32x32/apps/corvale.png.tmp"
mv "$data/icons/hicolor/32x32/apps/corvale.png.tmp" "$data/icons/hicolor/32x32/apps/corvale.png"

cat > "$data/applications/corvale.desktop.tmp" <<ENTRY
[Desktop Entry]
Type=Application
Name=Corvale
GenericName=Sitemap Builder
Comment=Crawl a web site and edit its sitemap
Exec=env GLIBC_TUNABLES=glibc.malloc.hugetlb=1 $exec_path %f
Icon=corvale
Terminal=false
MimeType=application/x-qxm;
Categories=Development;WebDevelopment;
ENTRY
mv "$data/applications/corvale.desktop.tmp" "$data/applications/corvale.desktop"

# A document is a binary archive, a type of its own: declared a kind of another (XML,
# text), it would be offered that type's tools, which cannot read it.
cat > "$data/mime/packages/corvale-qxm.xml.tmp" <<'MIME'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-qxm">
    <comment>QXM Document</comment>
    <glob pattern="*.qxm"/>
  </mime-type>
</mime-info>
MIME
mv "$data/mime/packages/corvale-qxm.xml.tmp" "$data/mime/packages/corvale-qxm.xml"

if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database "$data/applications" || true
fi
if command -v update-mime-database >/dev/null 2>&1; then
  update-mime-database "$data/mime" || true
fi
echo "Installed $data/applications/corvale.desktop and the type of .qxm files."
