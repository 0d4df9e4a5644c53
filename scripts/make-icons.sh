#!/usr/bin/env bash
# Generates the application icons (icons/) and the preset picture of the page
# (ui/public/velmorinth-preset.png) with ImageMagick. Run from anywhere; the
# outputs are committed, so the build itself never needs ImageMagick.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
icons="$root/icons"
public="$root/ui/public"
lime="rgb(132,204,22)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

command -v convert >/dev/null || { echo "make-icons: ImageMagick 'convert' is required" >&2; exit 1; }
mkdir -p "$icons" "$public"

# The product's initial in black on a lime disc, transparent around it.
# Drawn large once and scaled down so the small sizes stay smooth.
convert -size 1024x1024 xc:none \
  -fill "$lime" -draw "circle 512,512 512,8" \
  -font DejaVu-Sans-Bold -pointsize 640 -fill black \
  -gravity center -annotate +0+24 "V" \
  "PNG32:$work/master.png"

for size in 32 128 256 512; do
  convert "$work/master.png" -filter Lanczos -resize "${size}x${size}" \
    -define png:exclude-chunks=date,time "PNG32:$work/icon-$size.png"
done
cp "$work/icon-32.png" "$icons/32x32.png"
cp "$work/icon-128.png" "$icons/128x128.png"
cp "$work/icon-256.png" "$icons/128x128@2x.png"

# Windows icon with the usual sizes in one file.
convert "$work/master.png" -define icon:auto-resize=256,128,64,48,32,16 "$icons/icon.ico"

# Apple icon container: "icns", total length, then typed PNG entries
# (ic07 128 px, ic08 256 px, ic09 512 px), each with its own length.
be32() { printf "\\x$(printf %02x $(( ($1 >> 24) & 255 )))\\x$(printf %02x $(( ($1 >> 16) & 255 )))\\x$(printf %02x $(( ($1 >> 8) & 255 )))\\x$(printf %02x $(( $1 & 255 )))"; }
entries="$work/entries.bin"
: > "$entries"
for pair in ic07:128 ic08:256 ic09:512; do
  type="${pair%%:*}"; size="${pair##*:}"
  png="$work/icon-$size.png"
  len=$(( $(stat -c %s "$png") + 8 ))
  { printf '%s' "$type"; be32 "$len"; cat "$png"; } >> "$entries"
done
{ printf 'icns'; be32 $(( $(stat -c %s "$entries") + 8 )); cat "$entries"; } > "$icons/icon.icns"

# Preset picture of the My Mods view: 1024 px square, a 768 px lime disc
# (#84cc16) centred on a transparent ground, a plain sans-serif "V" in black at
# 90 % opacity in its middle.
convert -size 1024x1024 xc:none \
  -fill "#84cc16" -draw "circle 512,512 512,128" \
  -font DejaVu-Sans -pointsize 480 -fill "rgba(0,0,0,0.9)" \
  -gravity center -annotate +0+18 "V" \
  -define png:exclude-chunks=date,time \
  "PNG32:$public/velmorinth-preset.png"

echo "make-icons: wrote icons/ and ui/public/velmorinth-preset.png"
