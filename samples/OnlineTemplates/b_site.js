// The frame of every page of the site: a bar of crumbs at the top (the site's root, the
// folders above the page and the page itself), a search restricted to the site's address when
// one is set, and the index lists of the folder and part pages.
//
// begin(title, crumbTitle1, crumbFile1, crumbTitle2, crumbFile2, ...)
// BeginIndex(n), AddIndex(title, file, kind), EndIndex()

var SiteKindMarks = {
  "folder": "\u25C2",
  "book": "\u25AB",
  "splited_book": "\u25A3",
  "book_start": "\u25B8",
  "book_mid": "\u25B8",
  "book_end": "\u25B8",
  "all_book": "\u25A0"
};

function SiteEscape(text) {
  return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                     .replace(/"/g, "&quot;");
}

function SiteText(text) {
  // Titles may carry the small print of the whole-book entry; nothing else is markup.
  return SiteEscape(text).replace(/&lt;(\/?)small&gt;/g, "<$1small>");
}

function begin(title) {
  var width = (typeof GlobalWidth == "number" && GlobalWidth > 0) ? GlobalWidth : 800;
  var html = '<div class="site-bar" dir="rtl" style="max-width:' + width + 'px">';
  html += '<a class="site-home" href="index.html">\u05DC\u05D5\u05DE\u05E8\u05D9\u05EA</a>';
  for (var i = 1; i + 1 < arguments.length; i += 2) {
    html += '<span class="site-sep"> \u203A </span>';
    html += '<a href="' + SiteEscape(arguments[i + 1]) + '">' + SiteText(arguments[i]) + '</a>';
  }
  if (typeof SearchBaseForGoogle == "string" && SearchBaseForGoogle != "") {
    html += '<form class="site-search" action="https://www.google.com/search" method="get">';
    html += '<input type="hidden" name="sitesearch" value="' + SiteEscape(SearchBaseForGoogle) + '">';
    html += '<input type="text" name="q" size="18">';
    html += '<input type="submit" value="\u05D7\u05E4\u05E9"></form>';
  }
  html += '</div>';
  document.write(html);
  document.title = title;
}

function BeginIndex(n) {
  document.write('<div class="site-index" dir="rtl"><ul>');
}

function AddIndex(title, file, kind) {
  var mark = SiteKindMarks[kind] || "";
  document.write('<li class="site-' + SiteEscape(kind) + '"><span class="site-mark">' + mark + '</span> ' +
                 '<a href="' + SiteEscape(file) + '">' + SiteText(title) + '</a></li>');
}

function EndIndex(n) {
  document.write('</ul></div>');
}
