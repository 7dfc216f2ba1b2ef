#!/bin/sh
# Runs the README's numpy lines on an export of a sample picture and checks what they load
# against labels.csv. Exits 77 (skipped) when python3 with numpy is not there.
# Arguments: the quillmark program, README.md, the samples folder.
set -eu
quillmark=$1 readme=$2 samples=$3
# The system's python3, where python3-numpy installs, may stand behind another one on the path.
python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import numpy' 2>/dev/null; then python=$candidate; break; fi
done
if [ -z "$python" ]; then
  echo "no python3 with numpy (scripts/setup brings python3-numpy)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$samples/ABC.gif" "$work/"
# Three labels over the 40 x 18 picture: its left, middle and right parts.
printf 'A 0 0 14 18 0\nB 13 0 27 18 0\nC 26 0 40 18 0\n' >"$work/ABC.box"
env -u QT_QPA_PLATFORM -u DISPLAY "$quillmark" --export-samples "$work/out" "$work/ABC.gif"
# The lines of the first python block after the marker.
awk '/numpy-snippet/ { found = 1; next }
     found && /^```python/ { inside = 1; next }
     inside && /^```/ { exit }
     inside { print }' "$readme" >"$work/snippet.py"
test "$(wc -l <"$work/snippet.py")" -eq 3
cd "$work/out"
"$python" - <<'PY'
import csv
exec(open("../snippet.py").read())
rows = list(csv.reader(open("labels.csv", newline="", encoding="utf-8")))[1:]
assert images.shape == (len(rows), 28, 28), images.shape
assert [int(r[2]) for r in rows] == list(labels) == [65, 66, 67], list(labels)
assert images.max() == 255 and images.min() == 0
print("loaded", images.shape, "images and", labels.shape, "labels")
PY
