#!/usr/bin/env bash
# Installs what is missing, builds Brimlet and runs every test:
#   1. release build (build/) and all its tests, end-to-end tests with real MCP clients included;
#   2. AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/) and all its tests;
#   3. ThreadSanitizer build of the server core (build-tsan/, no UI) and its tests.
# The services the tests need (MPD, PulseAudio) are started here and stopped at exit.
# Exits non-zero when any build or test fails. Works as root or with sudo, without a
# display and without standard input (as CI runs it).
#
# Environment: BRIMLET_TEST_PRESETS (default "release asan tsan") picks the builds to test;
# BRIMLET_TEST_JOBS (default: the number of cores) sets how many tests that keep a core busy
# run at once; BRIMLET_TEST_WAITING_JOBS how many more run beside them, taken from the
# desktop tests under the window managers, which mostly wait for a person's pace
# (tests/CMakeLists.txt marks which take a core). By default twice BRIMLET_TEST_JOBS, so long
# as no more than 8 tests run at once: a machine with 8 cores or more runs none beside them. With
# BRIMLET_REQUIRE_TEST_SERVICES=1 (set here once the services run) a skipped test fails the run.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
exec </dev/null

PRESETS=${BRIMLET_TEST_PRESETS:-"release asan tsan"}
JOBS=${BRIMLET_TEST_JOBS:-$(nproc)}
WAITING_JOBS=${BRIMLET_TEST_WAITING_JOBS:-$((JOBS >= 8 ? 0 : 2 * JOBS < 8 - JOBS ? 2 * JOBS : 8 - JOBS))}
LOGS="$ROOT/build/test-logs"
START=$SECONDS

section() { printf '\n==== %s (%ds)\n' "$*" $((SECONDS - START)); }

section "packages"
bash scripts/install-deps.sh
# shellcheck source=scripts/build-env.sh
source scripts/build-env.sh
mkdir -p "$LOGS"

section "npm clients for the end-to-end tests"
bash scripts/install-npm-clients.sh "$ROOT/build/e2e-node"
export BRIMLET_E2E_NODE_MODULES="$ROOT/build/e2e-node/node_modules"

section "services"
# shellcheck source=scripts/test-services.sh
source scripts/test-services.sh
brimlet_services_start
# The services are up: a test that finds one missing fails instead of skipping.
export BRIMLET_REQUIRE_TEST_SERVICES=1

TOTAL_PASSED=0
TOTAL_FAILED=0
TOTAL_SKIPPED=0
FAILURES=()

# build_preset PRESET: configures and builds; the full output goes to the log, the tail of
# it to the console when the build fails.
build_preset() {
  local preset=$1
  if ! cmake --preset "$preset" >"$LOGS/$preset-configure.log" 2>&1; then
    tail -n 60 "$LOGS/$preset-configure.log"
    return 1
  fi
  if ! cmake --build --preset "$preset" >"$LOGS/$preset-build.log" 2>&1; then
    grep -v '^\[[0-9]*/[0-9]*\] ' "$LOGS/$preset-build.log" | tail -n 150
    return 1
  fi
  tail -n 1 "$LOGS/$preset-build.log"
}

# skipped_count LOG: the tests that ctest lists as skipped. Its "tests passed" counts them
# among the passed ones.
skipped_count() {
  grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$1" || true
}

# cores_resource_file: ctest's resource file with JOBS slots of "cores", the resource that
# every test which keeps a core busy takes one of.
cores_resource_file() {
  local file="$LOGS/cores.json"
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"cores": [{"id": "0", "slots": %d}]}]}\n' "$JOBS" >"$file"
  echo "$file"
}

# test_preset PRESET: runs ctest; prints its output and adds its counts to the totals.
test_preset() {
  local preset=$1 status summary total failed skipped
  local args=(--preset "$preset" --parallel $((JOBS + WAITING_JOBS)) --resource-spec-file "$(cores_resource_file)"
    --no-tests=error)
  set +e
  ctest "${args[@]}" 2>&1 | tee "$LOGS/$preset-ctest.log"
  status=${PIPESTATUS[0]}
  set -e
  summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$LOGS/$preset-ctest.log" | tail -n 1 || true)
  if [[ "$summary" =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=${BASH_REMATCH[1]}
    total=${BASH_REMATCH[2]}
    skipped=$(skipped_count "$LOGS/$preset-ctest.log")
    TOTAL_PASSED=$((TOTAL_PASSED + total - failed - skipped))
    TOTAL_FAILED=$((TOTAL_FAILED + failed))
    TOTAL_SKIPPED=$((TOTAL_SKIPPED + skipped))
  fi
  return "$status"
}

for preset in $PRESETS; do
  section "$preset: configure and build"
  if ! build_preset "$preset"; then
    FAILURES+=("$preset build")
    continue
  fi
  section "$preset: tests"
  test_preset "$preset" || FAILURES+=("$preset tests")
  if [[ "${BRIMLET_REQUIRE_TEST_SERVICES:-}" == 1 && -f "$LOGS/$preset-ctest.log" ]] &&
    (($(skipped_count "$LOGS/$preset-ctest.log") > 0)); then
    FAILURES+=("$preset: skipped tests")
  fi
done

section "summary"
for preset in $PRESETS; do
  if [[ -f "$LOGS/$preset-ctest.log" ]]; then
    printf '%-8s %s (%s of them skipped)\n' "$preset" \
      "$(grep -E 'tests passed, [0-9]+ tests? failed out of' "$LOGS/$preset-ctest.log" | tail -n 1)" \
      "$(skipped_count "$LOGS/$preset-ctest.log")"
  fi
done
if ((${#FAILURES[@]} > 0)); then
  echo "failed: ${FAILURES[*]}"
fi
if ((TOTAL_SKIPPED > 0)); then
  echo "tests: $TOTAL_PASSED passed, $TOTAL_FAILED failed, $TOTAL_SKIPPED skipped"
else
  echo "tests: $TOTAL_PASSED passed, $TOTAL_FAILED failed"
fi
((${#FAILURES[@]} == 0))
