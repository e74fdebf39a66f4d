// Makes the browser build's site folder from what the compiler wrote:
//   node make_site.js SITE WEB_SOURCES duvetta.js duvetta.wasm duvetta.data
// The game's files and icons get their content's hash in their names (duvetta.1a2b3c4d.wasm),
// so they can be cached for good; the page (index.html), its manifest and its service worker
// (sw.js) keep their names and name the hashed files. Every file that compresses is written
// beside itself pre-compressed, as NAME.gz (gzip) and NAME.br (Brotli), for the server to send
// as they are (scripts/web/serve.js; README). What was there before and is no longer named goes.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [site, sources, js, wasm, data] = process.argv.slice(2);
if (!data) {
  console.error('usage: node make_site.js SITE WEB_SOURCES duvetta.js duvetta.wasm duvetta.data');
  process.exit(2);
}
fs.mkdirSync(site, { recursive: true });
const written = new Set();

function write(name, bytes) {
  const file = path.join(site, name);
  if (!fs.existsSync(file) || !fs.readFileSync(file).equals(bytes)) fs.writeFileSync(file, bytes);
  written.add(name);
}
// name.hash.ext for the file's bytes.
function hashed(file) {
  const bytes = fs.readFileSync(file);
  const hash = crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12);
  const ext = path.extname(file);
  const name = `${path.basename(file, ext)}.${hash}${ext}`;
  write(name, bytes);
  return { name, bytes };
}

const game = { js: hashed(js), wasm: hashed(wasm), data: hashed(data) };
const icons = [192, 512].map((size) => ({ size, ...hashed(path.join(sources, `icon-${size}.png`)) }));

const fill = (text, values) => text.replace(/@DUVETTA_([A-Z0-9_]+)@/g, (all, key) => {
  if (!(key in values)) throw new Error(`nothing to fill in for ${all}`);
  return values[key];
});
const page = fill(fs.readFileSync(path.join(sources, 'index.html'), 'utf8'), {
  JS: game.js.name, WASM: game.wasm.name, DATA: game.data.name, ICON_192: icons[0].name,
  SIZES: JSON.stringify({ js: game.js.bytes.length, wasm: game.wasm.bytes.length, data: game.data.bytes.length }),
});
write('index.html', Buffer.from(page));

const manifest = {
  name: 'Duvetta', short_name: 'Duvetta', description: 'Push the sleepers off the bed.',
  start_url: './', scope: './', display: 'standalone', orientation: 'portrait',
  background_color: '#1d1a24', theme_color: '#1d1a24',
  icons: icons.flatMap(({ size, name }) => ['any', 'maskable'].map((purpose) =>
    ({ src: name, sizes: `${size}x${size}`, type: 'image/png', purpose }))),
};
write('manifest.webmanifest', Buffer.from(JSON.stringify(manifest, null, 2) + '\n'));

// The service worker keeps what a visit needs: the page, its manifest and the game.
const kept = ['manifest.webmanifest', game.js.name, game.wasm.name, game.data.name];
const version = crypto.createHash('sha256').update(page).update(kept.join('\n')).digest('hex').slice(0, 12);
write('sw.js', Buffer.from(fill(fs.readFileSync(path.join(sources, 'sw.js'), 'utf8'),
                                { VERSION: version, FILES: JSON.stringify(kept) })));

// Pre-compressed copies of what compresses (PNGs are compressed already).
for (const name of [...written]) {
  if (name.endsWith('.png')) continue;
  const bytes = fs.readFileSync(path.join(site, name));
  const gz = zlib.gzipSync(bytes, { level: 9 });
  const br = zlib.brotliCompressSync(bytes, { params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    [zlib.constants.BROTLI_PARAM_LGWIN]: 24 } });
  if (gz.length < bytes.length) write(name + '.gz', gz);
  if (br.length < bytes.length) write(name + '.br', br);
}

for (const name of fs.readdirSync(site))
  if (!written.has(name)) fs.rmSync(path.join(site, name), { recursive: true, force: true });
