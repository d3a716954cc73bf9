// The page: the form, the chart drawn, the report and the case's link. Every cast is made by
// the module compiled from the program's own core (meihua.js / meihua.wasm); nothing is sent
// anywhere. Text that comes from outside (a link, what was typed) is only ever set as text.
'use strict';

const CHROME = {
  zh_TW: {
    title: '梅花易數', language: '語言', method: '起卦方法', 'm.time': '時間', 'm.count': '物數',
    'm.characters': '漢字', 'm.length': '長度', 'm.numbers': '數字', 'm.houtian': '後天',
    'm.lunar': '農曆', moment: '時刻', now: '現在', date: '日期', time: '時間', count: '物數',
    text: '文字', first: '前數', second: '後數', upper: '上卦數', lower: '下卦數', moving: '動爻數',
    image: '所見之物', direction: '來方', lunar: '農曆日期或干支', add: '加數', conventions: '約定',
    lateZi: '晚子時', sameDay: '屬當日', nextDay: '屬次日', monthBasis: '月令',
    bySolarTerm: '按節氣', byLunar: '按農曆月', qianKun: '乾坤無互，互其變卦', reason: '所問之事',
    go: '占測', link: '卦例連結', copy: '複製', withQuestion: '連結帶上所問之事',
    questionLeft: '連結未帶所問之事。', questionIn: '連結帶有所問之事。', ti: '體', yong: '用',
    form: '{1} 按', chart: '五卦：本卦、互卦、變卦、錯卦、綜卦',
    keep: '記錄', journal: '卦例記錄', export: '匯出 JSONL', signs: '外應', judgement: '斷語',
    notes: '筆記',
  },
  en: {
    title: 'Plum Blossom Numerology', language: 'Language', method: 'Method', 'm.time': 'Time',
    'm.count': 'Count', 'm.characters': 'Characters', 'm.length': 'Lengths', 'm.numbers': 'Numbers',
    'm.houtian': 'Later Heaven', 'm.lunar': 'Lunar date', moment: 'Moment', now: 'Now', date: 'Date',
    time: 'Time', count: 'Count', text: 'Text', first: 'First', second: 'Second', upper: 'Upper',
    lower: 'Lower', moving: 'Moving line', image: 'Image seen', direction: 'Came from',
    lunar: 'Lunar date or stems and branches', add: 'Added number', conventions: 'Conventions',
    lateZi: 'Late Zi hour', sameDay: 'same day', nextDay: 'next day', monthBasis: 'Month command',
    bySolarTerm: 'by solar terms', byLunar: 'by lunar month',
    qianKun: 'Qian and Kun: mutual of the changed hexagram', reason: 'Question', go: 'Cast',
    link: 'Case link', copy: 'Copy', withQuestion: 'Put the question in the link',
    questionLeft: 'The link leaves the question out.', questionIn: 'The link carries the question.',
    ti: 'Ti', yong: 'Yong', qr: 'QR code of the case link', form: '{1} counted as', chart: 'The five hexagrams: main, mutual, changed, opposite, reversed',
    keep: 'Keep', journal: 'Journal', export: 'Export JSONL', signs: 'Signs (外应)',
    judgement: 'Judgement', notes: 'Notes',
  },
};
const SIMPLIFIED = {
  questionLeft: '链接未带所问之事。', questionIn: '链接带有所问之事。', ti: '体', yong: '用',
  qr: '卦例链接的 QR 码',
  form: '{1} 按', chart: '五卦：本卦、互卦、变卦、错卦、综卦',
  signs: '外应', judgement: '断语', notes: '笔记',
};
const IMAGES = ['乾', '兑', '离', '震', '巽', '坎', '艮', '坤', '老人', '少女', '牛', '马', '羊', '犬', '鸡', '雉'];

const $ = (id) => document.getElementById(id);
let module = null;
let language = 'zh_CN';
let shown = null;      // the last answer drawn
let lastCast = null;   // the request it came from, for recasting with a form chosen

function say(key) {
  const table = CHROME[language];
  return (table && table[key]) || SIMPLIFIED[key] || null;
}

function browserLanguage() {
  for (const tag of navigator.languages || [navigator.language || '']) {
    const t = tag.toLowerCase();
    if (t.startsWith('zh-tw') || t.startsWith('zh-hk') || t.startsWith('zh-mo') || t.startsWith('zh-hant')) return 'zh_TW';
    if (t.startsWith('zh')) return 'zh_CN';
    if (t.startsWith('en')) return 'en';
  }
  return 'en';
}

function applyChrome() {
  document.documentElement.lang = { zh_CN: 'zh-CN', zh_TW: 'zh-TW', en: 'en' }[language];
  for (const node of document.querySelectorAll('[data-t]')) {
    if (!node.dataset.source) node.dataset.source = node.textContent;
    node.textContent = say(node.dataset.t) || node.dataset.source;
  }
  document.title = say('title') || '梅花易数';
  $('chart').setAttribute('aria-label', say('chart'));
}

function call(name, ...args) {
  const pointer = module.ccall(name, 'number', args.map(() => 'string'), args);
  const text = module.UTF8ToString(pointer);
  module.ccall('mh_free', null, ['number'], [pointer]);
  return JSON.parse(text);
}

function pad(n) { return String(n).padStart(2, '0'); }

function clockNow() {
  const d = new Date();
  return {
    ms: d.getTime(),
    date: `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`,
    time: `${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`,
  };
}

function showFieldsOf(method) {
  for (const node of document.querySelectorAll('[data-for]')) {
    node.hidden = !node.dataset.for.split(' ').includes(method);
  }
}

function showLunarDate() {
  const now = $('now').checked;
  $('date').disabled = now;
  $('time').disabled = now;
  const c = now ? clockNow() : { date: $('date').value, time: $('time').value };
  const time = c.time && c.time.length === 5 ? c.time + ':00' : c.time;
  const answer = c.date && time ? call('mh_moment', c.date, time, language) : { ok: false };
  $('lunar-shown').textContent = answer.ok ? answer.lunar : '';
}

function request(forms) {
  const method = $('method').value;
  const r = {
    language, now: clockNow(), method, inputs: {}, conventions: {
      lateZi: $('lateZi').value, monthBasis: $('monthBasis').value, qianKunMutual: $('qianKun').checked,
    },
    reason: $('reason').value, withQuestion: $('withQuestion').checked, forms: forms || [],
  };
  if (!$('now').checked && method !== 'lunar') {
    const [hour = '', minute = '', second = '00'] = $('time').value.split(':');
    r.moment = { date: $('date').value, hour, minute, second };
  }
  const inputs = r.inputs;
  if (method === 'count') inputs.count = $('count').value;
  if (method === 'characters') inputs.text = $('text').value;
  if (method === 'length') { inputs.firstLength = $('first').value; inputs.secondLength = $('second').value; }
  if (method === 'numbers') inputs.numbers = [$('n1').value, $('n2').value, $('n3').value];
  if (method === 'houtian') { inputs.image = $('image').value; inputs.direction = $('direction').value; }
  if (method === 'lunar') inputs.lunarText = $('lunar').value;
  if (method === 'time' || method === 'lunar') inputs.add = $('add').value;
  return r;
}

const SVG = 'http://www.w3.org/2000/svg';
function svg(name, attributes, text) {
  const node = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attributes)) node.setAttribute(k, v);
  if (text !== undefined) node.textContent = text;
  return node;
}

// The five hexagrams, line 1 at the bottom: the moving line of the main one ringed, 体 and
// 用 named beside its two trigrams.
function drawChart(answer) {
  const width = 110, gap = 14, lineHeight = 14;
  const box = svg('svg', { viewBox: `0 0 ${5 * width + 20} 170`, xmlns: SVG });
  answer.hexagrams.forEach((h, n) => {
    const x0 = n * width + 36;
    box.append(svg('text', { x: x0 + 35, y: 14, 'text-anchor': 'middle' }, h.title));
    for (let line = 1; line <= 6; ++line) {
      const y = 30 + (6 - line) * (lineHeight + 6);
      const yang = h.lines[line - 1] === '1';
      const moving = n === 0 && line === answer.movingLine;
      const cls = moving ? 'moving' : 'line';
      const fill = moving ? 'var(--accent)' : 'currentColor';
      if (yang) {
        box.append(svg('rect', { x: x0, y, width: 70, height: lineHeight, fill, class: cls }));
      } else {
        box.append(svg('rect', { x: x0, y, width: 30, height: lineHeight, fill, class: cls }));
        box.append(svg('rect', { x: x0 + 40, y, width: 30, height: lineHeight, fill, class: cls }));
      }
      if (moving) box.append(svg('circle', { cx: x0 + 80, cy: y + lineHeight / 2, r: 4, fill }));
    }
    if (n === 0) {
      const tiUpper = answer.ti === 'upper';
      box.append(svg('text', { x: x0 - 4, y: 30 + 2 * (lineHeight + 6) - 4, 'text-anchor': 'end' }, tiUpper ? say('ti') : say('yong')));
      box.append(svg('text', { x: x0 - 4, y: 30 + 5 * (lineHeight + 6) - 4, 'text-anchor': 'end' }, tiUpper ? say('yong') : say('ti')));
    }
    const name = svg('text', { x: x0 + 35, y: 30 + 6 * (lineHeight + 6) + gap, 'text-anchor': 'middle', class: 'name' }, h.name);
    name.append(svg('title', {}, h.name));  // the whole name, whichever form is shown
    box.append(name);
  });
  box.style.color = 'var(--ink)';
  $('chart').replaceChildren(box);
  // Each name in the longest of its forms that fits its column, as the window's panels do:
  // "Ge · Revolution (Lake over Fire)", "Ge · Revolution", "Revolution", "Ge".
  box.querySelectorAll('text.name').forEach((text, n) => {
    const forms = answer.hexagrams[n].forms || [];
    for (const form of forms) {
      text.firstChild.textContent = form;
      if (text.getComputedTextLength() <= width - 8) break;
    }
  });
}

// The link as a QR code, drawn from the modules the vendored encoder computes.
function drawQr(text) {
  const place = $('qr');
  if (typeof qrcode !== 'function') { place.replaceChildren(); return; }
  const qr = qrcode(0, 'M');
  qr.addData(text);
  qr.make();
  const n = qr.getModuleCount();
  const box = svg('svg', { viewBox: `-4 -4 ${n + 8} ${n + 8}`, 'shape-rendering': 'crispEdges',
    role: 'img', 'aria-label': say('qr') || '' });
  box.append(svg('rect', { x: -4, y: -4, width: n + 8, height: n + 8, fill: '#fff' }));
  let d = '';
  for (let r = 0; r < n; ++r) for (let c = 0; c < n; ++c) if (qr.isDark(r, c)) d += `M${c} ${r}h1v1h-1z`;
  box.append(svg('path', { d, fill: '#000' }));
  place.replaceChildren(box);
}

function showChoices(answer) {
  const place = $('choices');
  place.replaceChildren();
  for (const c of answer.choices || []) {
    const label = document.createElement('label');
    const words = document.createElement('span');
    words.textContent = (say('form') || '{1}').replace('{1}', c.character);
    const select = document.createElement('select');
    select.dataset.index = c.index;
    for (const form of c.forms) {
      const option = document.createElement('option');
      option.textContent = form;
      select.append(option);
    }
    const chosen = (lastCast && lastCast.forms || []).find((f) => f.index === c.index);
    if (chosen) select.value = chosen.form;
    select.addEventListener('change', () => {
      const forms = [...place.querySelectorAll('select')].map((s) => ({ index: Number(s.dataset.index), form: s.value }));
      show(call('mh_cast', JSON.stringify({ ...lastCast, forms })), { ...lastCast, forms });
    });
    label.append(words, select);
    place.append(label);
  }
}

function show(answer, from) {
  shown = answer;
  lastCast = from;
  $('result').hidden = false;
  $('error').textContent = answer.ok ? '' : answer.error;
  $('chart').hidden = !answer.ok;
  $('share').hidden = !answer.ok;
  $('keep').hidden = !from;  // a case opened from a link is kept where its link came from
  $('report').textContent = answer.ok ? answer.report : '';
  if (!answer.ok) return;
  drawChart(answer);
  showChoices(answer);
  const link = location.href.split('#')[0] + '#c=' + answer.link;
  $('link').value = link;
  // The QR code after the chart has been drawn: encoding it takes longer than the cast.
  clearTimeout(drawQr.pending);
  drawQr.pending = setTimeout(() => drawQr(link), 0);
  $('question-note').textContent = answer.question ? say('questionIn') : (from && from.reason ? say('questionLeft') : '');
  history.replaceState(null, '', '#c=' + answer.link);
}

function cast(event) {
  if (event) event.preventDefault();
  const r = request();
  const t0 = performance.now();
  show(call('mh_cast', JSON.stringify(r)), r);
  document.body.dataset.castMs = (performance.now() - t0).toFixed(1);
}

function fillForm(answer) {
  const inputs = answer.inputs || {};
  const fields = { count: 'count', text: 'text', firstLength: 'first', secondLength: 'second',
                   image: 'image', add: 'add' };
  for (const [key, id] of Object.entries(fields)) $(id).value = inputs[key] || '';
  const numbers = inputs.numbers || [];
  ['n1', 'n2', 'n3'].forEach((id, n) => { $(id).value = numbers[n] || ''; });
  if (inputs.direction && [...$('direction').options].some(o => o.value === inputs.direction)) {
    $('direction').value = inputs.direction;
  }
  const m = answer.moment;
  const digits = text => /^[0-9]{1,2}$/.test(text || '');
  if (m && /^[0-9]{4}-/.test(m.date) && digits(m.hour) && digits(m.minute)) {
    $('now').checked = false;
    $('date').value = m.date;
    $('time').value = [m.hour, m.minute, digits(m.second) ? m.second : '00'].map(pad).join(':');
    showLunarDate();
  }
}

function openLink(hash = location.hash) {
  if (!hash.includes('c=')) return false;
  const t0 = performance.now();
  const answer = call('mh_open', hash, language);
  show(answer, null);
  document.body.dataset.castMs = (performance.now() - t0).toFixed(1);
  if (answer.ok && answer.reason) $('reason').value = answer.reason;
  if (answer.ok) {
    // The form shows the case as the window does a case it opens: its way of casting, what
    // it was cast from and its moment, so that 占测 casts it again as it stands.
    $('method').value = answer.method;
    showFieldsOf(answer.method);
    fillForm(answer);
  }
  return true;
}


// The page's journal: each kept case is the line `meihua-cast journal export` would write of
// it, made and changed by the module (the journal's own code), kept in IndexedDB under its
// id. Exported, the lines are a file `meihua-cast journal import` reads.
function journalStore(mode) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('meihua', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('cases', { keyPath: 'id' });
    open.onerror = () => reject(open.error);
    open.onsuccess = () => resolve(open.result.transaction('cases', mode).objectStore('cases'));
  });
}

function stored(requestOf) {
  return new Promise((resolve, reject) => {
    const r = requestOf();
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

async function keptCases() {
  const store = await journalStore('readonly');
  const rows = await stored(() => store.getAll());
  // Newest first, as the journal lists them.
  return rows.map((row) => row.line).sort((a, b) => JSON.parse(b).castAt.localeCompare(JSON.parse(a).castAt));
}

async function keepLine(line) {
  const store = await journalStore('readwrite');
  await stored(() => store.put({ id: JSON.parse(line).id, line }));
}

// The journal's export: one case a line, newest first.
async function journalText() {
  return (await keptCases()).map((line) => line + '\n').join('');
}

async function keepShown() {
  if (!lastCast || !shown || !shown.ok) return null;
  const answer = call('mh_keep', JSON.stringify({ ...lastCast, now: lastCast.now || clockNow(), id: crypto.randomUUID() }));
  if (!answer.ok) return null;
  await keepLine(answer.line);
  await showJournal();
  return JSON.parse(answer.line).id;
}

// A note changed as the journal changes it: the judgement is replaced while no verdict has
// frozen it and added to its history after; the case's updatedAt is the page's clock.
async function noteCase(line, key, value) {
  const c = JSON.parse(line);
  const now = new Date().toISOString();
  if (key === 'judgement') {
    const text = value.replace(/^[ \t\r\n]+|[ \t\r\n]+$/g, '');
    const history = c.judgementHistory;
    const latest = history.length ? history[history.length - 1].text : c.judgement.text;
    if (c.frozenAt) {
      if (text !== latest) history.push({ text, at: now });
    } else if (text !== c.judgement.text) {
      c.judgement = { text, at: text ? now : null };
    }
  } else {
    c[key] = value;
  }
  c.updatedAt = now;
  const changed = JSON.stringify(c);
  await keepLine(changed);
  return changed;
}

async function showJournal() {
  const list = $('kept');
  const items = [];
  for (let line of await keptCases()) {
    const c = JSON.parse(line);
    const item = document.createElement('li');
    item.dataset.id = c.id;
    const heading = document.createElement('p');
    heading.textContent = `${c.momentUsed}  ${c.mainName}  ${c.reason}`;
    item.append(heading);
    for (const key of ['signs', 'judgement', 'notes']) {
      const label = document.createElement('label');
      const words = document.createElement('span');
      words.textContent = say(key);
      const box = document.createElement('textarea');
      box.name = key;
      box.rows = 2;
      box.value = key === 'judgement' ? (c.judgementHistory.length ? c.judgementHistory[c.judgementHistory.length - 1].text : c.judgement.text) : c[key];
      box.addEventListener('change', async () => { line = await noteCase(line, key, box.value); });
      label.append(words, box);
      item.append(label);
    }
    items.push(item);
  }
  list.replaceChildren(...items);
}

async function exportJournal() {
  const blob = new Blob([await journalText()], { type: 'application/x-ndjson' });
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = 'meihua-journal.jsonl';
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}

function start() {
  language = browserLanguage();
  $('language').value = language;
  applyChrome();
  const c = clockNow();
  $('date').value = c.date;
  $('time').value = c.time;
  for (const word of IMAGES) {
    const option = document.createElement('option');
    option.value = word;
    $('images').append(option);
  }
  showFieldsOf($('method').value);
  $('method').addEventListener('change', () => showFieldsOf($('method').value));
  $('cast').addEventListener('submit', cast);
  for (const id of ['now', 'date', 'time']) $(id).addEventListener('change', showLunarDate);
  $('keep').addEventListener('click', keepShown);
  $('export').addEventListener('click', exportJournal);
  $('copy').addEventListener('click', () => navigator.clipboard && navigator.clipboard.writeText($('link').value));
  $('withQuestion').addEventListener('change', () => { if (shown && shown.ok && lastCast) cast(); });
  $('language').addEventListener('change', () => {
    language = $('language').value;
    applyChrome();
    showLunarDate();
    showJournal().catch(() => {});
    if (lastCast) show(call('mh_cast', JSON.stringify({ ...lastCast, language })), { ...lastCast, language });
    else if (shown) openLink();
  });
  window.addEventListener('hashchange', () => { if (!shown || !location.hash.endsWith(shown.link)) openLink(); });
  MeihuaModule({ locateFile: (file) => file }).then((m) => {
    module = m;
    // One cast nobody sees, at once: the browser compiles the module's code on its first
    // call and the core reads its tables then, which made the first cast a user asked for
    // several times slower than the next.
    call('mh_cast', JSON.stringify({ ...request(), method: 'time', moment: undefined }));
    $('go').disabled = false;
    showLunarDate();
    openLink();
    showJournal().catch(() => {}).then(() => { document.body.dataset.ready = 'true'; });
  });
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
}

start();
