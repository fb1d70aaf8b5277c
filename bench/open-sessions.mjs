// Opens N sessions on an MCP endpoint: N "initialize" POSTs without a session header,
// CONCURRENCY at a time over keep-alive connections. Prints "sessions=<distinct ids> failures=<n>".
// Usage: node open-sessions.mjs <endpoint-url> [N=10000] [CONCURRENCY=8]
import http from 'node:http';

const [url, countText = '10000', concurrencyText = '8'] = process.argv.slice(2);
const count = Number(countText);
const concurrency = Number(concurrencyText);
const agent = new http.Agent({ keepAlive: true, maxSockets: concurrency });
const body = JSON.stringify({
  jsonrpc: '2.0', id: 1, method: 'initialize',
  params: { protocolVersion: '2024-11-05', capabilities: {}, clientInfo: { name: 'bench', version: '1' } },
});

const watchdog = setTimeout(() => { console.error('open-sessions: gave up after 300 s'); process.exit(1); }, 300_000);
const ids = new Set();
let failures = 0;
let next = 0;

function post() {
  return new Promise((resolve) => {
    const req = http.request(url, {
      method: 'POST', agent, timeout: 10_000,
      headers: { 'Content-Type': 'application/json', Accept: 'application/json, text/event-stream' },
    }, (res) => {
      res.resume();
      res.on('end', () => {
        const id = res.headers['mcp-session-id'];
        if (res.statusCode === 200 && id) ids.add(id); else failures += 1;
        resolve();
      });
    });
    req.on('timeout', () => req.destroy(new Error('timeout')));
    req.on('error', () => { failures += 1; resolve(); });
    req.end(body);
  });
}

async function worker() {
  while (next < count) {
    next += 1;
    await post();
  }
}

await Promise.all(Array.from({ length: concurrency }, worker));
clearTimeout(watchdog);
agent.destroy();
console.log(`sessions=${ids.size} failures=${failures}`);
