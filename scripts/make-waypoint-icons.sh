#!/bin/sh
# Draws the waypoint symbol icons of resources/Waypoint Icons (16 x 16 PNG, transparent
# background) with ImageMagick. Each file is named after the GPX symbol it stands for.
# The icons are committed; run this only to change them (needs the imagemagick package).
set -eu
out="$(dirname "$0")/../resources/Waypoint Icons"
mkdir -p "$out"
icon() {
    name="$1"
    shift
    convert -size 16x16 xc:none -strokewidth 1 "$@" -define png:color-type=6 "PNG32:$out/$name.png"
}
icon "Dot" -fill '#e03020' -stroke '#401008' -draw "circle 8,8 8,3.5"
icon "diamond" -fill '#2f6fe0' -stroke '#0c2050' -draw "polygon 8,1.5 14.5,8 8,14.5 1.5,8"
icon "Waypoint" -fill none -stroke '#e03020' -strokewidth 2 -draw "circle 8,8 8,2.5" \
    -stroke '#401008' -strokewidth 1 -draw "line 8,0.5 8,15.5" -draw "line 0.5,8 15.5,8"
icon "Summit" -fill '#8a5a2b' -stroke '#3a2410' -draw "polygon 0.5,14.5 6,3 9,8 11,5.5 15.5,14.5" \
    -fill white -stroke none -draw "polygon 6,3 7.8,6.8 6.6,6 5,6.2"
icon "Danger Area" -fill '#ffd000' -stroke '#302000' -draw "polygon 8,1 15,14.5 1,14.5" \
    -fill '#302000' -stroke none -draw "rectangle 7.2,5.5 8.8,10.5" -draw "rectangle 7.2,11.8 8.8,13.2"
icon "City (Small)" -fill '#8090a0' -stroke '#202830' -draw "rectangle 1.5,7.5 6.5,14.5" \
    -draw "rectangle 6.5,3.5 11.5,14.5" -draw "rectangle 11.5,9.5 14.5,14.5" \
    -fill '#ffe080' -stroke none -draw "rectangle 8,5 10,6.5" -draw "rectangle 8,9 10,10.5" -draw "rectangle 3,9.5 5,11"
icon "Parking Area" -fill '#2060d0' -stroke '#0c2050' -draw "roundrectangle 1.5,1.5 14.5,14.5 3,3" \
    -fill white -stroke none -draw "rectangle 5,4 7,12.5" -draw "rectangle 5,4 10,5.6" \
    -draw "rectangle 5,8 10,9.6" -draw "rectangle 9.4,4.8 11,8.8"
icon "Flag, Blue" -fill '#404040' -stroke none -draw "rectangle 2.5,1 3.8,15" \
    -fill '#2f6fe0' -stroke '#0c2050' -draw "polygon 3.8,1.5 14.5,4.5 3.8,8"
icon "Bridge" -fill none -stroke '#5a4030' -strokewidth 2 -draw "line 0,5 16,5" \
    -draw "arc 2,6 14,20 180,360" -draw "line 2,6 2,15" -draw "line 14,6 14,15" \
    -stroke '#3080d0' -strokewidth 1 -draw "line 3,14.5 13,14.5"
icon "Parachute Area" -fill '#e07020' -stroke '#401008' -draw "arc 1,2 15,14 180,360" -draw "line 1,8 15,8" \
    -fill none -draw "line 1.5,8 8,14" -draw "line 14.5,8 8,14" -draw "line 8,8 8,14"
