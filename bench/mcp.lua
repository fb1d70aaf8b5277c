-- wrk script: POSTs one JSON-RPC request per call to an MCP endpoint, in a session opened
-- beforehand, with a unique id per request (thread number * 10^9 + counter).
-- Environment: MCP_SESSION_ID (required), MCP_METHOD ("tools/call", the default, or
-- "tools/list"), MCP_TOOL (the tool "tools/call" calls, default "server_info"),
-- MCP_PROTOCOL_VERSION (sent as MCP-Protocol-Version when set).
-- done() prints one line: RESULT requests=.. rps=.. p50_us=.. p99_us=.. non2xx=.. errors=..

local threads = {}

function setup(thread)
  table.insert(threads, thread)
  thread:set("thread_number", #threads)
end

local counter = 0
local method = os.getenv("MCP_METHOD") or "tools/call"
local tool = os.getenv("MCP_TOOL") or "server_info"

function init(args)
  local session = os.getenv("MCP_SESSION_ID")
  if session == nil or session == "" then
    error("MCP_SESSION_ID is not set")
  end
  wrk.method = "POST"
  wrk.headers["Content-Type"] = "application/json"
  wrk.headers["Accept"] = "application/json, text/event-stream"
  wrk.headers["Mcp-Session-Id"] = session
  local protocol = os.getenv("MCP_PROTOCOL_VERSION")
  if protocol ~= nil and protocol ~= "" then
    wrk.headers["MCP-Protocol-Version"] = protocol
  end
end

function request()
  counter = counter + 1
  local id = thread_number * 1000000000 + counter
  local body
  if method == "tools/list" then
    body = string.format('{"jsonrpc":"2.0","id":%d,"method":"tools/list","params":{}}', id)
  else
    body = string.format(
      '{"jsonrpc":"2.0","id":%d,"method":"tools/call","params":{"name":"%s","arguments":{}}}', id, tool)
  end
  return wrk.format(nil, nil, nil, body)
end

function done(summary, latency, requests)
  local e = summary.errors
  io.write(string.format(
    "RESULT requests=%d rps=%.1f p50_us=%d p99_us=%d non2xx=%d errors=%d\n",
    summary.requests, summary.requests / (summary.duration / 1e6),
    latency:percentile(50), latency:percentile(99), e.status,
    e.connect + e.read + e.write + e.timeout))
end
