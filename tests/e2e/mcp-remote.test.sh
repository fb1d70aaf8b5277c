#!/usr/bin/env bash
# mcp-remote, the stdio bridge that client configurations run, carries an "initialize"
# and a "tools/list" from its stdin to the endpoint and the answers back to its stdout.
source "$(dirname "$0")/lib.sh"

e2e_require_node_modules
e2e_start_app

BRIDGE="$E2E_NODE_MODULES/.bin/mcp-remote"
if [[ ! -x "$BRIDGE" ]]; then
  echo "FAIL: $BRIDGE is missing; run scripts/test.sh to install the npm clients" >&2
  exit 1
fi

# The bridge reads JSON-RPC lines from stdin; a FIFO lets us keep stdin open while we
# wait for its answers, since it would end the session at end of input.
BRIDGE_HOME="$E2E_DIR/bridge-home"
mkdir -p "$BRIDGE_HOME"
mkfifo "$E2E_DIR/bridge.in"
HOME="$BRIDGE_HOME" XDG_CONFIG_HOME="$BRIDGE_HOME/.config" MCP_REMOTE_CONFIG_DIR="$BRIDGE_HOME/.mcp-auth" \
  timeout 180 "$BRIDGE" "$E2E_URL" --transport http-first \
  <"$E2E_DIR/bridge.in" >"$E2E_DIR/bridge.out" 2>"$E2E_DIR/bridge.err" &
BRIDGE_PID=$!
exec 5>"$E2E_DIR/bridge.in"

stop_bridge() {
  exec 5>&- 2>/dev/null
  kill "$BRIDGE_PID" 2>/dev/null
  wait "$BRIDGE_PID" 2>/dev/null
}

# wait_for_line JQ-FILTER SECONDS: waits until a stdout line of the bridge satisfies the filter.
wait_for_line() {
  local deadline=$((SECONDS + $2)) line
  while ((SECONDS < deadline)); do
    line=$(jq -c "select($1)" "$E2E_DIR/bridge.out" 2>/dev/null | head -n 1)
    if [[ -n "$line" ]]; then
      echo "$line"
      return 0
    fi
    kill -0 "$BRIDGE_PID" 2>/dev/null || break
    sleep 0.2
  done
  return 1
}

echo '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05","capabilities":{},"clientInfo":{"name":"brimlet-e2e-bridge","version":"1.0.0"}}}' >&5
# The bridge starts a Node.js runtime first, which takes long on a busy machine.
INIT=$(wait_for_line '.id == 1' 90)
expect_jq "initialize through mcp-remote: the server's identity comes back" '
  .result.serverInfo.name == "brimlet-mcp-server" and .result.protocolVersion == "2024-11-05"' "${INIT:-null}"

echo '{"jsonrpc":"2.0","method":"notifications/initialized"}' >&5
echo '{"jsonrpc":"2.0","id":2,"method":"tools/list","params":{}}' >&5
LIST=$(wait_for_line '.id == 2' 30)
expect_jq "tools/list through mcp-remote: server_info is listed" \
  '[.result.tools[].name] | index("server_info") == 0' "${LIST:-null}"

echo '{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"server_info","arguments":{}}}' >&5
CALL=$(wait_for_line '.id == 3' 30)
expect_jq "tools/call server_info through mcp-remote: the text comes back" \
  '.result.isError == false and (.result.content[0].text | startswith("Server: brimlet-mcp-server\n"))' "${CALL:-null}"

stop_bridge
if ((E2E_FAILED > 0)); then
  echo "--- mcp-remote stdout ---" >&2; cat "$E2E_DIR/bridge.out" >&2
  echo "--- mcp-remote stderr (last 40 lines) ---" >&2; tail -n 40 "$E2E_DIR/bridge.err" >&2
fi
e2e_finish
