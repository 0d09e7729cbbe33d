#include "sim/web/web_page.h"

namespace q6sim {

// The script opens /events and redraws every table from each state it
// gets; the buttons post one control command each to /command and show the
// answer line.
const char kWebPage[] = R"PAGE(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>q6sim</title>
<style>
body{font:14px system-ui,sans-serif;margin:1em;background:#fafafa;color:#222}
h1{font-size:1.3em;margin:0 0 .5em}h2{font-size:1.05em;margin:1.2em 0 .3em}
table{border-collapse:collapse;background:#fff;margin-bottom:.5em}
td,th{border:1px solid #ccc;padding:2px 8px;text-align:left}th{background:#eee}
.working{color:#05a}.filled{color:#080}.cancelled{color:#999}
#frames{font:12px monospace;background:#fff;border:1px solid #ccc;padding:4px;max-height:22em;overflow:auto;white-space:pre}
form{display:inline-block;margin:0 1em .4em 0;padding:4px;border:1px solid #ddd;background:#fff}
input{width:7em}#answer{font-family:monospace;margin:.3em 0}#live{font-size:.8em;color:#888}
</style></head><body>
<h1>q6sim sandbox <span id="live">connecting...</span></h1>
<div>
<form data-command="price"><b>price</b> <input name="code" placeholder="code"> <input name="value" placeholder="price"> <button id="set-price">set price</button></form>
<form data-command="fill"><b>fill</b> <input name="order" placeholder="order number"> <input name="qty" placeholder="quantity"> <input name="price" placeholder="price"> <button id="fill-order">fill</button></form>
<form data-command="drop"><b>drop</b> <input name="user" placeholder="user"> <button id="drop-user">drop connection</button></form>
<form data-command="silence"><b>silence</b> <button id="silence-on" name="on">on</button> <button id="silence-off" name="off">off</button></form>
<form data-command=""><b>command</b> <input name="line" style="width:16em" placeholder="walk 2330 600 590 5 1000"> <button id="send-command">send</button></form>
</div>
<div id="answer"></div>
<h2>Sessions</h2><table id="sessions"></table>
<h2>Prices</h2><table id="prices"></table>
<div id="accounts"></div>
<h2>Last frames</h2><div id="frames"></div>
<script>
const esc = s => String(s).replace(/[&<>"]/g, c => ({'&':'&amp;','<':'&lt;','>':'&gt;','"':'&quot;'}[c]));
function table(id, heads, rows, cls) {
  const el = typeof id === 'string' ? document.getElementById(id) : id;
  el.innerHTML = '<tr>' + heads.map(h => '<th>' + esc(h) + '</th>').join('') + '</tr>' +
    rows.map(r => '<tr' + (cls ? ' class="' + cls(r) + '"' : '') + '>' + r.cells.map(c => '<td>' + esc(c) + '</td>').join('') + '</tr>').join('');
}
function draw(s) {
  table('sessions', ['#', 'user', 'logged in', 'certified', 'reports'],
    s.sessions.map(x => ({cells: [x.connection, x.user, x.logged_in ? 'yes' : 'no', x.certified ? 'yes' : 'no', x.reports ? 'yes' : 'no']})));
  table('prices', ['product', 'price'], s.prices.map(x => ({cells: [x.product, x.price]})));
  const accounts = {};
  const of = a => accounts[a] = accounts[a] || {orders: [], fills: [], positions: []};
  const account = {};
  s.orders.forEach(o => { of(o.account).orders.push(o); account[o.number] = o.account; });
  s.fills.forEach(f => of(account[f.number] || '?').fills.push(f));
  s.positions.forEach(p => of(p.account).positions.push(p));
  const holder = document.getElementById('accounts');
  holder.innerHTML = '';
  Object.keys(accounts).sort().forEach(a => {
    const box = document.createElement('div');
    box.className = 'account';
    box.innerHTML = '<h2>Account ' + esc(a) + '</h2><table class="orders"></table><table class="fills"></table><table class="positions"></table>';
    holder.appendChild(box);
    const t = box.querySelectorAll('table');
    table(t[0], ['number', 'sequence', 'user', 'order', 'state', 'filled', 'working', 'average'],
      accounts[a].orders.map(o => ({state: o.state, cells: [o.number, o.sequence, o.user, o.words, o.state, o.filled, o.working, o.average]})), r => r.state);
    table(t[1], ['fill', 'number', 'product', 'side', 'quantity', 'price', 'time'],
      accounts[a].fills.map(f => ({cells: [f.fill, f.number, f.product, f.side, f.quantity, f.price, f.time]})));
    table(t[2], ['product', 'net position', 'average', 'market'],
      accounts[a].positions.map(p => ({cells: [p.product, p.net, p.average, p.market]})));
  });
  const frames = document.getElementById('frames');
  frames.textContent = s.frames.join('\n');
  frames.scrollTop = frames.scrollHeight;
}
function connect() {
  const events = new EventSource('/events');
  const live = document.getElementById('live');
  events.onopen = () => live.textContent = 'live';
  events.onerror = () => live.textContent = 'disconnected, retrying...';
  events.onmessage = e => draw(JSON.parse(e.data));
}
document.querySelectorAll('form').forEach(form => form.addEventListener('submit', async e => {
  e.preventDefault();
  const f = new FormData(form);
  const kind = form.dataset.command;
  let line;
  if (kind === 'price') line = ['price', f.get('code'), f.get('value')].join(' ');
  else if (kind === 'fill') line = ['fill', f.get('order'), f.get('qty'), f.get('price')].filter(x => x).join(' ');
  else if (kind === 'drop') line = 'drop ' + f.get('user');
  else if (kind === 'silence') line = 'silence ' + e.submitter.name;
  else line = f.get('line');
  const answer = await fetch('/command', {method: 'POST', body: line}).then(r => r.text());
  document.getElementById('answer').textContent = line + ' -> ' + answer;
}));
connect();
</script></body></html>
)PAGE";

}  // namespace q6sim
