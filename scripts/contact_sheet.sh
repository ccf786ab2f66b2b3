#!/usr/bin/env bash
# A contact sheet of every screen of the game, for a person to look at: the start-up screens, the
# menus, the options, the side screens, the character choice, the world map and every world's
# level map, the loading tips, a level of every world with its theme, every boss, the pause
# menu, the results and the closing story. The headless host plays the roads to them (the
# ContactSheetTest cases of the playtest tests, which run only when asked) and writes one PNG per
# screen into the folder; then the pictures are tiled, named, into contact_sheet.png there.
#
#   bash scripts/contact_sheet.sh [folder, default build/contact_sheet]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
folder=$(realpath -m "${1:-build/contact_sheet}")

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j 4 --target playtest_tests content
rm -rf "$folder"
mkdir -p "$folder"
(cd build/bin && ZT_CONTACT_SHEET="$folder" ./playtest_tests --gtest_filter='ContactSheetTest.*')

python=$(command -v /usr/bin/python3 || command -v python3)
"$python" - "$folder" <<'PY'
import os, sys
from PIL import Image, ImageDraw, ImageFont

folder = sys.argv[1]
names = sorted(n for n in os.listdir(folder) if n.endswith(".png") and n != "contact_sheet.png")
cols, tw, th, label = 8, 180, 300, 18
font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11)
rows = (len(names) + cols - 1) // cols
sheet = Image.new("RGB", (cols * (tw + 8) + 8, rows * (th + label + 8) + 8), (32, 32, 40))
draw = ImageDraw.Draw(sheet)
for k, name in enumerate(names):
    x = 8 + (k % cols) * (tw + 8)
    y = 8 + (k // cols) * (th + label + 8)
    with Image.open(os.path.join(folder, name)) as pic:
        sheet.paste(pic.convert("RGB").resize((tw, th), Image.LANCZOS), (x, y))
    draw.text((x, y + th + 3), name[:-4][:30], font=font, fill=(230, 230, 230))
sheet.save(os.path.join(folder, "contact_sheet.png"))
print(f"{len(names)} screens in {folder}/contact_sheet.png")
PY
