#!/usr/bin/env bash
# Builds the save-file reader's fuzz target with clang (libFuzzer, address and undefined-behaviour
# sanitizers) and runs it. Usage: tools/fuzz_save.sh [SECONDS] (default 60).
# Needs clang-14 and libclang-rt-14-dev.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
out=build/fuzz
mkdir -p "$out/corpus"

sources=(
  tests/fuzz/SaveReaderFuzz.cpp
  src/persistence/GameSave.cpp src/persistence/GameSaveManager.cpp
  src/persistence/BinaryReader.cpp src/persistence/BinaryWriter.cpp
  engine/platform/FileIo.cpp engine/platform/DataFolders.cpp
  engine/core/*.cpp
)
clang++-14 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -fno-omit-frame-pointer -Wall -Wextra -Werror -Wno-missing-field-initializers \
  -Wno-unused-private-field -DGLM_FORCE_RADIANS -DGAME_ASSETS_DIR=\"$PWD/assets\" -I. -Isrc \
  "${sources[@]}" -lpthread -o "$out/save_reader_fuzz"

# A few valid saves to start from: a version, an int and a string; a bool and a long.
printf '\x03\x01\x05\x05\x00\x00\x00\x2a\x00\x00\x00\x02hi' >"$out/corpus/int_string"
printf '\x02\x00\x02\x01\x00\x00\x00\x01\x08\x07\x06\x05\x04\x03\x02\x01' >"$out/corpus/bool_long"

"$out/save_reader_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$out/corpus"
