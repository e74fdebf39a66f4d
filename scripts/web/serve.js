// A static file server for the browser build on 127.0.0.1: `node serve.js FOLDER [PORT]`
// prints the page's address and serves until stopped. The checks load it as a module.
// What it does is what any server of the site should (see the README):
// - a file with a NAME.br or NAME.gz copy beside it is sent as that copy, with its
//   Content-Encoding, to a browser that takes it (Accept-Encoding), and Vary: Accept-Encoding;
// - every answer has its Content-Length and an ETag, and a request with a matching
//   If-None-Match gets 304 without a body;
// - a name with a content hash (duvetta.1a2b3c4d5e6f.wasm) is cached for a year, unasked
//   (immutable); everything else (the page, manifest, service worker) is asked about each time.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};
const hashedName = /\.[0-9a-f]{12}\.[a-z]+$/;

// The encodings a request takes, from its Accept-Encoding (q=0 refuses one).
function accepted(header) {
  const taken = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) taken.add(name);
  }
  return taken;
}

// Resolves with the listening server and its address; port 0 takes a free one. server.log
// holds one entry per request: { path, status, encoding, bytes } (bytes of the body sent);
// while server.refuse is set every connection is dropped unanswered (status 0).
function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const log = [];
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    const entry = { path: name, status: 0, encoding: '', bytes: 0 };
    log.push(entry);
    if (server.refuse) {  // the checks' way of taking the server off the network
      request.socket.destroy();
      return;
    }
    if (log.length > 10000) log.shift();  // a long-running server keeps only the latest
    const answer = (status, headers = {}, body = null) => {
      entry.status = status;
      entry.bytes = body && request.method !== 'HEAD' ? body.length : 0;
      response.writeHead(status, headers);
      response.end(request.method === 'HEAD' ? undefined : body || undefined);
    };
    if (!file.startsWith(root + path.sep) || /\.(gz|br)$/.test(file)) {
      answer(403);
      return;
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      answer(405, { Allow: 'GET, HEAD' });
      return;
    }
    const takes = accepted(request.headers['accept-encoding']);
    let sent = file, encoding = '', stat;
    const compressed = ['br', 'gzip'].filter((e) => fs.existsSync(file + (e === 'br' ? '.br' : '.gz')));
    for (const e of compressed) {
      if (!takes.has(e)) continue;
      sent = file + (e === 'br' ? '.br' : '.gz');
      encoding = e;
      break;
    }
    try {
      stat = fs.statSync(sent);
      if (!stat.isFile()) throw new Error('not a file');
    } catch (e) {
      answer(404, { 'Content-Type': 'text/plain' }, Buffer.from('not found'));
      return;
    }
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
    const headers = {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': hashedName.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: etag,
      'Last-Modified': stat.mtime.toUTCString(),
    };
    if (compressed.length) headers.Vary = 'Accept-Encoding';
    entry.encoding = encoding;
    const match = String(request.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
    if (match.includes(etag) || match.includes('*')) {
      answer(304, headers);
      return;
    }
    fs.readFile(sent, (error, body) => {
      if (error) {
        answer(404, { 'Content-Type': 'text/plain' }, Buffer.from('not found'));
        return;
      }
      if (encoding) headers['Content-Encoding'] = encoding;
      headers['Content-Length'] = body.length;
      answer(200, headers, body);
    });
  });
  server.log = log;
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.js FOLDER [PORT]');
    process.exit(2);
  }
  serve(folder, Number(port || 8080)).then(({ url }) => console.log(`duvetta: the game is at ${url} (Ctrl+C stops)`),
    (error) => {
      console.error(`duvetta: cannot serve on 127.0.0.1: ${error.message}`);
      process.exit(1);
    });
}
