// Writes the months and the solar terms of the calendars in force, lunar years -104..1900, as
// the lunar-javascript package reckons them (its tables of the historical calendars: mean new
// moons and mean terms with their published corrections), into tests/data:
//
//   cd tools/historical-calendar && npm install && node dump.js
//
// lunar-months-historical.tsv: lunar_year, month, leap (0/1), first_day, days, jd (the Julian
// day number of the first day). solar-terms-historical.tsv: year, index (1 小寒 .. 24 冬至),
// name, issued_day (the day the calendar put the term on), jd (its Julian day number) and
// modern_utc8 (the moment of the true term by modern astronomy, UTC+8). Dates are written as
// the calendar of their time has them: Julian before 1582-10-15, astronomical year numbers.
const {LunarYear, Solar, ShouXingUtil} = require('lunar-javascript');
const fs = require('fs');
const path = require('path');

const FIRST = -104, LAST = 1900;
const J2000 = 2451545;
const OUT = path.join(__dirname, '..', '..', 'tests', 'data');
const pad = (n, width) => String(n).padStart(width, '0');
const ymd = (s) => `${s.getYear() < 0 ? '-' + pad(-s.getYear(), 4) : pad(s.getYear(), 4)}-${pad(s.getMonth(), 2)}-${pad(s.getDay(), 2)}`;
const ymdhms = (s) => `${ymd(s)} ${pad(s.getHour(), 2)}:${pad(s.getMinute(), 2)}:${pad(s.getSecond(), 2)}`;
const civil = (jd) => ymd(Solar.fromJulianDay(jd));

// A LunarYear reckons the months of one solar year, winter solstice to winter solstice; the
// months it lists past the next solstice are a forecast that the following year's reckoning
// settles (a leap month it places there), so the later reckoning of a month wins.
const byDay = new Map();
for (let y = FIRST - 1; y <= LAST + 1; y++) {
  for (const m of LunarYear.fromYear(y).getMonths()) {
    byDay.set(m.getFirstJulianDay(), m);
  }
}
const months = [...byDay.entries()]
  .filter(([, m]) => m.getYear() >= FIRST && m.getYear() <= LAST)
  .sort(([a], [b]) => a - b)
  .map(([jd, m]) => [m.getYear(), Math.abs(m.getMonth()), m.getMonth() < 0 ? 1 : 0, civil(jd),
                     m.getDayCount(), jd].join('\t'));
fs.writeFileSync(path.join(OUT, 'lunar-months-historical.tsv'),
                 ['lunar_year\tmonth\tleap\tfirst_day\tdays\tjd', ...months].join('\n') + '\n');

const NAMES = ['小寒', '大寒', '立春', '雨水', '惊蛰', '春分', '清明', '谷雨', '立夏', '小满', '芒种', '夏至',
               '小暑', '大暑', '立秋', '处暑', '白露', '秋分', '寒露', '霜降', '立冬', '小雪', '大雪', '冬至'];
const terms = ['year\tindex\tname\tissued_day\tjd\tmodern_utc8'];
for (let y = FIRST; y < LAST; y++) {
  // The winter solstice that opens the year, as LunarYear finds it; then the 24 terms after it.
  const mid = Math.floor((y - 2000) * 365.2422 + 180);
  let w = Math.floor((mid - 355 + 183) / 365.2422) * 365.2422 + 355;
  if (ShouXingUtil.calcQi(w) > mid) w -= 365.2422;
  for (let i = 1; i <= 24; i++) {
    const day = ShouXingUtil.calcQi(w + 15.2184 * i);
    const modern = Solar.fromJulianDay(ShouXingUtil.qiAccurate2(day) + J2000);
    terms.push([y, i, NAMES[i - 1], civil(day + J2000), day + J2000, ymdhms(modern)].join('\t'));
  }
}
fs.writeFileSync(path.join(OUT, 'solar-terms-historical.tsv'), terms.join('\n') + '\n');
