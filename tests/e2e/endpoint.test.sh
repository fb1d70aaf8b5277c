#!/usr/bin/env bash
# The MCP endpoint seen with curl: POST, GET, DELETE, their status codes, headers and
# JSON error bodies, the "server_info" text, and the endpoint's loopback safety.
source "$(dirname "$0")/lib.sh"

UUID_UPPER='^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$'
ERROR_CONTENT_TYPE='application/json; charset=utf-8'
INITIALIZE='{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05","capabilities":{},"clientInfo":{"name":"e2e-curl","version":"1.0"}}}'

e2e_start_app

# ---- POST: initialize opens a session ---------------------------------------
e2e_post "$INITIALIZE"
SESSION=$(e2e_header Mcp-Session-Id)
expect_eq "initialize without a session: 200" 200 "$HTTP_STATUS"
expect_match "initialize: new Mcp-Session-Id is an upper-case UUID" "$UUID_UPPER" "$SESSION"
expect_eq "initialize: Content-Type" "application/json" "$(e2e_header Content-Type)"
expect_jq "initialize: result is the fixed server identity" '
  .jsonrpc == "2.0" and .id == 1
  and .result.protocolVersion == "2024-11-05"
  and .result.serverInfo == {"name": "brimlet-mcp-server", "version": "1.0.0"}
  and .result.capabilities.tools.listChanged == true
  and .result.capabilities.prompts.listChanged == true
  and .result.capabilities.resources == {"subscribe": true, "listChanged": true}' "$HTTP_BODY"

e2e_post "$INITIALIZE" "$SESSION"
expect_eq "second initialize on the session: 400" 400 "$HTTP_STATUS"
expect_eq "second initialize: JSON error body" '{"error":{"message":"Session already initialized"}}' "$HTTP_BODY"
expect_eq "second initialize: error Content-Type" "$ERROR_CONTENT_TYPE" "$(e2e_header Content-Type)"
expect_eq "second initialize: error answer has no Mcp-Session-Id" "" "$(e2e_header Mcp-Session-Id)"

e2e_post '{"jsonrpc":"2.0","id":"init-no-session","method":"initialize","params":{}}' "00000000-0000-0000-0000-000000000000"
expect_eq "initialize with an unknown session id: 200" 200 "$HTTP_STATUS"
OTHER=$(e2e_header Mcp-Session-Id)
expect_match "unknown session id: a new session id is given" "$UUID_UPPER" "$OTHER"
if [[ "$OTHER" != "$SESSION" && "$OTHER" != "00000000-0000-0000-0000-000000000000" ]]; then
  e2e_pass "unknown session id: the client's id is not adopted"
else
  e2e_fail "unknown session id: the client's id is not adopted" "got $OTHER"
fi
expect_jq "initialize keeps a string id" '.id == "init-no-session"' "$HTTP_BODY"

# ---- POST: notifications and requests ----------------------------------------
e2e_post '{"jsonrpc":"2.0","method":"notifications/initialized"}' "$SESSION"
expect_eq "notification: 202" 202 "$HTTP_STATUS"
expect_eq "notification: empty body" "" "$HTTP_BODY"
expect_eq "notification: Mcp-Session-Id of the session" "$SESSION" "$(e2e_header Mcp-Session-Id)"

e2e_post '{"jsonrpc":"2.0","id":2,"method":"ping"}' "$SESSION"
expect_eq "ping: 200" 200 "$HTTP_STATUS"
expect_jq "ping: empty result with the request's id" '.jsonrpc == "2.0" and .id == 2 and .result == {}' "$HTTP_BODY"
expect_eq "ping: Mcp-Session-Id of the session" "$SESSION" "$(e2e_header Mcp-Session-Id)"

e2e_post '{"jsonrpc":"2.0","id":3,"method":"tools/list"}' "$SESSION"
expect_eq "tools/list: 200" 200 "$HTTP_STATUS"
expect_jq "tools/list: server_info comes first" '
  .id == 3 and (.result.tools | length) >= 1
  and .result.tools[0].name == "server_info"
  and .result.tools[0].description == "Get information about the MCP server"
  and .result.tools[0].inputSchema.type == "object"' "$HTTP_BODY"
expect_jq "tools/list: no tool of a disabled group is listed" '
  [.result.tools[].name | select(startswith("music_") or startswith("mail_") or startswith("notes_")
    or startswith("messages_") or . == "weather_get" or startswith("location_"))] == []' "$HTTP_BODY"

SERVER_INFO=$(printf '%s\n' \
  "Server: brimlet-mcp-server" "Version: 1.0" "Port: $E2E_PORT" "Active Sessions: 2" "Status: running" \
  "Features Enabled: 2/8" "" \
  "Reminders Tools: ✅ Enabled" "Calendar Tools: ✅ Enabled" "MusicKit Tools: ⚪ Disabled" \
  "WeatherKit Tools: ⚪ Disabled" "Notes Tools: ⚪ Disabled" "Mail Tools: ⚪ Disabled" \
  "MapKit Tools: ⚪ Disabled" "Messages Tools: ⚪ Disabled")
e2e_post '{"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"server_info","arguments":{}}}' "$SESSION"
expect_eq "tools/call server_info: 200" 200 "$HTTP_STATUS"
expect_eq "tools/call server_info: exact text" "$SERVER_INFO" "$(jq -j '.result.content[0].text' <<<"$HTTP_BODY")"
expect_jq "tools/call server_info: one text item, isError false" '
  .id == 4 and (.result.content | length) == 1 and .result.content[0].type == "text"
  and .result.isError == false' "$HTTP_BODY"

e2e_post '{"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"music_play","arguments":{}}}' "$SESSION"
expect_jq "tools/call of a disabled group's tool: refused with the error flag" '
  .id == 5 and .result.isError == true and .result.content[0].text == "Tool not enabled: music_play"' "$HTTP_BODY"

e2e_post '{"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"name":"no_such_tool"}}' "$SESSION"
expect_jq "tools/call of an unknown tool: error result" '
  .id == 6 and .result.isError == true and .result.content[0].text == "Unknown tool: no_such_tool"' "$HTTP_BODY"

e2e_post '{"jsonrpc":"2.0","id":99,"result":{}}' "$SESSION"
expect_eq "a client's response (id, no method): 202 with an empty body" "202 " "$HTTP_STATUS $HTTP_BODY"

e2e_post '{"jsonrpc":"2.0","id":7,"method":"prompts/list"}' "$SESSION"
expect_eq "prompts/list: 200" 200 "$HTTP_STATUS"
expect_jq "prompts/list: an empty list" '.id == 7 and .result == {"prompts": []} and (has("error") | not)' "$HTTP_BODY"
e2e_post '{"jsonrpc":"2.0","id":"r","method":"resources/list"}' "$SESSION"
expect_jq "resources/list: an empty list" '.id == "r" and .result == {"resources": []}' "$HTTP_BODY"
e2e_post '{"jsonrpc":"2.0","id":"t","method":"resources/templates/list"}' "$SESSION"
expect_jq "resources/templates/list: an empty list" '.id == "t" and .result == {"resourceTemplates": []}' "$HTTP_BODY"

# ---- POST: messages that are not valid JSON-RPC 2.0 ----------------------------
e2e_post '{"jsonrpc":"2.0","id":70,"method":42}' "$SESSION"
expect_jq "method not a string: invalid request (-32600) with its id" '.id == 70 and .error.code == -32600' "$HTTP_BODY"
e2e_post '{"jsonrpc":"1.0","id":71,"method":"ping"}' "$SESSION"
expect_jq "jsonrpc 1.0: invalid request (-32600) with its id" '.id == 71 and .error.code == -32600' "$HTTP_BODY"
e2e_post '{"id":72,"method":"ping"}' "$SESSION"
expect_jq "jsonrpc missing: invalid request (-32600) with its id" '.id == 72 and .error.code == -32600' "$HTTP_BODY"

# ---- POST: bodies that are not one JSON-RPC object --------------------------
e2e_post '[{"jsonrpc":"2.0","id":8,"method":"ping"}]' "$SESSION"
expect_eq "batch array: 400" 400 "$HTTP_STATUS"
expect_eq "batch array: JSON error body" '{"error":{"message":"Invalid JSON-RPC request"}}' "$HTTP_BODY"
expect_eq "batch array: error Content-Type" "$ERROR_CONTENT_TYPE" "$(e2e_header Content-Type)"
e2e_post '{"jsonrpc":' "$SESSION"
expect_eq "malformed JSON: 400 Invalid JSON-RPC request" '400 {"error":{"message":"Invalid JSON-RPC request"}}' "$HTTP_STATUS $HTTP_BODY"

# ---- GET: the event stream ---------------------------------------------------
e2e_http GET "$E2E_URL" -H 'Accept: text/event-stream'
expect_eq "GET without a session: 400" 400 "$HTTP_STATUS"
expect_eq "GET without a session: JSON error body" '{"error":{"message":"Mcp-Session-Id header required for SSE"}}' "$HTTP_BODY"
expect_eq "GET without a session: error Content-Type" "$ERROR_CONTENT_TYPE" "$(e2e_header Content-Type)"

e2e_http GET "$E2E_URL" -H 'Accept: text/event-stream' -H 'Mcp-Session-Id: 11111111-2222-3333-4444-555555555555'
expect_eq "GET of an unknown session: 404" 404 "$HTTP_STATUS"
expect_eq "GET of an unknown session: JSON error body" '{"error":{"message":"Session not found"}}' "$HTTP_BODY"

# The stream stays open: curl ends it after 3 s and keeps what it received. While it is
# open, a second GET of the same session is refused.
curl -sS --max-time 3 -D "$E2E_DIR/stream.headers" -o "$E2E_DIR/stream.body" \
  -H 'Accept: text/event-stream' -H "Mcp-Session-Id: $SESSION" "$E2E_URL" 2>/dev/null &
STREAM_PID=$!
for _ in $(seq 1 50); do
  tr -d '\r' <"$E2E_DIR/stream.headers" 2>/dev/null | grep -qx '' && break
  sleep 0.05
done
e2e_http GET "$E2E_URL" -H 'Accept: text/event-stream' -H "Mcp-Session-Id: $SESSION" --max-time 2
expect_eq "second GET while the session's stream is open: 409" 409 "$HTTP_STATUS"
wait "$STREAM_PID"
HTTP_HEADERS=$(tr -d '\r' <"$E2E_DIR/stream.headers")
expect_match "GET of a session: 200" '^HTTP/1\.1 200' "$HTTP_HEADERS"
expect_eq "GET of a session: Content-Type" "text/event-stream" "$(e2e_header Content-Type)"
expect_eq "GET of a session: Cache-Control" "no-cache" "$(e2e_header Cache-Control)"
expect_eq "GET of a session: Mcp-Session-Id" "$SESSION" "$(e2e_header Mcp-Session-Id)"
expect_eq "GET of a session: no Content-Length on the stream" "" "$(e2e_header Content-Length)"
expect_eq "GET of a session: no event while nothing is broadcast" "" "$(cat "$E2E_DIR/stream.body" 2>/dev/null)"

# ---- DELETE: ending a session ------------------------------------------------
e2e_http DELETE "$E2E_URL"
expect_eq "DELETE without a session: 400" 400 "$HTTP_STATUS"
expect_eq "DELETE without a session: JSON error body" '{"error":{"message":"Mcp-Session-Id header required"}}' "$HTTP_BODY"

e2e_http DELETE "$E2E_URL" -H "Mcp-Session-Id: $SESSION"
expect_eq "DELETE of the session: 200" 200 "$HTTP_STATUS"
expect_eq "DELETE of the session: empty body" "" "$HTTP_BODY"
expect_eq "DELETE of the session: Content-Length 0" "0" "$(e2e_header Content-Length)"

e2e_http DELETE "$E2E_URL" -H "Mcp-Session-Id: $SESSION"
expect_eq "second DELETE of the session: 404 Session not found" '404 {"error":{"message":"Session not found"}}' "$HTTP_STATUS $HTTP_BODY"

e2e_http GET "$E2E_URL" -H 'Accept: text/event-stream' -H "Mcp-Session-Id: $SESSION"
expect_eq "GET of a deleted session: 404" 404 "$HTTP_STATUS"

e2e_post '{"jsonrpc":"2.0","id":9,"method":"ping"}' "$SESSION"
expect_eq "POST naming a deleted session: served" 200 "$HTTP_STATUS"
if [[ "$(e2e_header Mcp-Session-Id)" =~ $UUID_UPPER && "$(e2e_header Mcp-Session-Id)" != "$SESSION" ]]; then
  e2e_pass "POST naming a deleted session: served in a new session"
else
  e2e_fail "POST naming a deleted session: served in a new session" "Mcp-Session-Id: $(e2e_header Mcp-Session-Id)"
fi

# ---- routes that do not exist ------------------------------------------------
e2e_http HEAD "$E2E_URL"
expect_eq "HEAD /mcp: 404" 404 "$HTTP_STATUS"
e2e_http GET "http://localhost:$E2E_PORT/other"
expect_eq "GET /other: 404 with an empty body" "404 " "$HTTP_STATUS $HTTP_BODY"
e2e_http PUT "$E2E_URL" --data-binary '{}'
expect_eq "PUT /mcp: 404" 404 "$HTTP_STATUS"
e2e_http OPTIONS "$E2E_URL"
expect_eq "OPTIONS without Origin: 404" 404 "$HTTP_STATUS"

# ---- loopback safety and cross-origin answers --------------------------------
e2e_post '{"jsonrpc":"2.0","id":10,"method":"ping"}' "" -H 'Origin: http://evil.example'
expect_eq "POST with a foreign Origin: 403" 403 "$HTTP_STATUS"
expect_eq "POST with a foreign Origin: no allowed origin echoed" "" "$(e2e_header Access-Control-Allow-Origin)"
e2e_post '{"jsonrpc":"2.0","id":11,"method":"ping"}' "" -H 'Host: evil.example'
expect_eq "POST with a foreign Host: 403" 403 "$HTTP_STATUS"
e2e_post '{"jsonrpc":"2.0","id":12,"method":"ping"}' "" -H "Host: evil.example:$E2E_PORT"
expect_eq "POST with a foreign Host and the port: 403" 403 "$HTTP_STATUS"
e2e_http OPTIONS "$E2E_URL" -H 'Origin: https://evil.example' -H 'Access-Control-Request-Method: POST'
expect_eq "preflight from a foreign Origin: 403" 403 "$HTTP_STATUS"

e2e_post '{"jsonrpc":"2.0","id":13,"method":"ping"}' "" -H 'Origin: http://localhost:3000'
expect_eq "POST with a loopback Origin: answered" 200 "$HTTP_STATUS"
expect_eq "POST with a loopback Origin: origin echoed" "http://localhost:3000" "$(e2e_header Access-Control-Allow-Origin)"
e2e_post '{"jsonrpc":"2.0","id":14,"method":"ping"}' "" -H "Host: 127.0.0.1:$E2E_PORT" -H 'Origin: http://127.0.0.1:8080'
expect_eq "POST to 127.0.0.1 with a 127.0.0.1 Origin: answered" "200 http://127.0.0.1:8080" "$HTTP_STATUS $(e2e_header Access-Control-Allow-Origin)"

e2e_http OPTIONS "$E2E_URL" -H 'Origin: http://localhost:3000' -H 'Access-Control-Request-Method: POST' \
  -H 'Access-Control-Request-Headers: content-type, mcp-session-id'
expect_eq "preflight with a loopback Origin: 204" 204 "$HTTP_STATUS"
expect_eq "preflight: allowed headers" "accept, authorization, content-type, origin" "$(e2e_header Access-Control-Allow-Headers)"
expect_eq "preflight: allowed methods" "GET, POST, HEAD, OPTIONS" "$(e2e_header Access-Control-Allow-Methods)"
expect_eq "preflight: origin echoed" "http://localhost:3000" "$(e2e_header Access-Control-Allow-Origin)"
expect_eq "preflight: empty body" "" "$HTTP_BODY"

e2e_post '{"jsonrpc":"2.0","id":15,"method":"ping"}'
if grep -qi '^access-control-' <<<"$HTTP_HEADERS"; then
  e2e_fail "answer to a request without Origin: no Access-Control- header" "$HTTP_HEADERS"
else
  e2e_pass "answer to a request without Origin: no Access-Control- header"
fi

# ---- headers of every answer above --------------------------------------------
expect_eq "every answer carries Date and Server: brimlet-mcp-server" "" "$E2E_ANSWERS_WITHOUT_DATE_OR_SERVER"

e2e_finish
