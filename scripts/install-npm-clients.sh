#!/usr/bin/env bash
# Installs the npm packages the end-to-end tests and the benchmark run (the official MCP
# SDK and mcp-remote, at the versions pinned in tests/e2e/package-lock.json) into a
# folder of the build tree: bash scripts/install-npm-clients.sh [DIR] (default build/e2e-node).
# Does nothing when that folder already holds exactly the pinned set.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
DIR=${1:-"$ROOT/build/e2e-node"}
mkdir -p "$DIR"

if [[ -d "$DIR/node_modules/@modelcontextprotocol/sdk" && -x "$DIR/node_modules/.bin/mcp-remote" ]] &&
  cmp -s "$ROOT/tests/e2e/package-lock.json" "$DIR/package-lock.json" &&
  cmp -s "$ROOT/tests/e2e/package.json" "$DIR/package.json"; then
  echo "install-npm-clients: up to date in $DIR"
  exit 0
fi

cp "$ROOT/tests/e2e/package.json" "$ROOT/tests/e2e/package-lock.json" "$DIR/"
echo "install-npm-clients: installing into $DIR"
(cd "$DIR" && timeout 600 npm ci --no-audit --no-fund --loglevel=error </dev/null)
