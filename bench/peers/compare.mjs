// Draws the same small card through purrcast-widgets, satori + resvg-js and a warm headless
// Chromium page, in one run, and prints medians and ratios. Started by bench/peer-comparison.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { card, page, scale, size } from './card.mjs';
import { renderWithSatori } from './satori_card.mjs';

const [host, bench, groups, now, work] = process.argv.slice(2);
const pictures = { weatherPicture: path.join(work, 'rain-sun.png'), catPicture: path.join(work, 'fang.png') };
const runs = Number(process.env.PEER_RUNS ?? 30);
const processRuns = Number(process.env.PEER_PROCESS_RUNS ?? 15);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const milliseconds = (start) => Number(process.hrtime.bigint() - start) / 1e6;

async function timed(count, warmUp, body) {
  for (let i = 0; i < warmUp; ++i) await body(i);
  const times = [];
  for (let i = 0; i < count; ++i) {
    const start = process.hrtime.bigint();
    await body(i);
    times.push(milliseconds(start));
  }
  return median(times);
}

function timedProcess(count, command, args) {
  return timed(count, 2, () => {
    const result = spawnSync(command, args, { stdio: ['ignore', 'ignore', 'inherit'] });
    if (result.status !== 0) throw new Error(`${command} failed (${result.status})`);
  });
}

// Ours, in process: the bench's small widget laid out, drawn and encoded (median of repetitions).
const benchJson = JSON.parse(execFileSync(bench, [
  '--benchmark_filter=^layoutDrawAndEncodeWeatherWidget$', '--benchmark_repetitions=10',
  '--benchmark_report_aggregates_only=true', '--benchmark_format=json'], { encoding: 'utf8' }));
const oursInProcess = benchJson.benchmarks.find((b) => b.aggregate_name === 'median').real_time / 1000;

// Ours, one process per card.
const renderArguments = ['--groups', groups, '--now', now, '--seed', '1', 'render', 'CatWidget',
  '--family', 'systemSmall', '--out', path.join(work, 'purrcast.png')];
const oursProcess = await timedProcess(processRuns, host, renderArguments);

// satori + resvg-js, warm in this process, then one process per card.
fs.writeFileSync(path.join(work, 'satori.png'), await renderWithSatori(pictures));
const satoriWarm = await timed(runs, 5, () => renderWithSatori(pictures));
const satoriProcess = await timedProcess(Math.min(processRuns, 10), process.execPath, [
  path.join(path.dirname(new URL(import.meta.url).pathname), 'satori_card.mjs'),
  pictures.weatherPicture, pictures.catPicture, path.join(work, 'satori-oneshot.png')]);

// Headless Chromium: a warm page whose card is replaced and screenshotted each time.
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'purrcast-peers-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run'],
  viewport: { width: size, height: size },
  deviceScaleFactor: scale,
});
let chromiumWarm;
try {
  const tab = context.pages()[0] ?? await context.newPage();
  await tab.setContent(page(card(pictures)));
  const variants = [page(card({ ...pictures, digits: '14' })), page(card({ ...pictures, digits: '41' }))]
    .map((document) => document.match(/<div id="card">([\s\S]*)<\/div><\/body>/)[1]);
  const shot = { type: 'png', omitBackground: true, clip: { x: 0, y: 0, width: size, height: size } };
  fs.writeFileSync(path.join(work, 'chromium.png'), await tab.screenshot(shot));
  chromiumWarm = await timed(runs, 5, async (i) => {
    await tab.evaluate((inner) => { document.getElementById('card').innerHTML = inner; }, variants[i % 2]);
    await tab.screenshot(shot);
  });
} finally {
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

const rows = [
  ['purrcast, in process (bench small widget)', oursInProcess, 'in'],
  ['purrcast render process (CatWidget)', oursProcess, 'process'],
  ['satori + resvg-js, warm', satoriWarm, 'in'],
  ['satori + resvg-js, one process per card', satoriProcess, 'process'],
  ['headless Chromium, warm page', chromiumWarm, 'in'],
];
console.log(`medians on ${os.cpus().length} cores (${runs} warm runs, ${processRuns} processes); pictures in ${work}`);
for (const [name, value, kind] of rows) {
  const base = kind === 'in' ? oursInProcess : oursProcess;
  const ratio = value / base;
  console.log(`${name.padEnd(44)} ${value.toFixed(2).padStart(9)} ms  ${ratio < 1.05 ? '' : `${ratio.toFixed(1)}x ours`}`);
}
