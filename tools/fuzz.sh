#!/usr/bin/env bash
# Builds the libFuzzer targets with the fuzz preset (clang, address and undefined-behaviour
# sanitizers) and runs one of them for a while, starting from its regression inputs in
# tests/fuzz/corpus/TARGET (every finding fixed is kept there) and a scratch corpus in
# build/fuzz/corpus/TARGET.
#
#   tools/fuzz.sh save_reader|save_loaders|asset_loader|tovren_document [SECONDS]  (default 60)
# Needs clang-14 and libclang-rt-14-dev, which tools/setup.sh leaves out (the normal build needs
# neither).
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:?usage: tools/fuzz.sh save_reader|save_loaders|asset_loader|tovren_document [SECONDS]}"
seconds="${2:-60}"

# The normal build needs neither; say what to install rather than fail at the link.
if ! command -v clang++-14 >/dev/null ||
  [[ ! -f "$(clang++-14 -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]]; then
  echo "fuzz.sh: needs clang-14 and its fuzzer runtime (apt-get install clang-14 libclang-rt-14-dev)" >&2
  exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 6 --target "${target}_fuzz"

scratch="build/fuzz/corpus/$target"
mkdir -p "$scratch"
extra=()
if [[ "$target" == asset_loader ]]; then
  # The shipped assets are good starting points for the loader.
  cp -n assets/configs/*.json assets/Scenes/*.json "$scratch"/ 2>/dev/null || true
  extra=(-dict=tests/fuzz/json.dict)
elif [[ "$target" == tovren_document ]]; then
  extra=(-dict=tests/fuzz/tovren.dict)
fi
ASAN_OPTIONS="detect_leaks=0" "build/fuzz/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" \
  -max_len=8192 -timeout=10 -print_final_stats=1 -artifact_prefix="build/fuzz/" "${extra[@]}" \
  "$scratch" "tests/fuzz/corpus/$target"
