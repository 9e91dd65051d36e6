#!/usr/bin/env bash
# Renders the screens' SVG sources in assets/ui/art/ to the PNGs beside them. The PNGs are
# committed, so the build needs no extra tool; run this after changing a source. It needs
# rsvg-convert (Debian package librsvg2-bin) and the DejaVu fonts (fonts-dejavu-core).
# Each PNG is drawn at twice the SVG's size, so it stays sharp on a phone's screen.
set -euo pipefail
cd "$(dirname "$0")/../assets/ui/art"
command -v rsvg-convert >/dev/null || { echo "make_ui_art: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
for svg in *.svg; do
  rsvg-convert --zoom=2 --format=png --output="${svg%.svg}.png" "$svg"
done
echo "make_ui_art: rendered $(ls -1 *.svg | wc -l) images"
