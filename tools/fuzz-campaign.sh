#!/usr/bin/env bash
# A long fuzzing campaign over every libFuzzer target, then the coverage its
# corpus reaches:
#
#   tools/fuzz-campaign.sh [CODEC_RUNS [OTHER_RUNS [SANITIZED_RUNS]]]
#
# Each codec target (utf8, eucjp, sjis, unicode, decode) runs CODEC_RUNS
# inputs (default 100000000) of at most 256 bytes (the codecs keep no state
# beyond one character, so longer inputs find nothing more and run slower)
# and every other target OTHER_RUNS (default 10000000) of any length, built
# without sanitizers, which is many times faster; then
# every target runs SANITIZED_RUNS more (default 10000000) with
# AddressSanitizer and UBSan. Both cores work (-jobs and -workers; each job
# does its share). The corpus of each target is kept in fuzz-corpus/NAME
# between campaigns and shared by all builds. Last, a build with coverage
# runs each corpus once and llvm-cov reports the lines reached in the files
# the targets test. Prints a Markdown table of what ran; exits non-zero
# when any target found a fault (its input is left in fuzz-findings/).
# FUZZ_TARGETS="utf8 sjis ..." runs only those targets.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

codec_runs=${1:-100000000}
other_runs=${2:-10000000}
sanitized_runs=${3:-10000000}
jobs=$(nproc 2>/dev/null || echo 2)
codec_targets=" utf8 eucjp sjis unicode decode "

for tool in clang++ llvm-profdata llvm-cov; do
  command -v "$tool" >/dev/null || {
    echo "fuzz-campaign: $tool is missing (apt-get install clang llvm)" >&2
    exit 2
  }
done

configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVEN3_GUI=OFF \
    -DKIVEN3_TESTS=ON -DKIVEN3_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" >/dev/null
}

echo "== building the plain, sanitized and coverage fuzz targets" >&2
configure build-fuzz-plain -DKIVEN3_FUZZ_SANITIZERS=OFF
configure build-fuzz -DKIVEN3_FUZZ_SANITIZERS=ON
configure build-fuzz-coverage -DKIVEN3_FUZZ_COVERAGE=ON

targets=()
for program in build-fuzz-plain/tests/fuzz/kiven3_fuzz_*; do
  targets+=("${program##*/kiven3_fuzz_}")
done
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
fi

mkdir -p fuzz-findings
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
status=0

# Runs one target's share: RUNS inputs over all jobs. Prints the inputs run
# and the seconds taken.
fuzz() {
  local build=$1 name=$2 runs=$3
  local length=()
  [[ $codec_targets == *" $name "* ]] && length=(-max_len=256)
  local corpus=fuzz-corpus/$name seeds=tests/fuzz/seeds/$name
  mkdir -p "$corpus"
  [ -d "$seeds" ] || seeds=
  local start=$SECONDS run_status=0
  rm -f "$logs"/fuzz-*.log
  # -jobs writes one log a job into the working folder.
  (cd "$logs" && "$OLDPWD/$build/tests/fuzz/kiven3_fuzz_$name" -runs=$((runs / jobs)) \
    -jobs="$jobs" -workers="$jobs" -timeout=10 -rss_limit_mb=2048 "${length[@]}" \
    -artifact_prefix="$OLDPWD/fuzz-findings/$name-" -print_final_stats=1 \
    "$OLDPWD/$corpus" ${seeds:+"$OLDPWD/$seeds"} >/dev/null 2>&1) || run_status=$?
  local done_runs
  done_runs=$(grep -h '^stat::number_of_executed_units:' "$logs"/fuzz-*.log |
    awk '{ sum += $2 } END { print sum + 0 }')
  if [ "$run_status" -ne 0 ] || grep -q -h -E 'ERROR: |runtime error|check failed' "$logs"/fuzz-*.log; then
    echo "fuzz-campaign: $name ($build) found a fault; see fuzz-findings/" >&2
    grep -h -E -A3 'ERROR: |runtime error|check failed' "$logs"/fuzz-*.log | head -n 20 >&2
    : >"$logs/found"  # this runs in a subshell: the mark outlives it
  fi
  echo "$done_runs $((SECONDS - start))"
}

# One row a target, printed as soon as it is done.
echo "| target | without sanitizers: inputs | s | with ASan and UBSan: inputs | s | corpus |"
echo "|---|---:|---:|---:|---:|---:|"
for name in "${targets[@]}"; do
  runs=$other_runs
  [[ $codec_targets == *" $name "* ]] && runs=$codec_runs
  echo "== $name: $runs inputs without sanitizers" >&2
  read -r plain_done plain_seconds < <(fuzz build-fuzz-plain "$name" "$runs")
  echo "== $name: $sanitized_runs inputs with AddressSanitizer and UBSan" >&2
  read -r sanitized_done sanitized_seconds < <(fuzz build-fuzz "$name" "$sanitized_runs")
  echo "| $name | $plain_done | $plain_seconds | $sanitized_done | $sanitized_seconds | $(find "fuzz-corpus/$name" -type f | wc -l) |"
done

echo "== coverage of the corpus" >&2
profiles=$(mktemp -d)
coverage_objects=()
for name in "${targets[@]}"; do
  program=build-fuzz-coverage/tests/fuzz/kiven3_fuzz_$name
  LLVM_PROFILE_FILE="$profiles/$name-%p.profraw" "$program" -runs=0 "fuzz-corpus/$name" \
    >/dev/null 2>&1 || true
  coverage_objects+=(-object "$program")
done
llvm-profdata merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"

echo
echo "Lines of the tested files that the corpus reaches:"
echo
echo '```'
# The first object is named apart from the others, as llvm-cov wants it.
llvm-cov report "${coverage_objects[1]}" "${coverage_objects[@]:2}" \
  -instr-profile="$profiles/all.profdata" \
  codecs/*.cpp text/*.cpp text/cp932/cp932.cpp search/user_engines.cpp search/toml_precheck.cpp \
  cli/line_stream.cpp 2>/dev/null | sed "s|$PWD/||"
echo '```'
rm -rf "$profiles"
[ ! -e "$logs/found" ] || status=1
exit $status
