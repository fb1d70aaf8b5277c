// The peer the benchmark compares Brimlet with: the official MCP TypeScript SDK's
// streamable HTTP server (McpServer + StreamableHTTPServerTransport) with JSON responses
// and stateful sessions, serving 57 tools with small schemas, "server_info" among them.
// Usage: node peer-server.mjs <port> <node_modules-dir>
// Listens on 127.0.0.1 only; prints "listening <port>" when ready.
import { createRequire } from 'node:module';
import { randomUUID } from 'node:crypto';
import http from 'node:http';
import path from 'node:path';

const [portText, nodeModules] = process.argv.slice(2);
const port = Number(portText);
if (!port || !nodeModules) {
  console.error('usage: node peer-server.mjs <port> <node_modules-dir>');
  process.exit(2);
}
const require = createRequire(path.join(nodeModules, 'noop.js'));
const { McpServer } = require('@modelcontextprotocol/sdk/server/mcp.js');
const { StreamableHTTPServerTransport } = require('@modelcontextprotocol/sdk/server/streamableHttp.js');
const { isInitializeRequest } = require('@modelcontextprotocol/sdk/types.js');
const { z } = require('zod');

// The same catalogue size as Brimlet with every feature enabled: server_info + 56 tools.
const TOOL_NAMES = [
  'calendar_list', 'calendar_create_event', 'calendar_list_events', 'calendar_update_event',
  'calendar_delete_event', 'reminder_list_lists', 'reminder_create', 'reminder_list', 'reminder_update',
  'reminder_delete', 'eventkit_check_permissions', 'music_play', 'music_pause', 'music_next_track',
  'music_previous_track', 'music_play_song', 'music_get_currently_playing', 'music_get_volume',
  'music_set_volume', 'music_get_current_shuffle', 'music_toggle_shuffle', 'music_get_current_repeat',
  'music_toggle_repeat', 'music_get_library_albums', 'music_get_library_tracks', 'music_get_playlists',
  'music_start_playlist', 'music_play_album', 'music_get_current_queue', 'weather_get', 'notes_create',
  'notes_update', 'notes_search', 'notes_get_content', 'notes_check_permissions', 'mail_send', 'mail_search',
  'mail_get_content', 'mail_get_accounts', 'mail_mark', 'mail_check_permissions', 'mail_refresh_all',
  'mail_mark_all_read', 'location_search', 'geocode_address', 'reverse_geocode', 'calculate_route',
  'calculate_distance', 'get_current_location', 'find_nearby', 'location_details', 'location_autocomplete',
  'location_check_permissions', 'messages_search_chats', 'messages_search_latest', 'messages_send',
];

function makeServer() {
  const server = new McpServer({ name: 'peer-mcp-server', version: '1.0.0' });
  server.registerTool('server_info', { description: 'Get information about the MCP server', inputSchema: {} },
    async () => ({
      content: [{ type: 'text', text: `Server: peer-mcp-server\nVersion: 1.0\nPort: ${port}\nStatus: running` }],
      isError: false,
    }));
  for (const name of TOOL_NAMES) {
    server.registerTool(name, {
      description: `The ${name.replaceAll('_', ' ')} tool`,
      inputSchema: { query: z.string().optional().describe('What to look for'), limit: z.number().int().optional() },
    }, async () => ({ content: [{ type: 'text', text: `${name} done` }], isError: false }));
  }
  return server;
}

const transports = new Map();

async function readBody(req) {
  const chunks = [];
  for await (const chunk of req) chunks.push(chunk);
  return Buffer.concat(chunks).toString('utf8');
}

const httpServer = http.createServer(async (req, res) => {
  try {
    if (new URL(req.url, 'http://localhost').pathname !== '/mcp') {
      res.writeHead(404).end();
      return;
    }
    const sessionId = req.headers['mcp-session-id'];
    if (req.method === 'POST') {
      const text = await readBody(req);
      let body;
      try {
        body = JSON.parse(text);
      } catch {
        res.writeHead(400, { 'Content-Type': 'application/json' }).end('{"error":{"message":"Invalid JSON"}}');
        return;
      }
      let transport = sessionId ? transports.get(sessionId) : undefined;
      if (!transport && !sessionId && isInitializeRequest(body)) {
        transport = new StreamableHTTPServerTransport({
          sessionIdGenerator: () => randomUUID(),
          enableJsonResponse: true,
          onsessioninitialized: (id) => transports.set(id, transport),
        });
        transport.onclose = () => {
          if (transport.sessionId) transports.delete(transport.sessionId);
        };
        await makeServer().connect(transport);
      }
      if (!transport) {
        res.writeHead(400, { 'Content-Type': 'application/json' }).end('{"error":{"message":"No valid session"}}');
        return;
      }
      await transport.handleRequest(req, res, body);
      return;
    }
    const transport = sessionId ? transports.get(sessionId) : undefined;
    if (!transport) {
      res.writeHead(400, { 'Content-Type': 'application/json' }).end('{"error":{"message":"No valid session"}}');
      return;
    }
    await transport.handleRequest(req, res);
  } catch (error) {
    console.error(error);
    if (!res.headersSent) res.writeHead(500).end();
  }
});

httpServer.keepAliveTimeout = 60_000;
httpServer.listen(port, '127.0.0.1', () => console.log(`listening ${port}`));
const stop = () => httpServer.close(() => process.exit(0));
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
