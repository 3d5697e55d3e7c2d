#!/usr/bin/python3
"""Lays out what the browser downloads, from the build's asset tree.

    pack_assets.py ASSETS PACKED BIN

PACKED: the tree packed into zelkor-jigsaw.data (downloaded before the game starts): everything but the
puzzle pictures, with every opaque picture as a JPEG beside the name of its PNG (the game's web start-up
lets "Ui/bg_main" read Ui/bg_main.jpg). BIN: the page's folder; gets pictures/picN.jpg (the puzzle
pictures, fetched by the page after its first frame), pictures/index.json (their list), icons/, the web
app manifest and the service worker.
"""
import json
import os
import re
import shutil
import sys

from PIL import Image

# The pictures are cut by their alpha only, never by their colours: high-quality JPEG is safe for them.
JPEG_QUALITY = 90
PUZZLE_PICTURE = re.compile(r"^pic(\d+)\.png$")
ICON_SIZES = (192, 512)
WEB_SOURCES = os.path.dirname(os.path.abspath(__file__))


def opaque(image):
    if image.mode in ("RGB", "L"):
        return True
    if "A" not in image.getbands():
        return image.mode != "P" or "transparency" not in image.info
    low, _ = image.getchannel("A").getextrema()
    return low == 255


def write_jpeg(source, target):
    with Image.open(source) as image:
        if not opaque(image):
            return False
        image.convert("RGB").save(target, "JPEG", quality=JPEG_QUALITY, optimize=True)
    return True


def main(assets, packed, bin_dir):
    if os.path.isdir(packed):
        shutil.rmtree(packed)
    pictures = os.path.join(bin_dir, "pictures")
    if os.path.isdir(pictures):
        shutil.rmtree(pictures)
    os.makedirs(pictures)
    index = []
    for folder, _, files in os.walk(assets):
        relative = os.path.relpath(folder, assets)
        if relative.split(os.sep)[0] == "Icons":
            continue  # the application's icons are the page's, not the game's
        out = os.path.normpath(os.path.join(packed, relative))
        os.makedirs(out, exist_ok=True)
        for name in sorted(files):
            source = os.path.join(folder, name)
            if relative == "Pic" and PUZZLE_PICTURE.match(name):
                stem = name[:-4]
                target = os.path.join(pictures, stem + ".jpg")
                if not write_jpeg(source, target):
                    raise SystemExit(f"pack_assets.py: {source} is not opaque")
                index.append({"resource": "Pic/" + stem, "file": "pictures/" + stem + ".jpg",
                              "bytes": os.path.getsize(target)})
            elif name.endswith(".png") and write_jpeg(source, os.path.join(out, name[:-4] + ".jpg")):
                pass
            else:
                shutil.copy2(source, os.path.join(out, name))
    # The pictures of the first packs first: a new player opens those.
    index.sort(key=lambda e: int(PUZZLE_PICTURE.match(e["resource"][4:] + ".png").group(1)))
    with open(os.path.join(pictures, "index.json"), "w") as f:
        json.dump(index, f, indent=1)

    icons = os.path.join(bin_dir, "icons")
    os.makedirs(icons, exist_ok=True)
    for size in ICON_SIZES:
        shutil.copy2(os.path.join(assets, "Icons", f"zelkor-jigsaw-{size}.png"), icons)
    for name in ("manifest.webmanifest", "sw.js"):
        shutil.copy2(os.path.join(WEB_SOURCES, name), bin_dir)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    main(*sys.argv[1:])
