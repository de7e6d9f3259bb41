#!/usr/bin/env bash
# Fuzzes the hive's parser with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, with inputs up to 1 MB: an input that takes over
# ten seconds is a finding as much as a crash is (a parse that is not linear
# in the file's size; a linear one takes about a second a megabyte here, on a
# loaded machine). A tool to run by hand, not part of the tests:
#   tools/fuzz/fuzz_hive.sh            # ten minutes
#   tools/fuzz/fuzz_hive.sh 60         # one minute
# Needs clang-14 (apt-get install clang-14); the corpus grows in build-fuzz/corpus.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-600}"
out="$top/build-fuzz"
cxx="$(command -v clang++-14 || command -v clang++ || true)"
if [ -z "$cxx" ]; then
  echo "fuzz_hive.sh: clang++-14 is missing (apt-get install clang-14)" >&2
  exit 1
fi
mkdir -p "$out/corpus"
"$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$top" "$top/tools/fuzz/hive_document_fuzz.cpp" \
  "$top/platform/storage/hive_document.cpp" "$top/platform/storage/hive_text.cpp" \
  -o "$out/hive_document_fuzz"
# Seeds: the shapes of file the parser meets.
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Veltrane\\ScreenSaver\\Orrin1]\n"Speed"=dword:00000032\n; c\n\n' >"$out/corpus/seed-plain"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[A]\r\n"B"=hex:01,\\\r\n  02\r\n@="x"\r\n' >"$out/corpus/seed-v5"
printf '\xff\xfeR\x00E\x00G\x00\n\x00[\x00A\x00]\x00\n\x00' >"$out/corpus/seed-utf16"
# Large shapes: lines that each ask for the next, and a long value over many lines.
{ printf 'REGEDIT4\n[A]\n'; for i in $(seq 4000); do printf '"x"=\\\n@\\\n'; done; } >"$out/corpus/seed-continued"
{ printf 'REGEDIT4\n[A]\n"B"=hex:\\\n'; for i in $(seq 8000); do printf '  00,01,02,03,\\\n'; done; printf '  04\n'; } >"$out/corpus/seed-long-value"
exec "$out/hive_document_fuzz" -max_total_time="$seconds" -max_len=1048576 -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix="$out/" "$out/corpus"
