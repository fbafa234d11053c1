// The page's main-thread work per animation frame over `seconds`, from Chromium's own task
// accounting (the Performance domain must be enabled on `cdp`), and the frames it drew a second.
export async function busyPerFrame(page, cdp, seconds) {
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const frames = page.evaluate((s) => new Promise((ok) => {
    let n = 0; const end = performance.now() + s * 1000;
    const tick = () => { ++n; performance.now() < end ? requestAnimationFrame(tick) : ok(n); };
    requestAnimationFrame(tick);
  }), seconds);
  const before = await metric();
  const count = await frames;
  const after = await metric();
  return { ms: ((after.TaskDuration - before.TaskDuration) * 1000) / count, fps: count / seconds };
}
