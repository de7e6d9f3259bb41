#!/usr/bin/env bash
# Preparing the user's photographs, measured (prints figures; not a test):
#  1. a 24-megapixel camera JPEG (made from a real photograph, scaled up with
#     ImageMagick, with a camera's EXIF written by exiftool) prepared for
#     3840x2160 and 1920x1080 on one core, against djpeg's plain decode of it
#     and vipsthumbnail doing the same; each a whole program run, the median
#     of the rounds, the programs taking turns;
#  2. one photo through the sandboxed helper against in this process;
#  3. sharpness: a 2560x1600 photograph filled to 3840x2160 against
#     ImageMagick's Lanczos rendering of it, aligned to the pixel (a scale of
#     exactly 1.5 and 120 rows cropped off each edge), PSNR on 2x2 averages;
#     nearest neighbour (the built-in pictures' stretch) for comparison;
#  4. banding: a smooth sky at 4K after a 9x9 blur, dithered and truncated;
#  5. the helper's peak memory on the largest photographs, and its wake-ups
#     while it waits for the next one.
#   bench/photos/prepare_photos.sh [BUILD] [ROUNDS]
# Needs a build with benchmarks (photo_prepare, photo_quality), djpeg
# (libjpeg-turbo-progs), vipsthumbnail (libvips-tools), exiftool and
# ImageMagick, and the wallpapers scripts/deps.sh fetches.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$top/build-test-plain}"
rounds="${2:-7}"
photos="${ORRIN_TEST_PHOTOS:-${XDG_CACHE_HOME:-$HOME/.cache}/orrin/photos}/usr/share"
prepare="$build/bench/photos/photo_prepare"
quality="$build/bench/photos/photo_quality"
helper="$build/libexec/orrin/orrin-photo-helper"
for tool in djpeg vipsthumbnail exiftool convert "$prepare" "$quality" "$helper"; do
  command -v "$tool" >/dev/null || { echo "prepare_photos.sh: $tool is missing" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
core="$(($(nproc) - 1))"
one() { taskset -c "$core" "$@"; }

camera="$work/camera.jpg"
convert "$photos/wallpapers/BytheWater/contents/images/2560x1600.jpg" -gravity center -crop 2400x1600+0+0 +repage \
  -resize 6000x4000! -sampling-factor 2x2 -quality 92 "$camera"
convert "$camera" -resize 160x120 "$work/thumb.jpg"
exiftool -q -overwrite_original -Make=Canon "-Model=Canon EOS 6D Mark II" "-DateTimeOriginal=2024:04:06 10:21:07" \
  -ExposureTime=1/250 -FNumber=8 -ISO=100 -FocalLength=35 -Orientation#=1 -XResolution=72 -YResolution=72 \
  "-ThumbnailImage<=$work/thumb.jpg" "$camera"
echo "24 MP camera JPEG: $(identify -format '%wx%h, %[jpeg:sampling-factor]' "$camera"), $(($(stat -c %s "$camera") / 1024)) KiB"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
declare -A times
timed() {  # name, command...
  local name="$1" start end
  shift
  start=$EPOCHREALTIME
  "$@" >/dev/null
  end=$EPOCHREALTIME
  times[$name]+="$(echo "$end - $start" | bc) "
}
export VIPS_CONCURRENCY=1
for ((i = 0; i < rounds; i++)); do
  timed djpeg one djpeg -outfile /dev/null "$camera"
  timed ours_4k one "$prepare" "$camera" 3840 2160 fill
  timed vips_4k one vipsthumbnail "$camera" -s 3840x2160 --smartcrop centre -o "$work/v4k.v"
  timed ours_1080 one "$prepare" "$camera" 1920 1080 fill
  timed vips_1080 one vipsthumbnail "$camera" -s 1920x1080 --smartcrop centre -o "$work/v1080.v"
done
echo "one core, median of $rounds runs of each program (s):"
for name in djpeg ours_4k vips_4k ours_1080 vips_1080; do
  printf '  %-10s %s\n' "$name" "$(tr ' ' '\n' <<<"${times[$name]}" | grep . | median)"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"

# 2. Ten photos in one program, in this process and through the helper, by turns.
for ((i = 0; i < 3; i++)); do
  timed inprocess one "$prepare" "$camera" 3840 2160 fill --repeat 10
  timed helper one "$prepare" "$camera" 3840 2160 fill --repeat 10 --helper "$helper"
done
in=$(tr ' ' '\n' <<<"${times[inprocess]}" | grep . | median)
through=$(tr ' ' '\n' <<<"${times[helper]}" | grep . | median)
echo "ten 24 MP photos for 3840x2160: in this process $in s, through the helper $through s ($(echo "scale=1; ($through / $in - 1) * 100" | bc) % more)"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"

# 3. Sharpness at 4K.
source="$photos/wallpapers/BytheWater/contents/images/2560x1600.jpg"
"$prepare" "$source" 3840 2160 fill "$work/ours.ppm"
convert "$source" -filter Lanczos -resize 3840x2400 -crop 3840x2160+0+120 +repage "$work/lanczos.ppm"
convert "$source" -filter Point -resize 3840x2400 -crop 3840x2160+0+120 +repage "$work/nearest.ppm"
echo "2560x1600 filled to 3840x2160 against ImageMagick's Lanczos: ours $("$quality" psnr "$work/ours.ppm" "$work/lanczos.ppm" | sed 's/.*: //'), nearest neighbour $("$quality" psnr "$work/nearest.ppm" "$work/lanczos.ppm" | sed 's/.*: //')"

# 4. A smooth sky.
convert -size 3840x2160 gradient:'rgb(40,90,170)-rgb(160,205,250)' -depth 8 "$work/sky.png"
convert "$work/sky.png" "$work/sky.ppm"
"$prepare" "$work/sky.png" 3840 2160 fill "$work/sky-ours.ppm"
echo "smooth sky at 3840x2160: $("$quality" sky "$work/sky-ours.ppm" "$work/sky.ppm")"

# 5. The helper's memory on the largest photographs, and its sleep.
convert "$photos/wallpapers/Flow/contents/images/5120x2880.jpg" -quality 60 "$work/large.heic"
for large in "$camera" "$photos/wallpapers/Flow/contents/images/5120x2880.jpg" \
             "$photos/wallpapers/Patak/contents/images/5120x2880.png" "$photos/backgrounds/gnome/pixels-l.webp" "$work/large.heic"; do
  echo "helper on $(basename "$large") ($(identify -format '%wx%h' "$large" 2>/dev/null | head -c 20)) for 3840x2160: $("$prepare" "$large" 3840 2160 fill --helper "$helper" | tr '\n' ' ')"
done
"$prepare" "$camera" 3840 2160 fill --helper "$helper" --idle 10 | tail -1
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
