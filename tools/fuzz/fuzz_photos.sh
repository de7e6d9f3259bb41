#!/usr/bin/env bash
# Fuzzes the photo helper's decode entry (tools/fuzz/photo_decode_fuzz.cpp)
# with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, one
# format after another, each from seeds of its own made with ImageMagick and
# for the same time. Our code (limits, orientation, EXIF, BMP, framing,
# resampling, dithering) is instrumented; the decoders' libraries are
# Debian's, so a fault inside one shows as a crash without its coverage. An
# input that takes over a minute is a finding as much as a crash is. A tool
# to run by hand, not part of the tests:
#   tools/fuzz/fuzz_photos.sh                 # ten minutes each: jpeg png webp gif bmp tiff heic avif
#   tools/fuzz/fuzz_photos.sh 60 png bmp      # one minute each for two
# Needs clang-16 (apt-get install clang-16 libclang-rt-16-dev): clang-14 does
# not know C++23's std::expected. Corpora and findings in build-fuzz/photos/.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-600}"
shift || true
formats=("$@")
((${#formats[@]})) || formats=(jpeg png webp gif bmp tiff heic avif)
out="$top/build-fuzz/photos"
cxx="$(command -v clang++-16 || true)"
if [ -z "$cxx" ]; then
  echo "fuzz_photos.sh: clang++-16 is missing (apt-get install clang-16 libclang-rt-16-dev)" >&2
  exit 1
fi
command -v convert >/dev/null || { echo "fuzz_photos.sh: convert is missing (apt-get install imagemagick)" >&2; exit 1; }
mkdir -p "$out"
decode=(exif_orientation photo_format decoded_photo photo_layout resampler dither blurred_surround decode_photo
        jpeg_decoder png_decoder webp_decoder gif_decoder bmp_decoder tiff_decoder heif_decoder prepare_photo)
sources=("$top/tools/fuzz/photo_decode_fuzz.cpp" "$top/platform/memory/large_block.cpp")
for name in "${decode[@]}"; do sources+=("$top/platform/photos/$name.cpp"); done
# libstdc++'s <expected> asks for the concepts of C++20 as clang 16 has them
# but does not yet announce.
"$cxx" -std=c++2b -D__cpp_concepts=202002L -Wno-macro-redefined -O1 -g \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$top" $(pkg-config --cflags libheif libwebp libwebpdemux libpng libtiff-4) "${sources[@]}" \
  $(pkg-config --libs libheif libwebp libwebpdemux libpng libtiff-4) -ljpeg -lgif -lz \
  -o "$out/photo_decode_fuzz"

# Seeds: small pictures in each variant the decoder meets.
seed="$out/seed.ppm"
convert -size 48x32 gradient:red-blue -fill yellow -draw "circle 16,16 22,20" "$seed"
make_seeds() {  # format, then one ImageMagick output per seed
  local format="$1" n=0
  shift
  mkdir -p "$out/$format"
  for spec in "$@"; do
    n=$((n + 1))
    # shellcheck disable=SC2086  # each spec is options and an output, split on purpose
    convert "$seed" ${spec%% *} "${spec##* }$out/$format/seed-$n" 2>/dev/null || true
  done
}
make_seeds jpeg "-quality 80 jpg:" "-interlace JPEG jpg:" "-colorspace Gray jpg:" "-colorspace CMYK jpg:" "-sampling-factor 4:4:4 jpg:"
make_seeds png "-depth 8 png24:" "-colors 16 png8:" "-alpha on -depth 16 -interlace PNG png64:" "-colorspace Gray png:"
make_seeds webp "-quality 80 webp:" "-define webp:lossless=true webp:" "-alpha on webp:"
make_seeds gif "-colors 32 gif:" "-interlace GIF gif:"
make_seeds bmp "-type TrueColor bmp3:" "-colors 16 bmp3:" "-colors 200 -compress RLE bmp3:" "-alpha on bmp:" "-type TrueColor bmp2:"
make_seeds tiff "-compress lzw tiff:" "-compress zip tiff:" "-compress jpeg tiff:" "-colors 16 tiff:" "-orient RightTop tiff:"
make_seeds heic "-quality 50 heic:"
make_seeds avif "-quality 50 avif:"

for format in "${formats[@]}"; do
  echo "=== $format: $seconds s" >&2
  "$out/photo_decode_fuzz" -max_total_time="$seconds" -max_len=262144 -timeout=60 -rss_limit_mb=4096 \
    -artifact_prefix="$out/$format-" -print_final_stats=1 "$out/$format" >"$out/$format.log" 2>&1 || true
  tail -n 3 "$out/$format.log" >&2
done
ls "$out" | grep -E -- '-(crash|leak|timeout|oom|slow-unit)-' >&2 || echo "fuzz_photos.sh: no findings" >&2
