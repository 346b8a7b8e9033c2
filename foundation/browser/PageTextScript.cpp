/*
 * Holds four page scripts as raw string literals and translates between the key script and the
 * program. Three are handed out as they stand; the key script is a template that PageKeyScript
 * completes with the handler name and the wanted keys. A wanted key travels in one textual form:
 * PageKeyId writes it, the page builds the same text from a keydown and posts it after a K, and
 * ParsePageKeyMessage takes it apart. These three places must therefore change together. Each
 * script leaves a mark on window and returns at once if it finds it, so running one twice in a
 * document does no harm.
 */
#include "foundation/browser/PageTextScript.h"

#include "platform/CodePage.h"

namespace {

// The page's text is built once and kept until the document changes. Each text node that
// shows characters owns a segment: its start in the text and, for each character, the offset
// in the node it came from, so that positions map both ways.
const char kScript[] = R"JS((function () {
  'use strict';
  if (window.__pageText) return;

  // A page's window.open asks for a new window the way a link with a target does.
  try {
    window.open = function (url, name) {
      try {
        var target = name === undefined || name === null || name === '' ? '_blank' : String(name);
        var href = url === undefined || url === null || url === '' ? 'about:blank' : String(url);
        if (target === '_self' || target === '_top' || target === '_parent') {
          location.assign(href);
          return window;
        }
        var a = document.createElement('a');
        a.href = href;
        a.target = target;
        a.click();
      } catch (e) {}
      return null;
    };
  } catch (e) {}

  var BLOCK = {};
  ['ADDRESS', 'ARTICLE', 'ASIDE', 'BLOCKQUOTE', 'BODY', 'CAPTION', 'CENTER', 'DD', 'DETAILS', 'DIR',
   'DIV', 'DL', 'DT', 'FIELDSET', 'FIGCAPTION', 'FIGURE', 'FOOTER', 'FORM', 'H1', 'H2', 'H3', 'H4', 'H5',
   'H6', 'HEADER', 'HR', 'LI', 'MAIN', 'MENU', 'NAV', 'OL', 'P', 'PRE', 'SECTION', 'SUMMARY', 'TABLE',
   'TBODY', 'TD', 'TFOOT', 'TH', 'THEAD', 'TR', 'UL', 'LISTING', 'PLAINTEXT', 'XMP'].forEach(function (t) { BLOCK[t] = 1; });
  var SKIP = {};
  ['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEMPLATE', 'HEAD', 'TITLE', 'SELECT', 'OPTION', 'TEXTAREA', 'IFRAME',
   'OBJECT', 'EMBED', 'VIDEO', 'AUDIO', 'CANVAS', 'svg', 'math'].forEach(function (t) { SKIP[t] = 1; });
  var PRE = {PRE: 1, LISTING: 1, PLAINTEXT: 1, XMP: 1};
  var WORD = /[\p{L}\p{N}\p{M}_]/u;

  var model = null;
  var ranges = [];
  new MutationObserver(function () { model = null; })
      .observe(document, {childList: true, subtree: true, characterData: true, attributes: true,
                          attributeFilter: ['style', 'hidden']});

  function build() {
    var body = document.body;
    if (!body) return null;
    var parts = [], segs = [], len = 0;
    var atBreak = true, pend = null, cur = null;
    function segFor(node) {
      if (cur && cur.node === node) return cur;
      cur = {node: node, start: len, len: 0, map: new Int32Array(node.data.length)};
      segs.push(cur);
      return cur;
    }
    function flushPending() {
      var s = segFor(pend.node);
      s.map[s.len++] = pend.off;
      parts.push(' ');
      len++;
      pend = null;
    }
    function lineBreak(hard) {
      pend = null;
      if (hard || !atBreak) {
        parts.push('\n');
        len++;
        atBreak = true;
        cur = null;
      }
    }
    // Runs of shown characters are copied whole; blanks between them collapse into one that
    // is only written when more text follows on the same line. In preformatted text every
    // character but CR is kept, line feeds included.
    function text(node, pre) {
      var d = node.data, n = d.length, run = -1;
      for (var i = 0; i <= n; i++) {
        var c = i < n ? d.charCodeAt(i) : -1;
        var keep = c >= 0 && (pre ? c !== 13 : !(c === 32 || c === 10 || c === 9 || c === 13 || c === 12));
        if (keep) {
          if (run < 0) {
            if (pend) flushPending();
            run = i;
          }
          continue;
        }
        if (run >= 0) {
          var s = segFor(node);
          for (var k = run; k < i; k++) s.map[s.len++] = k;
          parts.push(d.substring(run, i));
          len += i - run;
          atBreak = pre && d.charCodeAt(i - 1) === 10;
          run = -1;
        }
        if (c < 0 || pre) continue;
        if (!atBreak && !pend) pend = {node: node, off: i};
      }
    }
    function walk(node, pre) {
      for (var c = node.firstChild; c; c = c.nextSibling) {
        if (c.nodeType === 3) { text(c, pre); continue; }
        if (c.nodeType !== 1) continue;
        var tag = c.tagName;
        if (SKIP[tag] || c.hidden || (c.style && c.style.display === 'none')) continue;
        if (tag === 'BR') { lineBreak(true); continue; }
        var block = BLOCK[tag] === 1;
        if (block) lineBreak(false);
        walk(c, pre || PRE[tag] === 1);
        if (block) lineBreak(false);
      }
    }
    walk(body, false);
    var t = parts.join('').replace(/[\u00a0\t]/g, ' ');
    var lower = t.toLowerCase();
    if (lower.length !== t.length) {
      var chars = [];
      for (var i = 0; i < t.length; i++) {
        var l = t.charAt(i).toLowerCase();
        chars.push(l.length === 1 ? l : t.charAt(i));
      }
      lower = chars.join('');
    }
    var byNode = new Map();
    for (var k = 0; k < segs.length; k++) byNode.set(segs[k].node, k);
    return {text: t, lower: lower, segs: segs, byNode: byNode};
  }
  function M() {
    if (!model) model = build();
    return model;
  }

  // ---- Positions
  function segAt(m, o) {  // the last segment starting at or before o
    var lo = 0, hi = m.segs.length - 1, r = -1;
    while (lo <= hi) {
      var mid = (lo + hi) >> 1;
      if (m.segs[mid].start <= o) { r = mid; lo = mid + 1; } else hi = mid - 1;
    }
    return r;
  }
  function before(seg, off) {  // how many characters of a segment come before a node offset
    var lo = 0, hi = seg.len;
    while (lo < hi) {
      var mid = (lo + hi) >> 1;
      if (seg.map[mid] < off) lo = mid + 1; else hi = mid;
    }
    return lo;
  }
  function toLinear(m, container, offset, isEnd) {
    if (container.nodeType === 3) {
      var si = m.byNode.get(container);
      if (si !== undefined) return m.segs[si].start + before(m.segs[si], offset);
    }
    var r = document.createRange();
    try { r.setStart(container, offset); } catch (e) { return 0; }
    r.collapse(true);
    var lo = 0, hi = m.segs.length;
    while (lo < hi) {  // the first segment at or after the point
      var mid = (lo + hi) >> 1;
      var c;
      try { c = r.comparePoint(m.segs[mid].node, 0); } catch (e) { c = 1; }
      if (c < 0) lo = mid + 1; else hi = mid;
    }
    if (isEnd) {
      if (lo === 0) return 0;
      var p = m.segs[lo - 1];
      return p.start + p.len;
    }
    return lo < m.segs.length ? m.segs[lo].start : m.text.length;
  }
  function toDom(m, o, isEnd) {
    var segs = m.segs, s, i;
    if (!segs.length) return [document.body, 0];
    if (!isEnd) {
      i = segAt(m, o);
      if (i >= 0 && o < segs[i].start + segs[i].len) return [segs[i].node, segs[i].map[o - segs[i].start]];
      if (i + 1 < segs.length) return [segs[i + 1].node, segs[i + 1].map[0]];
      s = segs[segs.length - 1];
      return [s.node, s.map[s.len - 1] + 1];
    }
    if (o <= 0) return [segs[0].node, segs[0].map[0]];
    i = segAt(m, o - 1);
    if (i < 0) return [segs[0].node, segs[0].map[0]];
    s = segs[i];
    var k = Math.min(o - 1 - s.start, s.len - 1);
    return [s.node, s.map[k] + 1];
  }

  // ---- Words: a run of letters and digits, a run of other signs, or one line break; blanks
  // between them are skipped.
  function kind(c) {
    if (c === '\n') return 3;
    if (c === ' ' || c === '\t') return 0;
    return WORD.test(c) ? 1 : 2;
  }
  function tokenEndAfter(t, p) {
    var n = t.length;
    while (p < n && kind(t.charAt(p)) === 0) p++;
    if (p >= n) return -1;
    var k = kind(t.charAt(p));
    if (k === 3) return p + 1;
    while (p < n && kind(t.charAt(p)) === k) p++;
    return p;
  }
  function tokenStartBefore(t, p) {
    while (p > 0 && kind(t.charAt(p - 1)) === 0) p--;
    if (p <= 0) return -1;
    var k = kind(t.charAt(p - 1));
    if (k === 3) return p - 1;
    while (p > 0 && kind(t.charAt(p - 1)) === k) p--;
    return p;
  }
  function nextTokenStart(t, p) {
    var n = t.length;
    if (p >= n) return -1;
    var k = kind(t.charAt(p));
    if (k === 3) p++;
    else if (k !== 0) while (p < n && kind(t.charAt(p)) === k) p++;
    while (p < n && kind(t.charAt(p)) === 0) p++;
    return p;
  }
  function moveEdge(r, t, unit, count, isStart) {
    var p = isStart ? r.s : r.e, moved = 0, q;
    if (unit === 2) {
      q = count < 0 ? 0 : t.length;
      if (count !== 0 && q !== p) { p = q; moved = count < 0 ? -1 : 1; }
    } else if (unit === 0) {
      q = Math.max(0, Math.min(t.length, p + count));
      moved = q - p;
      p = q;
    } else {
      var step = count < 0 ? -1 : 1;
      for (var i = 0; i !== count; i += step) {
        if (step > 0) q = isStart ? nextTokenStart(t, p) : tokenEndAfter(t, p);
        else {
          q = tokenStartBefore(t, p);
          if (q >= 0 && !isStart) while (q > 0 && kind(t.charAt(q - 1)) === 0) q--;
        }
        if (q < 0 || q === p) break;
        p = q;
        moved += step;
      }
    }
    if (isStart) { r.s = p; if (r.e < r.s) r.e = r.s; } else { r.e = p; if (r.s > r.e) r.s = r.e; }
    return moved;
  }

  // ---- Search
  function needleOf(text) {
    return String(text).replace(/\r\n?/g, '\n').replace(/\u00a0/g, ' ').replace(/[ \t]+/g, ' ')
        .replace(/ ?\n ?/g, '\n');
  }
  function lowerSame(s) {
    var l = s.toLowerCase();
    if (l.length === s.length) return l;
    var chars = [];
    for (var i = 0; i < s.length; i++) {
      var c = s.charAt(i).toLowerCase();
      chars.push(c.length === 1 ? c : s.charAt(i));
    }
    return chars.join('');
  }
  function isWordAt(t, i) { return i >= 0 && i < t.length && kind(t.charAt(i)) === 1; }
  function wholeAt(t, i, n) {
    return !(isWordAt(t, i - 1) && isWordAt(t, i)) && !(isWordAt(t, i + n - 1) && isWordAt(t, i + n));
  }

  // Points and cantillation marks of Hebrew letters; a text without them finds the letters
  // with or without them.
  var MARK = /[\u0591-\u05BD\u05BF\u05C1\u05C2\u05C4\u05C5\u05C7]/;
  function bareOf(m) {
    if (!m.bare) {
      var t = m.text, chars = [], map = [];
      for (var i = 0; i < t.length; i++) {
        var c = t.charAt(i);
        if (!MARK.test(c)) { chars.push(c); map.push(i); }
      }
      map.push(t.length);
      m.bare = chars.join('');
      m.bareLower = lowerSame(m.bare);
      m.bareMap = map;
    }
    return m;
  }
  function bareIndex(map, o) {  // the first letter of the bare text at or after o
    var lo = 0, hi = map.length - 1;
    while (lo < hi) {
      var mid = (lo + hi) >> 1;
      if (map[mid] < o) lo = mid + 1; else hi = mid;
    }
    return lo;
  }
  function findOverMarks(g, n, count, flags) {
    var m = bareOf(g.m), exact = (flags & 4) !== 0;
    var hay = exact ? m.bare : m.bareLower, nd = exact ? n : lowerSame(n);
    var r = g.r, s = bareIndex(m.bareMap, r.s), e = bareIndex(m.bareMap, r.e), i, p;
    if (count >= 0) {
      p = s;
      while (true) {
        i = hay.indexOf(nd, p);
        if (i < 0 || i + nd.length > e) return 0;
        if (!(flags & 2) || wholeAt(m.bare, i, nd.length)) break;
        p = i + 1;
      }
    } else {
      p = e - nd.length;
      while (true) {
        if (p < s) return 0;
        i = hay.lastIndexOf(nd, p);
        if (i < s) return 0;
        if (!(flags & 2) || wholeAt(m.bare, i, nd.length)) break;
        p = i - 1;
      }
    }
    // The occurrence takes the marks of its last letter along.
    var end = m.bareMap[i + nd.length - 1] + 1;
    while (end < m.text.length && MARK.test(m.text.charAt(end))) end++;
    r.s = m.bareMap[i];
    r.e = end;
    return 1;
  }

  function get(id) {
    var m = M();
    var r = ranges[id];
    if (!m || !r) return null;
    if (r.e > m.text.length) r.e = m.text.length;
    if (r.s > r.e) r.s = r.e;
    return {m: m, r: r};
  }
  function scroller() { return document.scrollingElement || document.documentElement || document.body; }
  function reveal(dom) {
    var rects = dom.getClientRects();
    var rect = rects.length ? rects[0] : dom.getBoundingClientRect();
    if (!rect || (rect.width === 0 && rect.height === 0 && rect.top === 0)) return;
    var se = scroller(), vh = window.innerHeight;
    if (rect.top < 0) se.scrollTop += rect.top;
    else if (rect.bottom > vh) se.scrollTop += rect.bottom - vh;
  }
  function domRange(m, r) {
    var a = toDom(m, r.s, false), b = toDom(m, r.e, true);
    var d = document.createRange();
    d.setStart(a[0], a[1]);
    if (r.e > r.s) d.setEnd(b[0], b[1]);
    return d;
  }

  window.__pageText = {
    reset: function () { ranges = []; return 1; },
    sel: function () {
      var m = M();
      if (!m) return -1;
      var s = 0, e = 0, sel = window.getSelection();
      if (sel && sel.rangeCount > 0) {
        var d = sel.getRangeAt(0);
        s = toLinear(m, d.startContainer, d.startOffset, false);
        e = d.collapsed ? s : toLinear(m, d.endContainer, d.endOffset, true);
        if (e < s) e = s;
      }
      ranges.push({s: s, e: e});
      return ranges.length - 1;
    },
    dup: function (id) {
      var g = get(id);
      if (!g) return -1;
      ranges.push({s: g.r.s, e: g.r.e});
      return ranges.length - 1;
    },
    moveStart: function (id, unit, count) {
      var g = get(id);
      return g ? moveEdge(g.r, g.m.text, unit, count, true) : 0;
    },
    moveEnd: function (id, unit, count) {
      var g = get(id);
      return g ? moveEdge(g.r, g.m.text, unit, count, false) : 0;
    },
    find: function (id, text, count, flags) {
      var g = get(id);
      if (!g) return 0;
      var n = needleOf(text);
      if (!n.length) return 0;
      if ((flags & 8) && !MARK.test(n)) return findOverMarks(g, n, count, flags);
      var exact = (flags & 4) !== 0;
      var hay = exact ? g.m.text : g.m.lower, nd = exact ? n : lowerSame(n);
      var r = g.r, i, p;
      if (count >= 0) {
        p = r.s;
        while (true) {
          i = hay.indexOf(nd, p);
          if (i < 0 || i + nd.length > r.e) return 0;
          if (!(flags & 2) || wholeAt(g.m.text, i, nd.length)) break;
          p = i + 1;
        }
      } else {
        p = r.e - nd.length;
        while (true) {
          if (p < r.s) return 0;
          i = hay.lastIndexOf(nd, p);
          if (i < r.s) return 0;
          if (!(flags & 2) || wholeAt(g.m.text, i, nd.length)) break;
          p = i - 1;
        }
      }
      r.s = i;
      r.e = i + nd.length;
      return 1;
    },
    cmp: function (id, how, other) {
      var a = get(id), b = get(other);
      if (!a || !b) return 0;
      var x = how < 2 ? a.r.s : a.r.e;
      var y = how === 0 || how === 2 ? b.r.s : b.r.e;
      return x < y ? -1 : x > y ? 1 : 0;
    },
    setEnd: function (id, how, other) {
      var a = get(id), b = get(other);
      if (!a || !b) return 0;
      var y = how === 0 || how === 2 ? b.r.s : b.r.e;
      if (how < 2) { a.r.s = y; if (a.r.e < y) a.r.e = y; } else { a.r.e = y; if (a.r.s > y) a.r.s = y; }
      return 1;
    },
    select: function (id) {
      var g = get(id);
      if (!g) return 0;
      var d = domRange(g.m, g.r);
      var sel = window.getSelection();
      sel.removeAllRanges();
      sel.addRange(d);
      reveal(d);
      return 1;
    },
    text: function (id) {
      var g = get(id);
      return g ? '1' + g.m.text.substring(g.r.s, g.r.e).replace(/\n/g, '\r\n') : '0';
    },
    html: function (id) {
      var g = get(id);
      if (!g) return '0';
      var div = document.createElement('div');
      div.appendChild(domRange(g.m, g.r).cloneContents());
      return '1' + div.innerHTML;
    },
    scrollTop: function () { return document.body ? Math.round(scroller().scrollTop) : -1; },
    setScrollTop: function (v) {
      if (!document.body) return 0;
      scroller().scrollTop = v;
      return 1;
    },
    scrollHeight: function () { return document.body ? scroller().scrollHeight : -1; },
    viewHeight: function () { return window.innerHeight; }
  };
})();
)JS";

// Files dragged over the view are refused and a drop opens nothing.
const char kDropGuard[] = R"JS((function () {
  'use strict';
  if (window.__dropGuard) return;
  window.__dropGuard = true;
  window.addEventListener('dragover', function (e) {
    e.preventDefault();
    if (e.dataTransfer) e.dataTransfer.dropEffect = 'none';
  }, true);
  window.addEventListener('drop', function (e) { e.preventDefault(); }, true);
})();
)JS";

// Keys that the browser would use for itself (Alt+Left and Alt+Right walk its own history)
// are handed to the program instead, which walks the tab's history.
const char kKeyForward[] = R"JS((function () {
  'use strict';
  if (window.__keyForward) return;
  window.__keyForward = true;
  var handed = __HANDED_KEYS__;
  function editable(t) {
    if (!t) return false;
    if (t.isContentEditable) return true;
    var n = t.nodeName;
    return n === 'INPUT' || n === 'TEXTAREA' || n === 'SELECT';
  }
  window.addEventListener('keydown', function (e) {
    var m = window.__PAGE_KEY_HANDLER__;
    if (e.metaKey) return;
    if (e.altKey && !e.ctrlKey && (e.key === 'ArrowLeft' || e.key === 'ArrowRight')) {
      e.preventDefault();
      e.stopPropagation();
      if (m && m.postMessage) m.postMessage((e.key === 'ArrowLeft' ? 'L' : 'R') + (e.shiftKey ? 'S' : ''));
      return;
    }
    // The program's other keys: by the key's place on the keyboard, whatever the layout.
    if (editable(e.target)) return;
    var id = (e.ctrlKey ? 'C' : '') + (e.altKey ? 'A' : '') + (e.shiftKey ? 'S' : '') + ':' + e.code;
    if (handed.indexOf(id) < 0) return;
    e.preventDefault();
    e.stopPropagation();
    if (m && m.postMessage) m.postMessage('K' + id);
  }, true);
  // A press of a mouse button in the page tells the program which page the reader works in.
  window.addEventListener('mousedown', function () {
    var m = window.__PAGE_KEY_HANDLER__;
    if (m && m.postMessage) m.postMessage('P');
  }, true);
})();
)JS";

// The text at the top of the view stays at the top when the view changes size (a panel
// hidden, the window resized, a pane shown or parked): the place is remembered as a text
// position whenever the reader scrolls, and scrolled back to after every change of size.
const char kKeepTop[] = R"JS((function () {
  'use strict';
  if (window.__keepTop) return;
  window.__keepTop = true;
  var place = null, offset = 0, restoring = false, width = 0, height = 0;
  function remember() {
    if (restoring || !document.body || window.innerHeight < 20 || window.innerWidth < 20) return;
    if (window.scrollY <= 0) { place = null; return; }
    var x = Math.round(window.innerWidth / 2);
    var r = document.caretRangeFromPoint ? document.caretRangeFromPoint(x, 2) : null;
    if (!r) return;
    var box = r.getBoundingClientRect();
    place = r;
    offset = box.top;
  }
  function restore() {
    if (window.innerWidth === width && window.innerHeight === height) return;
    width = window.innerWidth;
    height = window.innerHeight;
    if (!place || height < 20 || width < 20) return;
    restoring = true;
    var box = place.getBoundingClientRect();
    if (box.top || box.bottom) window.scrollBy(0, box.top - offset);
    setTimeout(function () { restoring = false; }, 0);
  }
  window.addEventListener('scroll', remember, { passive: true });
  window.addEventListener('resize', restore);
  window.addEventListener('load', function () { width = window.innerWidth; height = window.innerHeight; remember(); });
})();
)JS";

}  // namespace

// The page model is built at the first call that needs it and dropped by a MutationObserver on
// changes to the document, so the next call rebuilds it. Ranges are pairs of character offsets in
// that text, named by their index in an array; they outlive a rebuild and are only clamped to the
// new length. For a text node holding a, two blanks and b, the model text is "a b" with the map 0,
// 1, 3, so position 2 leads back to node offset 3. Results of text and html begin with 1, which
// tells an empty range from the failure 0.
const char* PageTextScript() { return kScript; }
// On a scroll the script keeps the caret range found 2 pixels below the top edge, halfway across,
// and its distance from the top. After a resize it scrolls by how far that place has moved:
// remembered at 2 and now at 302, it scrolls by 300. At the very top no place is kept and nothing
// is moved. Views under 20 pixels wide or high neither remember nor scroll, so a collapsed pane
// keeps its place; its size is still recorded, which makes growing back count as a change.
const char* KeepTopScript() { return kKeepTop; }
// Both listeners run in the capture phase on window, ahead of handlers further down in the page.
// Events are not stopped there, so a page handler can still run later and choose another drop
// effect; that is why the drop itself is cancelled as well as the dragover.
const char* DropGuardScript() { return kDropGuard; }

// The name goes into the script directly after "window.", so it has to be a plain JavaScript
// identifier. The page looks the object up at every event and posts only if it has a postMessage,
// so the handler must be registered under exactly this name for messages to arrive.
const char* PageKeyHandlerName() { return "di7PageKey"; }

// Ctrl+Shift with the code KeyX gives "CS:KeyX", and F9 alone gives ":F9". The order C, A, S is
// part of the format, because the page compares whole strings with indexOf: an id written as
// "SC:KeyX" would match no key press. The code is added unchecked and has to equal the event's
// code in upper and lower case.
std::string PageKeyId(bool ctrl, bool alt, bool shift, std::string_view code) {
  std::string id;
  if (ctrl) id += 'C';
  if (alt) id += 'A';
  if (shift) id += 'S';
  // The colon is written even without modifiers. It separates a modifier letter from a code that
  // may begin with the same letter, and the parser refuses a handed key without it.
  id += ':';
  id += code;
  return id;
}

// Fills the two kinds of placeholder in a copy of the template, first the handler name and then
// the key list. An empty handedKeys gives the list [], in which no key is found; Alt with Left or
// Right and mouse presses are still reported, since they do not depend on the list. Those two
// arrows are taken even inside an editable field, while listed keys are left to the field. Keys
// pressed with the meta key are left to the page in either case.
std::string PageKeyScript(const std::vector<std::string>& handedKeys) {
  std::string script = kKeyForward;
  const std::string marker = "__PAGE_KEY_HANDLER__";
  // The placeholder stands in both the keydown and the mousedown listener, so one replacement
  // would leave the other listener without its handler. The search resumes where the name was just
  // inserted, which ends only because the name does not itself contain the placeholder.
  for (std::size_t at = script.find(marker); at != std::string::npos; at = script.find(marker, at))
    script.replace(at, marker.size(), PageKeyHandlerName());
  // The list is written as JavaScript source, an array literal that takes the place of a bare word
  // in the template. Two keys give ["CS:KeyX",":F9"].
  std::string list = "[";
  for (const std::string& id : handedKeys) {
    // A length of 1 means that only the opening bracket is there, so the first id gets no comma.
    // Even an empty id adds its two quotes, so the test holds for every later one.
    if (list.size() > 1) list += ',';
    // Going through the literal writer keeps a quote or backslash in an id from ending the string
    // early, which would break the whole script and not just one key.
    list += JsStringLiteral(id);
  }
  list += ']';
  const std::string keys = "__HANDED_KEYS__";
  // This runs after the handler name is in place, so text that comes from the ids is not searched
  // for that placeholder. The template holds the list placeholder once, and it must stay there:
  // with nothing found, the position would be npos and replace would throw std::out_of_range.
  script.replace(script.find(keys), keys.size(), list);
  return script;
}

// Tells three message forms apart: P alone, K followed by a key id, and L or R with an optional S.
// A plain R leaves every field at its default, so a caller has to look at press and then at code
// before it reads left as a direction. For the arrow forms alt stays false although Alt was held,
// because the form itself implies it. The key means something only when the result is true, since
// a refused id may already have set some modifiers.
bool ParsePageKeyMessage(std::string_view message, PageKey& key) {
  // Starting from defaults lets the same object be passed for message after message; the branches
  // below only switch fields on and rely on the others being clear.
  key = PageKey();
  if (message == "P") {
    key.press = true;
    return true;
  }
  // A K needs at least two more characters, a colon and one of code. Shorter ones such as "K" or
  // "K:" fall through to the arrow test, which refuses them for their first letter.
  if (message.size() > 2 && message[0] == 'K') {
    const std::string_view id = message.substr(1);
    const std::size_t colon = id.find(':');
    // The colon's index is also the number of modifier letters, so at most 3 is allowed. In
    // "CS:KeyX" it is 2. An id ending at its colon is refused too, because an empty code is what
    // marks a message as not being a handed key.
    if (colon == std::string_view::npos || colon > 3 || colon + 1 == id.size()) return false;
    // With ":F9" this part is empty, the loop does not run and all modifiers stay false. The
    // letters are accepted in any order here, unlike in the page's comparison.
    for (char c : id.substr(0, colon)) {
      if (c == 'C') key.ctrl = true;
      else if (c == 'A') key.alt = true;
      else if (c == 'S') key.shift = true;
      else return false;
    }
    // Only the first colon separates; everything after it becomes the code. The copy is needed
    // because the view points into the caller's message, while the key may be kept longer.
    key.code = std::string(id.substr(colon + 1));
    return true;
  }
  // The test for an empty message comes first so that message[0] is read only when there is one.
  // Whatever matched neither form above ends here, so unknown messages give false.
  if (message.empty() || message.size() > 2 || (message[0] != 'L' && message[0] != 'R')) return false;
  // The only second character the page adds to an arrow is S, for Shift.
  if (message.size() == 2 && message[1] != 'S') return false;
  key.left = message[0] == 'L';
  // The length alone decides, since a second character is known to be S by now: "LS" gives left
  // and shift, "R" gives neither.
  key.shift = message.size() == 2;
  return true;
}

// The result carries its own quotes and can be pasted into a script as an expression. Being pure
// ASCII, it reads the same in whatever ASCII-compatible encoding the script is passed on. An empty
// text gives two quotes.
std::string JsStringLiteral(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  // The text is decoded first because an escape names a Unicode character and not a code page
  // byte: the letter alef is the byte E0 in Windows-1255 but U+05D0 in Unicode.
  for (char32_t cp : cp1255::ToUtf32(text)) {
    // Printable ASCII passes through, except the quote, which would end the literal, and the
    // backslash, which would start an escape. Control characters are escaped as well, because a
    // raw line break is not allowed inside a quoted JavaScript string.
    if (cp >= 0x20 && cp < 0x7F && cp != '"' && cp != '\\') {
      out += static_cast<char>(cp);
    } else {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 15];
    }
  }
  out += '"';
  return out;
}
