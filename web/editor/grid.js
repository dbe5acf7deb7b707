// The editor's grid: a design's cells, how they are drawn in a level's mood colours, and the
// view's pan and zoom. The grid is shown as the player sees the course: the start at the bottom,
// the bonus run at the top, column 0 on the right (rows run along +x, columns along +z).
'use strict';

const Legend = '.So~123x';
const KindNames = ['empty', 'start', 'material', 'gap', 'wall 1', 'wall 2', 'wall 3', 'bonus wall'];

function newDesign(rows, columns, title) {
  return { title: title || 'Untitled', author: '', rows: rows, columns: columns, cells: new Uint8Array(rows * columns) };
}
function designFromCells(d) {
  const cells = new Uint8Array(d.rows * d.columns);
  for (let i = 0; i < cells.length; ++i) cells[i] = Math.max(0, Legend.indexOf(d.cells[i]));
  return { title: d.title, author: d.author || '', rows: d.rows, columns: d.columns, cells: cells };
}
function cellsText(design) {
  let s = '';
  for (let i = 0; i < design.cells.length; ++i) s += Legend[design.cells[i]];
  return s;
}
function copyDesign(d) {
  return { title: d.title, author: d.author, rows: d.rows, columns: d.columns, cells: new Uint8Array(d.cells) };
}
// The design at a new size, its cells kept from row 0 and column 0.
function resized(d, rows, columns) {
  const out = newDesign(rows, columns, d.title);
  out.author = d.author;
  for (let r = 0; r < Math.min(rows, d.rows); ++r)
    for (let c = 0; c < Math.min(columns, d.columns); ++c) out.cells[r * columns + c] = d.cells[r * d.columns + c];
  return out;
}

function rgb(c) {
  return 'rgb(' + c.slice(0, 3).map((v) => Math.round(Math.max(0, Math.min(1, v)) * 255)).join(',') + ')';
}
function shade(c, by) {
  return c.slice(0, 3).map((v) => v + (by > 0 ? (1 - v) * by : v * by));
}
function hsv(h, s, v) {
  const i = Math.floor(h * 6), f = h * 6 - i, p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  return [[v, t, p], [q, v, p], [p, v, t], [p, q, v], [t, p, v], [v, p, q]][((i % 6) + 6) % 6];
}

// A level template's mood, as construction paints the cells with it.
function moodColours(template) {
  let found = null;
  (function look(o) {
    if (found || !o || typeof o !== 'object') return;
    if (Array.isArray(o.moodMain)) {
      found = o;
      return;
    }
    Object.values(o).forEach(look);
  })(template);
  const m = found || { moodMain: [0.35, 0.65, 0.95, 1], platformLine: [1, 0.72, 0.2, 1], platformBottom: [0.96, 0.92, 0.82, 1], platformMiddle: [0.2, 0.3, 0.6, 1] };
  return { sky: m.moodMain, path: m.platformLine, ground: m.platformBottom, walls: m.platformMiddle };
}

// The fill of each cell kind in a mood; bonus walls take the game's rainbow by their number.
function cellStyles(mood) {
  return [
    rgb(mood.sky), rgb(mood.path), rgb(mood.path), rgb(mood.ground),
    rgb(mood.walls), rgb(shade(mood.walls, 0.12)), rgb(shade(mood.walls, 0.24)), '#fff',
  ];
}
function bonusStyle(n) {
  return n === 1 ? '#fff' : rgb(hsv(0.2 + 0.8 * n / 30, 0.95, 0.8));
}

class GridView {
  constructor(canvas) {
    this.canvas = canvas;
    this.scale = 16;  // CSS pixels per cell
    this.x = 0;       // where the grid's top left corner is, in CSS pixels
    this.y = 0;
    this.queued = false;
    this.draw = () => {};
  }
  // Screen (CSS pixels in the canvas) of a cell's top left corner, and the cell under a point.
  cellX(design, c) {
    return this.x + (design.columns - 1 - c) * this.scale;
  }
  cellY(design, r) {
    return this.y + (design.rows - 1 - r) * this.scale;
  }
  cellAt(design, px, py) {
    const c = design.columns - 1 - Math.floor((px - this.x) / this.scale);
    const r = design.rows - 1 - Math.floor((py - this.y) / this.scale);
    return r >= 0 && r < design.rows && c >= 0 && c < design.columns ? { row: r, column: c } : null;
  }
  fit(design) {
    const w = this.canvas.clientWidth, h = this.canvas.clientHeight;
    this.scale = Math.max(2, Math.min(40, Math.floor(Math.min(w / design.columns, h / design.rows))));
    this.x = Math.floor((w - design.columns * this.scale) / 2);
    this.y = Math.floor((h - design.rows * this.scale) / 2);
  }
  // Zooms by `factor` keeping the point (px, py) where it is.
  zoom(factor, px, py) {
    const s = Math.max(2, Math.min(80, this.scale * factor));
    this.x = px - (px - this.x) * (s / this.scale);
    this.y = py - (py - this.y) * (s / this.scale);
    this.scale = s;
  }
  // Redraws at the next animation frame, once however often it is asked.
  request() {
    if (this.queued) return;
    this.queued = true;
    requestAnimationFrame(() => {
      this.queued = false;
      this.draw();
    });
  }
  render(design, mood, verdict, selection) {
    const canvas = this.canvas, ratio = window.devicePixelRatio || 1;
    const w = canvas.clientWidth, h = canvas.clientHeight;
    if (canvas.width !== Math.round(w * ratio) || canvas.height !== Math.round(h * ratio)) {
      canvas.width = Math.round(w * ratio);
      canvas.height = Math.round(h * ratio);
    }
    const g = canvas.getContext('2d');
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.fillStyle = '#1b1d22';
    g.fillRect(0, 0, w, h);
    const s = this.scale, styles = cellStyles(mood);
    g.fillStyle = styles[0];
    g.fillRect(this.x, this.y, design.columns * s, design.rows * s);
    // Only the rows and columns on the screen are drawn, so a large grid pans as smoothly as a small one.
    const rLow = Math.max(0, design.rows - 1 - Math.floor((h - this.y) / s));
    const rHigh = Math.min(design.rows - 1, design.rows - 1 - Math.floor(-this.y / s));
    const cLow = Math.max(0, design.columns - 1 - Math.floor((w - this.x) / s));
    const cHigh = Math.min(design.columns - 1, design.columns - 1 - Math.floor(-this.x / s));
    const inset = Math.max(1, s / 4);
    let bonus = 0;
    for (let r = 0; r < design.rows; ++r) {
      const visible = r >= rLow && r <= rHigh;
      for (let c = 0; c < design.columns; ++c) {
        const k = design.cells[r * design.columns + c];
        if (k === 7) ++bonus;
        if (!visible || k === 0 || c < cLow || c > cHigh) continue;
        const x = this.cellX(design, c), y = this.cellY(design, r);
        g.fillStyle = k === 7 ? bonusStyle(bonus) : styles[k];
        g.fillRect(x, y, s, s);
        if (k === 1 || k === 3) {
          g.fillStyle = k === 1 ? '#fff' : rgb(shade(mood.ground, -0.25));
          g.fillRect(x + inset, y + inset, s - 2 * inset, s - 2 * inset);
        }
      }
    }
    if (s >= 8) {
      g.strokeStyle = 'rgba(0,0,0,0.12)';
      g.lineWidth = 1;
      g.beginPath();
      for (let c = cLow; c <= cHigh + 1; ++c) {
        const x = Math.round(this.x + (design.columns - c) * s) + 0.5;
        g.moveTo(x, this.y);
        g.lineTo(x, this.y + design.rows * s);
      }
      for (let r = rLow; r <= rHigh + 1; ++r) {
        const y = Math.round(this.y + (design.rows - r) * s) + 0.5;
        g.moveTo(this.x, y);
        g.lineTo(this.x + design.columns * s, y);
      }
      g.stroke();
    }
    const centre = (cell) => [this.cellX(design, cell[1]) + s / 2, this.cellY(design, cell[0]) + s / 2];
    if (verdict && verdict.deadEndCells) {
      // A dead end: a red cross where the run can stop with no win left, large enough to see zoomed out.
      const d = Math.max(4, s * 0.36);
      g.strokeStyle = '#e0102a';
      g.lineWidth = Math.max(2, s / 7);
      g.beginPath();
      for (const cell of verdict.deadEndCells) {
        const [x, y] = centre(cell);
        g.moveTo(x - d, y - d);
        g.lineTo(x + d, y + d);
        g.moveTo(x + d, y - d);
        g.lineTo(x - d, y + d);
      }
      g.stroke();
    }
    if (verdict && verdict.restCells && verdict.restCells.length) {
      // The best run: from rest to rest.
      const points = [verdict.start].concat(verdict.restCells).map(centre);
      g.strokeStyle = 'rgba(255,255,255,0.95)';
      g.lineWidth = Math.max(2, s / 5);
      g.lineJoin = 'round';
      g.shadowColor = 'rgba(0,0,0,0.6)';
      g.shadowBlur = 3;
      g.beginPath();
      points.forEach(([x, y], i) => (i ? g.lineTo(x, y) : g.moveTo(x, y)));
      g.stroke();
      g.shadowBlur = 0;
      g.fillStyle = '#fff';
      for (const [x, y] of points) {
        g.beginPath();
        g.arc(x, y, Math.max(2.5, s / 4), 0, 2 * Math.PI);
        g.fill();
      }
    }
    if (selection) {
      const r0 = Math.min(selection.a.row, selection.b.row), r1 = Math.max(selection.a.row, selection.b.row);
      const c0 = Math.min(selection.a.column, selection.b.column), c1 = Math.max(selection.a.column, selection.b.column);
      g.strokeStyle = '#fff';
      g.setLineDash([4, 3]);
      g.lineWidth = 2;
      g.strokeRect(this.cellX(design, c1), this.cellY(design, r1), (c1 - c0 + 1) * s, (r1 - r0 + 1) * s);
      g.setLineDash([]);
    }
  }
}
