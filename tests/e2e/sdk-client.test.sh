#!/usr/bin/env bash
# The official MCP TypeScript SDK client (Client + StreamableHTTPClientTransport)
# initializes, lists tools, calls "server_info" and ends its session.
source "$(dirname "$0")/lib.sh"

e2e_require_node_modules
e2e_start_app

if timeout 90 node "$(dirname "$0")/sdk-client.mjs" "$E2E_URL" "$E2E_NODE_MODULES" >"$E2E_DIR/sdk.out" 2>&1; then
  e2e_pass "the SDK client's session ran through"
else
  e2e_fail "the SDK client's session ran through (exit $?)"
fi
cat "$E2E_DIR/sdk.out"

# After the client left, the endpoint still serves a new session.
e2e_post '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}'
expect_eq "the endpoint serves after the SDK client closed" 200 "$HTTP_STATUS"

e2e_finish
