// A small SVG line chart: axes with ticks, one or more series drawn as
// polylines (a series may have gaps: it is a list of runs of points), and a
// marked current point. The chart is drawn at the size of the SVG's box,
// one unit to the CSS pixel, so that its text keeps its size at any width.

const SVG = 'http://www.w3.org/2000/svg';
// The size drawn when the box has none yet (a hidden tab).
const DEFAULT_SIZE = { width: 640, height: 360 };
// The space between ticks, CSS pixels, at least.
const TICK_SPACING = { x: 48, y: 36 };
const MARGIN = { left: 64, right: 16, top: 16, bottom: 48 };

function element(name, attributes = {}, text) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

// Tick values at a 1, 2 or 5 step covering [low, high] with about `count`
// ticks.
function ticks(low, high, count) {
  const rough = (high - low) / count;
  const power = 10 ** Math.floor(Math.log10(rough));
  const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= rough);
  const values = [];
  for (let v = Math.ceil(low / step) * step; v <= high + step * 1e-9; v += step) {
    values.push(Math.round(v / step) * step);
  }
  return values;
}

// The upper end of a value axis: a little above the largest value.
function niceTop(values) {
  const largest = Math.max(0, ...values.filter(Number.isFinite));
  return niceAbove(largest);
}

// The next whole number of tick steps (a 1, 2 or 5 step, about five of
// them) above the largest value and a margin, so that the highest point
// keeps clear of the top.
function niceAbove(largest) {
  if (largest === 0) return 1;
  const target = largest * 1.05;
  const rough = target / 5;
  const power = 10 ** Math.floor(Math.log10(rough));
  const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= rough);
  return Math.ceil(target / step) * step;
}

function tickLabel(value) {
  return Number(value.toPrecision(6)).toString();
}

// Draws the chart into `svg`, replacing what it held.
//   chart = { title, xLabel, yLabel, xRange: [lo, hi],
//             series: [{ name, label, runs: [[[x, y], ...], ...] }],
//             current: [{ x, y, label }, ...],  (the marked points)
//             yCap,  (optional: values above it are left above the top of
//                     the chart, unless no value lies below it)
//             levels: [{ y, label }, ...],  (optional: values marked by a
//                                            dashed line across the chart)
//             bands: [{ from, to, label }, ...] }  (optional: stretches of
//                                                   x shaded over the chart)
// Returns { clipped }: whether some values lie above the chart's top.
export function drawLineChart(svg, chart) {
  const box = svg.getBoundingClientRect();
  const width = Math.round(box.width) || DEFAULT_SIZE.width;
  const height = Math.round(box.height) || DEFAULT_SIZE.height;
  svg.replaceChildren();
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  svg.setAttribute('role', 'img');
  svg.setAttribute('aria-label', chart.title);

  const [x0, x1] = chart.xRange;
  const seriesY = chart.series.flatMap((s) => s.runs.flat().map((p) => p[1])).filter(Number.isFinite);
  const marks = chart.current || [];
  const levels = chart.levels || [];
  const markY = [...marks, ...levels].map((mark) => mark.y).filter(Number.isFinite);
  // The axis is scaled to the values it shows: with a cap, to those at or
  // below it (and the marked points), so that a limit far out of reach
  // does not squeeze the rest against the bottom.
  const cap = chart.yCap ?? Infinity;
  const shown = seriesY.filter((y) => y <= cap);
  const y1 = niceTop([...(shown.length > 0 ? shown : seriesY), ...markY]);
  const clipped = seriesY.some((y) => y > y1);
  const plotW = width - MARGIN.left - MARGIN.right;
  const plotH = height - MARGIN.top - MARGIN.bottom;
  const sx = (x) => MARGIN.left + ((x - x0) / (x1 - x0)) * plotW;
  const sy = (y) => MARGIN.top + plotH - (y / y1) * plotH;

  const axes = element('g', { class: 'axes' });
  for (const t of ticks(x0, x1, Math.max(2, Math.min(8, Math.floor(plotW / TICK_SPACING.x))))) {
    axes.append(element('line', { x1: sx(t), x2: sx(t), y1: MARGIN.top, y2: MARGIN.top + plotH, class: 'grid' }));
    axes.append(element('text', { x: sx(t), y: MARGIN.top + plotH + 18, 'text-anchor': 'middle' }, tickLabel(t)));
  }
  for (const t of ticks(0, y1, Math.max(2, Math.min(6, Math.floor(plotH / TICK_SPACING.y))))) {
    axes.append(element('line', { x1: MARGIN.left, x2: MARGIN.left + plotW, y1: sy(t), y2: sy(t), class: 'grid' }));
    axes.append(element('text', { x: MARGIN.left - 6, y: sy(t) + 4, 'text-anchor': 'end' }, tickLabel(t)));
  }
  axes.append(element('rect', { x: MARGIN.left, y: MARGIN.top, width: plotW, height: plotH, class: 'frame' }));
  axes.append(element('text', { x: MARGIN.left + plotW / 2, y: height - 8, 'text-anchor': 'middle', class: 'axis-label' }, chart.xLabel));
  axes.append(element('text', {
    x: 14, y: MARGIN.top + plotH / 2, 'text-anchor': 'middle', class: 'axis-label',
    transform: `rotate(-90 14 ${MARGIN.top + plotH / 2})`,
  }, chart.yLabel));
  svg.append(axes);

  // The lines stop at the frame.
  const clipId = `${svg.id || 'chart'}-plot-area`;
  const clip = element('clipPath', { id: clipId });
  clip.append(element('rect', { x: MARGIN.left, y: MARGIN.top, width: plotW, height: plotH }));
  const defs = element('defs');
  defs.append(clip);
  svg.append(defs);

  // The bands under the lines, clipped to the x range.
  for (const { from, to, label } of chart.bands || []) {
    const left = sx(Math.max(x0, Math.min(from, to)));
    const right = sx(Math.min(x1, Math.max(from, to)));
    if (!(right >= left)) continue;
    const band = element('rect', {
      x: left, y: MARGIN.top, width: Math.max(right - left, 1), height: plotH, class: 'band', 'data-band': '',
      'data-from': from, 'data-to': to,
    });
    band.append(element('title', {}, label));
    svg.append(band);
  }
  levels.forEach(({ y, label }, index) => {
    if (!Number.isFinite(y)) return;
    const line = element('line', {
      x1: MARGIN.left, x2: MARGIN.left + plotW, y1: sy(y), y2: sy(y), class: `level level-${index}`, 'data-level': y,
    });
    line.append(element('title', {}, label));
    svg.append(line);
  });

  chart.series.forEach((series, index) => {
    const group = element('g', { class: `series series-${index}`, 'data-series': series.name, 'clip-path': `url(#${clipId})` });
    for (const run of series.runs) {
      if (run.length === 0) continue;
      const points = run.map(([x, y]) => `${sx(x).toFixed(2)},${sy(y).toFixed(2)}`).join(' ');
      group.append(element(run.length === 1 ? 'circle' : 'polyline',
        run.length === 1
          ? { cx: sx(run[0][0]), cy: sy(run[0][1]), r: 2.5, 'data-points': 1 }
          : { points, 'data-points': run.length }));
    }
    svg.append(group);
  });

  // A marked figure that is not a finite number (an extreme accepted entry
  // can give NAN or INF) has no place on the axes: the chart says so in
  // words instead of drawing it.
  const undefinedMarks = marks.filter(({ x, y }) => !Number.isFinite(x) || !Number.isFinite(y));
  undefinedMarks.forEach(({ label }, index) => {
    svg.append(element('text', {
      x: MARGIN.left + 8, y: MARGIN.top + 18 + index * 18, class: 'undefined-figure', 'data-undefined': '',
    }, `${label}: undefined for these inputs`));
  });
  if (undefinedMarks.length) {
    svg.setAttribute('aria-label', [chart.title, ...undefinedMarks.map(({ label }) => `${label}: undefined`)].join('. '));
  }

  for (const { x, y, label } of marks) {
    if (!Number.isFinite(x) || !Number.isFinite(y)) continue;
    const mark = element('g', { class: 'current', 'data-current': '' });
    mark.append(element('circle', { cx: sx(x), cy: sy(y), r: 6 }));
    mark.append(element('title', {}, label));
    svg.append(mark);
  }
  return { clipped };
}

// Splits points [x, y|null] into runs of defined points.
export function runsOf(points) {
  const runs = [[]];
  for (const [x, y] of points) {
    if (y === null || !Number.isFinite(y)) {
      if (runs[runs.length - 1].length) runs.push([]);
    } else {
      runs[runs.length - 1].push([x, y]);
    }
  }
  return runs.filter((run) => run.length);
}
