// The forms of active HTML that a book, a bundle or a downloaded page may hold, each with the
// reader's text it carries ("T<n>") and what must not be left of it once sanitised.
#pragma once

#include <string>
#include <vector>

// Supplies a table of test rows, each holding an input and the two checks on its sanitised result.
// The text must still be found, and no string in gone may turn up once the result is put in lower
// case. The table is built anew on each call and returned by value, so callers share no state.
// Rows do not depend on each other.
struct OutsideHtmlForm {
  std::string html;
  // T1 is also the start of T10 to T19, so a plain substring search proves a row's text survived
  // only if the rows are sanitised separately.
  std::string text;               // stays readable
  // Write these in lower case: an upper-case letter could never match the lowered result, and the
  // check would pass unnoticed.
  std::vector<std::string> gone;  // none of these may be left (compared in lower case)
};

inline std::vector<OutsideHtmlForm> OutsideHtmlForms() {
  // Rows follow the field order html, text, gone; swapping the first two still compiles. A string
  // in gone should occur in the lowered html, or it proves nothing. T20 lists "script:" because a
  // character reference splits "javascript" in its source, and T16 lists "manager_2" without the
  // "!", which is written there as &#33;.
  return {
      {"<iframe src=\"../../Books/evil.htm\">T1</iframe>", "T1", {"<iframe", "evil.htm"}},
      {"<object data=\"../../Books/evil.htm\">T2</object>", "T2", {"<object", "evil.htm"}},
      {"<embed src=\"file:///tmp/evil.htm\">T3", "T3", {"<embed", "evil.htm"}},
      {"<frameset><frame src=evil.htm>T4</frameset>", "T4", {"<frame", "evil.htm"}},
      {"<form action=\"#open_download_manager_2!\"><button>T5</button></form>",
       "T5",
       {"<form", "<button", "manager_2!"}},
      {"<meta http-equiv=\"refresh\" content=\"0;url=#open_download_manager_2!\">T6", "T6", {"<meta", "refresh"}},
      {"<base href=\"file:///tmp/\">T7", "T7", {"<base", "file:///tmp"}},
      {"<link rel=import href=\"evil.htm\">T8", "T8", {"<link", "evil.htm"}},
      {"<svg><a><animate attributeName=\"href\" values=\"#open_download_manager_3!;#x\" "
       "dur=\"1000s\"/><text>T9</text></a></svg>",
       "T9",
       {"<svg", "<animate", "manager_3!"}},
      {"<svg><a><set attributeName=\"xlink:href\" to=\"#open_download_manager_3!\"/><text>T10</text></a></svg>",
       "T10",
       {"<svg", "<set", "manager_3!"}},
      {"<svg><a xlink:href=\"#open_download_manager_3!\"><text>T11</text></a></svg>", "T11", {"<svg", "manager_3!"}},
      {"<math><mrow href=\"#open_download_manager_2!\"><mi>T12</mi></mrow></math>",
       "T12",
       {"<math", "<mrow", "manager_2!"}},
      {"<iframe srcdoc=\"&lt;script&gt;top.location='#open_download_manager_2!'&lt;/script&gt;\">T13</iframe>",
       "T13",
       {"<iframe", "srcdoc", "manager_2!"}},
      {"<span style=\"background:url(javascript:top.location='#x!')\">T14</span>", "T14", {"url(", "javascript"}},
      {"<span style=\"@import 'evil.css'\">T15</span><style>@import url(evil.css);</style>",
       "T15",
       {"@import", "evil.css"}},
      {"<a href=\"&#35;open_download_manager_2&#33;\">T16</a>", "T16", {"&#33;", "manager_2"}},
      {"<a href=\"#open_download_manager_2&excl;\">T17</a>", "T17", {"&excl;", "manager_2"}},
      {"<IfRaMe SrC=\"../../Books/evil.htm\">T18</iFrAmE>", "T18", {"<iframe", "evil.htm"}},
      {"<A HREF=\"JaVaScRiPt:location='#x!'\">T19</A>", "T19", {"javascript", "#x!"}},
      {"<a href=\"java&#x09;script:location='#x!'\">T20</a>", "T20", {"script:", "#x!"}},
      {"<ScRiPt>location='#open_download_manager_2!'</sCrIpT>T21", "T21", {"<script", "manager_2!"}},
      {"<img src=\"x.gif\" OnError=\"location='#x!'\">T22", "T22", {"onerror", "#x!"}},
      {"<a href=\"data:text/html,&lt;script&gt;top.location='#x!'&lt;/script&gt;\">T23</a>", "T23", {"data:", "#x!"}},
      {"<img src=\"javascript:location='#x!'\">T24", "T24", {"javascript", "#x!"}},
  };
}
