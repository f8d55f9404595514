// The small card every renderer draws: the CatWidget's small entry as purrcast-widgets draws it
// from the demo snapshot (158 x 158 points at 3x): a diagonal gradient, a capsule with the city,
// two pixel-art pictures with drop shadows and the temperature in pixel lettering. One element
// tree in satori's form; the same tree as HTML for Chromium.
import fs from 'node:fs';

export const size = 158; // points
export const scale = 3; // pixels per point

// 3 x 5 pixel glyphs of the temperature, and the small degree ring.
const glyphs = {
  1: ['.#.', '##.', '.#.', '.#.', '###'],
  4: ['#.#', '#.#', '###', '..#', '..#'],
};
const ring = ['###', '#.#', '###'];

function blocks(rows, left, top, block, gap) {
  const cells = [];
  rows.forEach((row, y) => [...row].forEach((cell, x) => {
    if (cell !== '#') return;
    cells.push({ type: 'div', props: { style: {
      position: 'absolute', left: left + x * (block + gap), top: top + y * (block + gap),
      width: block, height: block, backgroundColor: '#ffffff' } } });
  }));
  return cells;
}

function picture(path, left, top, side, shadow) {
  const src = 'data:image/png;base64,' + fs.readFileSync(path).toString('base64');
  return { type: 'img', props: { src, width: side, height: side, style: {
    position: 'absolute', left, top, width: side, height: side, imageRendering: 'pixelated',
    filter: `drop-shadow(${shadow})` } } };
}

export function card({ weatherPicture, catPicture, digits = '14' }) {
  const temperature = [
    ...blocks(glyphs[digits[0]], 0, 0, 5, 1),
    ...blocks(glyphs[digits[1]], 20, 0, 5, 1),
    ...blocks(ring, 41, 0, 3, 1),
  ];
  return { type: 'div', props: { style: {
    display: 'flex', position: 'relative', width: size, height: size, borderRadius: 22, overflow: 'hidden',
    backgroundImage: 'linear-gradient(135deg, #7b4fbf 0%, #9a63cf 55%, #6a84e2 100%)' }, children: [
    { type: 'div', props: { style: {
      position: 'absolute', left: 56, top: 28, width: 46, height: 18, borderRadius: 9,
      backgroundColor: 'rgba(0,0,0,0.25)', border: '0.5px solid rgba(255,255,255,0.1)',
      display: 'flex', alignItems: 'center', justifyContent: 'center',
      color: '#ffffff', fontSize: 7, fontFamily: 'Inter' }, children: 'Dublin' } },
    picture(weatherPicture, 39, 63, 38, '1px 1px 1.5px rgba(0,0,0,0.35)'),
    picture(catPicture, 71, 53, 48, '0px 2px 2px rgba(0,0,0,0.35)'),
    { type: 'div', props: { style: {
      position: 'absolute', left: 51, top: 103, width: 57, height: 29, display: 'flex',
      filter: 'drop-shadow(0px 2px 2px rgba(0,0,0,0.35))' }, children: temperature } },
  ] } };
}

function cssValue(key, value) {
  const unitless = ['opacity', 'zIndex', 'fontWeight', 'lineHeight', 'flexGrow', 'flexShrink'];
  return typeof value === 'number' && !unitless.includes(key) ? `${value}px` : String(value);
}

function cssOf(style = {}) {
  return Object.entries(style)
    .map(([key, value]) => `${key.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase())}:${cssValue(key, value)}`)
    .join(';');
}

export function html(element) {
  if (typeof element === 'string') return element.replace(/&/g, '&amp;').replace(/</g, '&lt;');
  const { style, children, src, width, height } = element.props;
  if (element.type === 'img') return `<img src="${src}" width="${width}" height="${height}" style="${cssOf(style)}">`;
  const inner = [].concat(children ?? []).map(html).join('');
  return `<${element.type} style="${cssOf(style)}">${inner}</${element.type}>`;
}

export function page(element) {
  return `<!doctype html><html><head><meta charset="utf-8"><style>
html,body{margin:0;padding:0;background:transparent}
@font-face{font-family:Inter;src:url(data:font/otf;base64,${fs.readFileSync(interPath).toString('base64')})}
</style></head><body><div id="card">${html(element)}</div></body></html>`;
}

export const interPath = '/usr/share/fonts/opentype/inter/Inter-Regular.otf';
