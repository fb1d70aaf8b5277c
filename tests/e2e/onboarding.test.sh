#!/usr/bin/env bash
# Launch paths without a display: before onboarding is completed the welcome window opens
# (offscreen), nothing else starts and the application still ends cleanly; once it is
# completed the runtime check runs beside the service and its failure never stops it.
source "$(dirname "$0")/lib.sh"

# --- onboarding not completed -------------------------------------------------------------
E2E_ONBOARDING_COMPLETED=false
E2E_PORT=$(e2e_free_port) || exit 1
e2e_launch_app
if e2e_wait_for_log "Onboarding window created and displayed" 20; then
  e2e_pass "the onboarding window opens offscreen"
else
  e2e_fail "the onboarding window opens offscreen"
fi
log=$(cat "$E2E_DIR/brimlet.log")
expect_contains "the first launch is detected" "🎯 First time launch detected - showing onboarding" "$log"
expect_contains "the delegate opens onboarding" "First launch detected - opening onboarding window" "$log"
sleep 1
if e2e_port_answers "$E2E_PORT"; then
  e2e_fail "the service does not start during onboarding"
else
  e2e_pass "the service does not start during onboarding"
fi
log=$(cat "$E2E_DIR/brimlet.log")
if [[ "$log" == *"🔧"* ]]; then e2e_fail "no runtime check during onboarding" "$log"; else e2e_pass "no runtime check during onboarding"; fi
e2e_stop_app
expect_eq "an onboarding launch exits with status 0 on SIGTERM" 0 "$E2E_EXIT_STATUS"
expect_eq "the runtime folder is not created" "" "$(ls -A "$E2E_DIR/home/.brimlet" 2>/dev/null)"

# --- onboarding completed: the runtime check fails quietly, the service serves --------------
E2E_ONBOARDING_COMPLETED=true
unreachable=$(e2e_free_port) || exit 1
export BRIMLET_RUNTIME_URL="http://127.0.0.1:$unreachable"
export BRIMLET_RUNTIME_SHA256=0000
: >"$E2E_DIR/brimlet.log"
e2e_start_app
if e2e_wait_for_log "🔧 Failed to install bun dependency: " 20; then
  e2e_pass "a failed runtime download is logged"
else
  e2e_fail "a failed runtime download is logged" "$(grep -F '🔧' "$E2E_DIR/brimlet.log")"
fi
expect_contains "the runtime check starts" "🔧 Bun dependency not found, starting silent installation..." "$(cat "$E2E_DIR/brimlet.log")"
e2e_post '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}'
expect_eq "the service serves after a failed runtime download" 200 "$HTTP_STATUS"

e2e_finish
