#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer) into build-fuzz/, replays each target's committed seeds
# (tests/fuzz/corpus/<target>) once as regression inputs, then runs each, all at
# once, for FUZZ_SECONDS (default 30) over its seeds: the committed ones, those
# made from the generated test verse, and tiny clips made with ffmpeg. Fails when
# a seed or a target finds a crash, a leak or a broken property; a new input is
# kept in build-fuzz/artifacts/.
# Usage: fuzz.sh [--seeds-only | --fuzz-only]   (only the replay, or only the fuzzing)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${FUZZ_SECONDS:-30}"
build="$root/build-fuzz"
targets=(json_records_fuzz read_strings_fuzz config_store_fuzz verse_loader_fuzz zone_labels_fuzz clip_decoder_fuzz)

# Line tables are enough for the reports' stacks; -O1 runs about as fast as -O2
# under the sanitizers and compiles in far less time.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
  -DGS_FUZZ=ON -DGS_TESTS=OFF -DGS_CONFIG_TOOL=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

# Full stacks, so that the suppressions can tell the libraries' own leaks from ours;
# an impossible allocation gives null, as the system's allocator does (pictures
# may ask for any size, and the picture library then fails the load).
export ASAN_OPTIONS="fast_unwind_on_malloc=0:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"

status=0
# Given files instead of a folder, a target runs each once.
for target in "${targets[@]}"; do
  [ "${1:-}" != --fuzz-only ] || break
  seeds=("$root/tests/fuzz/corpus/$target"/*)
  [ -f "${seeds[0]}" ] || continue
  if (cd "$build/tests/fuzz" && ./"$target" "${seeds[@]}" >"$build/$target.seeds.log" 2>&1); then
    echo "$target: every committed seed passes (${#seeds[@]})"
  else
    status=1
    echo "$target: a committed seed FAILED"
    tail -n 60 "$build/$target.seeds.log"
  fi
done

if [ "${1:-}" = --seeds-only ]; then exit $status; fi

fixture="$build/tests/fuzz/fixture/verses/alpha"
corpus="$build/corpus"
rm -rf "$corpus"
mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
  mkdir -p "$corpus/$target"
  if [ -d "$root/tests/fuzz/corpus/$target" ]; then cp "$root/tests/fuzz/corpus/$target"/* "$corpus/$target/"; fi
done

# Seeds from the generated verse: its JSON files, and for the loader each of its
# entries with its own content (two bytes choose the entry in sorted order).
n=0
while IFS= read -r file; do
  case "$file" in *.json) cp "$file" "$corpus/json_records_fuzz/verse-$n.json" ;; esac
  if [ -f "$file" ] && [ "$(stat -c %s "$file")" -le 4096 ]; then
    { printf "\\$(printf %03o $((n & 0x7f)))\\$(printf %03o $((n >> 8)))"; cat "$file"; } >"$corpus/verse_loader_fuzz/entry-$n"
  fi
  n=$((n + 1))
done < <(cd "$fixture" && find . -mindepth 1 | LC_ALL=C sort | sed "s|^\.|$fixture|")
"$root/tools/make-clip-seeds.sh" "$corpus/clip_decoder_fuzz"

pids=()
for target in "${targets[@]}"; do
  (
    cd "$build/tests/fuzz"
    ./"$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$corpus/$target" >"$build/$target.log" 2>&1
  ) &
  pids+=($!)
done
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/${targets[$i]}.log" | grep -o '[0-9]*$' || echo "?")
    echo "${targets[$i]}: no crash in $runs runs"
  else
    status=1
    echo "${targets[$i]}: FAILED"
    tail -n 60 "$build/${targets[$i]}.log"
  fi
done
exit $status
