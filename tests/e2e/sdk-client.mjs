// The official MCP TypeScript SDK client against the running endpoint:
// connect (initialize), list tools, call "server_info", end the session, close.
// Usage: node sdk-client.mjs <endpoint-url> <node_modules-dir>
// Prints one "ok:"/"FAIL:" line per check; exits non-zero on any failure.
import { createRequire } from 'node:module';
import path from 'node:path';

const [url, nodeModules] = process.argv.slice(2);
if (!url || !nodeModules) {
  console.error('usage: node sdk-client.mjs <endpoint-url> <node_modules-dir>');
  process.exit(2);
}
const require = createRequire(path.join(path.resolve(nodeModules), 'noop.js'));
const { Client } = require('@modelcontextprotocol/sdk/client/index.js');
const { StreamableHTTPClientTransport } = require('@modelcontextprotocol/sdk/client/streamableHttp.js');

// No wait here is left unbounded.
const watchdog = setTimeout(() => {
  console.error('FAIL: the SDK client did not finish within 60 s');
  process.exit(1);
}, 60_000);

let failed = 0;
const check = (description, condition, detail) => {
  if (condition) {
    console.log(`ok: ${description}`);
  } else {
    failed += 1;
    console.error(`FAIL: ${description}${detail === undefined ? '' : `\n  ${detail}`}`);
  }
};

const client = new Client({ name: 'brimlet-e2e-sdk', version: '1.0.0' });
const transport = new StreamableHTTPClientTransport(new URL(url));
const options = { timeout: 15_000 };

try {
  await client.connect(transport, options);
  check('connect: initialize agreed on protocol version 2024-11-05', transport.protocolVersion === '2024-11-05',
    transport.protocolVersion);
  check('connect: the server names itself brimlet-mcp-server 1.0.0',
    client.getServerVersion()?.name === 'brimlet-mcp-server' && client.getServerVersion()?.version === '1.0.0',
    JSON.stringify(client.getServerVersion()));
  check('connect: the server advertises tools', client.getServerCapabilities()?.tools !== undefined,
    JSON.stringify(client.getServerCapabilities()));
  check('connect: a session id was given', /^[0-9A-F-]{36}$/.test(transport.sessionId ?? ''), transport.sessionId);

  const pong = await client.ping(options);
  check('ping answered with an empty result', JSON.stringify(pong) === '{}', JSON.stringify(pong));

  const { tools } = await client.listTools(undefined, options);
  const names = tools.map((tool) => tool.name);
  check('tools/list contains server_info', names.includes('server_info'), JSON.stringify(names));
  check('tools/list lists server_info first', names[0] === 'server_info', JSON.stringify(names));

  const result = await client.callTool({ name: 'server_info', arguments: {} }, undefined, options);
  const text = result.content?.[0]?.text ?? '';
  check('server_info: not an error', result.isError === false, JSON.stringify(result));
  check('server_info: text starts with "Server: brimlet-mcp-server"', text.startsWith('Server: brimlet-mcp-server\n'), text);
  check('server_info: reports the service running', text.split('\n').includes('Status: running'), text);

  await transport.terminateSession();
  check('session terminated (DELETE)', transport.sessionId === undefined, transport.sessionId);
} catch (error) {
  check('the SDK client ran without error', false, error?.stack ?? String(error));
} finally {
  await client.close().catch(() => {});
}

clearTimeout(watchdog);
console.log(`sdk-client: ${failed === 0 ? 'all checks passed' : `${failed} checks failed`}`);
process.exit(failed === 0 ? 0 : 1);
