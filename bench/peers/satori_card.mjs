// The card through satori (layout to SVG) and resvg-js (SVG to PNG), as a satori service does it.
// Run alone, it draws the card once and writes the PNG: the one-shot process the comparison times.
import fs from 'node:fs';
import satori from 'satori';
import { Resvg } from '@resvg/resvg-js';
import { card, interPath, scale, size } from './card.mjs';

const fonts = [{ name: 'Inter', data: fs.readFileSync(interPath), weight: 400, style: 'normal' }];

export async function renderWithSatori(pictures) {
  const svg = await satori(card(pictures), { width: size, height: size, fonts });
  return new Resvg(svg, { fitTo: { mode: 'width', value: size * scale } }).render().asPng();
}

if (process.argv[1] && process.argv[1].endsWith('satori_card.mjs')) {
  const [weatherPicture, catPicture, out] = process.argv.slice(2);
  fs.writeFileSync(out, await renderWithSatori({ weatherPicture, catPicture }));
}
