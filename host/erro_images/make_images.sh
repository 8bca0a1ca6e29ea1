#!/bin/sh
# Redraws the error dialog's pictures (ImageMagick 6). Run from this folder.
set -e

# Background of the error dialog: a blue band on the left, a light strip
# under the text for the OK button, a navy frame.
convert -size 479x208 xc:white \
    \( -size 208x150 gradient:'#1f3f8f-#dfe8f8' -rotate -90 \) -geometry +0+0 -composite \
    -fill 'rgba(255,255,255,0.10)' -draw "circle 40,178 110,178" \
    -fill 'rgba(255,255,255,0.08)' -draw "circle 110,30 155,30" \
    \( -size 329x48 gradient:'#ffffff-#e8eef9' \) -geometry +150+160 -composite \
    -stroke '#b8c6e3' -draw "line 159,163 470,163" \
    -fill none -stroke '#000080' -draw "rectangle 0,0 478,207" \
    PNG32:fundo.png

# Icon: a red disc with a white exclamation mark and a soft shadow.
convert -size 53x57 xc:none \
    -fill 'rgba(0,0,0,0.18)' -draw "ellipse 27,53 19,3 0,360" \
    -fill '#d2321a' -stroke '#7a1206' -strokewidth 1.5 -draw "circle 26.5,27 26.5,4" \
    -stroke none -fill 'rgba(255,255,255,0.22)' -draw "ellipse 21,17 10,7 0,360" \
    -fill white -draw "roundrectangle 23.5,11 29.5,32 3,3" \
    -draw "circle 26.5,39.5 26.5,43.1" \
    PNG32:icone.png

# Printer for the report button.
convert -size 24x24 xc:none \
    -fill white -stroke '#404040' -draw "rectangle 6,2 18,9" \
    -fill '#9aa7bd' -draw "roundrectangle 2,8 21,17 2,2" \
    -stroke none -fill '#2fbf3f' -draw "circle 18.5,11.5 18.5,12.5" \
    -fill white -stroke '#404040' -draw "rectangle 6,14 18,21" \
    -stroke '#000080' -draw "line 8,17 16,17" -draw "line 8,19 14,19" \
    PNG32:imprime.png
