/*
 * Holds the fixed texts that the settings panel offers and hands them out by operation code or
 * menu position. The operation help is a table indexed directly by code, which OperationHelpText
 * checks for range and converts from UTF-8 to Windows-1255 on each call. The wildcard help takes a
 * shorter path and is returned as it stands. The wrap presets and macro names are plain arrays
 * that callers read themselves, using the counts in the header as bounds. All the data is
 * constant, so there is no loading step and no order of calls to keep.
 */
#include "replacer/actions/ActionHelp.h"

#include "platform/CodePage.h"
#include "replacer/engine/ScriptAction.h"

namespace replacer {

namespace {

// The help of each operation code. The texts are UTF-8 here (one of them holds Hebrew letters)
// and given out in Windows-1255.
const char* const kOperationHelp[kOperationCount] = {
    // 0
    "REPLACE - replace simple or wildcard on curent scope, default wildcards are H for HEBREW string h for HEBREW "
    "char, N for number n for digit, C for every string exclude <BLANK> nad <CRLF>",
    // 1
    "WRAP - Add Prefix and Suffix before and after the scope, if scope type is line - the suffix appended before the "
    "<CRLF>",
    // 2
    "REMOVE - Removes all current scope",
    // 3
    "CALL - Call to another replace file (name should be specified without path or '.REP' suffix)",
    // 4
    "REMOVE NIKUD - Remove all nikuds on current scope",
    // 5
    "IMPROVE DOC - don't let the specified tags to cross a lines started with ~ @ # - move it as required",
    // 6
    "SET WILDCARD - Add new wildcard or Chage default H h N n C c\r\n"
    "\r\n"
    "Format: MinLen, MaxLen, Range / Value, Range / Value ...\r\n"
    "\r\n"
    "Range: BeginCharacter - EndCharacter              Value: Character\r\n"
    "\r\n"
    "Special values: <COMMA> <MINUS> <SPACE> <DOT> <GERESH>                                         <GRESHIM>\r\n"
    "\r\n"
    "Special ranges: <HEBREW> <NIKUD> <DIGITS> <PISUK> \r\n"
    "                          <UPPER> <LOWER>\r\n"
    "\r\n"
    "NOTE: If ranges/values undefined - remove existing entry\r\n"
    "\r\n"
    "Example: 1,10,A-Z,a-z,?,<COMMA>\r\n",
    // 7: no help text.
    "",
    // 8
    "Replace only BEGIN END Bounts without the text inside\r\n"
    "\r\n"
    "For example:\r\n"
    "\r\n"
    "   If BEGIN is '(' and END is ')'\r\n"
    "   And the NewBeginText is '[' and the NewEndText is ']'\r\n"
    "   The brackets will be replaced but the text inside remains unchanged\r\n"
    "\r\n"
    "Note1: Scope Exclude options 'Exc' is not relevant on this mode\r\n"
    "\r\n"
    "Note2: Relevant only on scope mode 'Between BEGIN and END'\r\n"
    "\r\n"
    "Note3: Nesting tags are not supported",
    // 9
    "Every character prefixed by style character (creted by OCR to hold the style), convert it to the same letter but "
    "as BEGIN and END link HTML tabls, if characters specified as NESTING a non recurcive nested tags will be genrated "
    "for these characters.",
    // 10
    "Just break now",
    // 11
    "Merge titles from Zidizav book (on 2'nd text window) with a notes text (on main input), add the higher level "
    "titles, and change the lowest level to '! XXX' title format\r\n"
    "\r\n"
    "The notes referance should appears in both notes and Zidizav text inside a special delimiter (e.g <XX>)",
    // 12
    "Split multiline tags to single line tags,\r\n"
    "\r\n"
    "Add end tag at the end of line and start tag on the start of the next line if tag located on more then one line, "
    "you can use | seperator for some kinds of tags, e.g: BeginTag[s]=<b>|<i>  EndTag[s]=</b>|</i>\r\n"
    "\r\n"
    "Note1: This mode not working on scope mode 'Line by Line'\r\n"
    "Note2: Protects against nesting tags and extra destructors too",
    // 13
    "Merge comments from secondary files,\r\n"
    "\r\n"
    "The current embedded commets will be replaced by the new comments\r\n"
    "\r\n"
    "If Begin-End not defined for 2nd file: every non-empty line contains a comment\r\n"
    "\r\n"
    "If only End not defined for 2nd file the Prefix used as a delimiter\r\n"
    "\r\n"
    "Note: a blank or | also used as a delimiters\r\n"
    "\r\n"
    "\\n and \\r also supported in prefixes and suffixes\r\n"
    "\r\n"
    "New lines inside comments replaced with blanks\r\n"
    "\r\n"
    "To use it on WORD - on main document - replace ^f (footnote) by any special text e.g <N>, on notes text replace "
    "^f by <N> ^& (searched text)",
    // 14
    "REMOVE EXTRA CLOSE SCOPE - If any scope close text appears without scope start (nesting) its removed",
    // 15
    "MOVE AREA TO START OF SCOPE - Move area defined by begin...end to the start of current scope (add blank between)",
    // 16
    "COPY AREA TO END OF SCOPE\r\n"
    "\r\n"
    " Copy areas defined by begin...end to the end of current scope, used as a perperation for notes insertion at the "
    "button of a paragraph\r\n"
    "\r\n"
    "Use a new begin and end texts\r\n"
    "\r\n"
    "To add blanks use _ instead (replaced internally)\r\n"
    "\r\n"
    "Its possible to define a bommon prefix and suffix\r\n"
    "\r\n"
    "Its possible to define delimiter between two notes",
    // 17
    "CHECK NOTES\r\n"
    "\r\n"
    "Compares between note links\r\n"
    "        <NoteNumLinkBegin>nn<MainNumLinkEnd>\r\n"
    "to the actual notes\r\n"
    "       <NoteNumActBeg>nn<NoteNumActEnd> on a scope\r\n"
    "\r\n"
    "All on the same scope\r\n"
    "\r\n"
    "Ensure the same numbers on the same order\r\n"
    "\r\n"
    "When mismatch found - the text <ERROR> added at the start of the scope",
    // 18
    "General purpose fast solutions on Debug (on EXECUTE folder)  no params, should process line by line, append <SUS> "
    "if the last hebrew letter is not inside { } and there is no , . ? ! : after the last hebrew letter",
    // 19
    "Compare relevant characters on main file with secondary file and add <ERROR> after mismatched characters.\r\n"
    "\r\n"
    "All relvant characters defined directlly on parameter without ranges or delimiters, as is (blank also is a "
    "relevant character to be compared if specified),\r\n"
    "\r\n"
    "Example: אבגדהוזחטיכלמנסעפצקרשתםןץףך,",
    // 20
    "Merge corrections from secondary file\r\n"
    "\r\n"
    "Repalce all menukad texts inside the relevant scope (defines as operation argumens - not in 'Scopes' section) "
    "with texts on the secondary file (all words, word by word from the start of the 2'nd file, SPACE and CRLF and TAB "
    "are the only delimiters)\r\n"
    "\r\n",
    // 21
    "Balance starts and end of tags on selected scope\r\n"
    "\r\n"
    "Prevent recurcive tags\r\n"
    "\r\n"
    "Prevent EndTag before BeginTag\r\n"
    "\r\n"
    "Add missing BeginTag and EndTag at start/end of the scope\r\n"
    "\r\n"
    "any substring can be use for begin and end tags\r\n"
    "\r\n"
    "\r\n"
    "Note1: normally used with 'LineByLine' scope\r\n"
    "\r\n"
    "Note2: When 'LineByLine' scope used - the EndTag added (when required) before the \\n (10) mark",
    // 22
    "Add numerators instead of <Num> (numeric) and <NumAb> (alphabetic) texts, to reset value use <Num=1> or set to "
    "other value (the set allways gots a number also for alphabetic numerators)\r\n",
    // 23
    "Correct swapped brackets by toggle order (open close open close ...)\r\n",
    // 24
    "Merge zidizav high level title ^ into low level title ~ as a prefix:\r\n"
    "\r\n"
    " ~ hhhhh   +   ~ lllll => ~ hhhhh - lllll...\r\n"
    "\r\n"
    "The high level title remains as is",
    // 25
    "Clears previous global replace table\r\n"
    "\r\n"
    "see more details on RepalceTable EXECUTE\r\n"
    "\r\n",
    // 26
    "Add a single replace definitions to global replace table\r\n"
    "\r\n"
    "see more details on RepalceTable EXECUTE\r\n"
    "\r\n",
    // 27
    "Execute replaces by perviouselly defined global replaces table\r\n"
    "\r\n"
    "Its faster than a single replaces\r\n"
    "\r\n"
    "Its supports \\r \\n and \\t\r\n"
    "\r\n"
    "NOTE: The CLEAR and the ADD executed before actual running of the script, show its impossible to change it many "
    "times inside the script !!!",
};

// This text skips the code page conversion that the operation help goes through. That works
// because it is plain ASCII, whose bytes are the same in UTF-8 and Windows-1255. A Hebrew letter
// added here would be given out as UTF-8 bytes, so WildcardHelpText would then have to convert as
// OperationHelpText does. The line breaks are written out as CR LF inside the literals, since
// adjacent literals are joined with nothing between them.
const char* const kWildcardHelp =
    "WILDCARDS TEXTS\r\n"
    "\r\n"
    "Wildcard texts $A - $H and $a - $h are available, each one of them defines a set of relevant characters and min "
    "and max length\r\n"
    "\r\n"
    "The wildcards $H $h $D $d $C $c defined in this way:\r\n"
    "\r\n"
    "$H - Hebrew (with nikud) wildcard - Undefined size \r\n"
    "$h - Hebrew wildcard - single character\r\n"
    "\r\n"
    "$D - Digits wildcard - undefined size \r\n"
    "$d - Digits wildcard - single digit \r\n"
    "\r\n"
    "$C - All Character wildcard excluding SPACE - Undefined size \r\n"
    "$c - Every Character - single character\r\n"
    "\r\n"
    "$E - Nikud - undefined size \r\n"
    "$e - Nikud - single character\r\n"
    "\r\n"
    "You can set or redefine values on range $A - $H and $a - $h\r\n"
    "by using 'Set-Wildcard' command, Empty definieion clears the previous one";

}  // namespace

// The code is the index into the table, so the position of an entry is what ties a text to its
// operation. Code 7 has an empty string to hold its place; without it the texts of 8 to 27 would
// each move down by one. A comma missing between two entries would have the same effect, because
// the compiler joins neighbouring literals into one, and the last slot would become a null
// pointer. An operation added to kOperationCount needs an entry here and a row in the label table
// of ActionPanelRules.cpp.
std::string OperationHelpText(int code) {
  // Both ends are checked because the code may come from a script and is about to index the array:
  // -1 would read before it and kOperationCount one past its end. The caller gets an empty string
  // in these cases, just as for code 7, so an empty result means "nothing to show" and does not
  // tell an unknown code from a known one without help.
  if (code < 0 || code >= kOperationCount) return {};
  // Converting at this one point lets the table be written in readable UTF-8 while callers get the
  // code page the rest of the program uses. It matters for entry 19, whose example lists Hebrew
  // letters: each takes two bytes in UTF-8 and one in Windows-1255. The result is a new string, so
  // a caller may change or keep it freely.
  return cp1255::W(kOperationHelp[code]);
}

// Builds a new string from the constant on each call, so the caller owns its copy. The text has no
// code argument and is the same whichever operation is selected.
std::string WildcardHelpText() { return kWildcardHelp; }

// The order here is the index order that callers see. Each row is a pair that belongs together:
// choosing the first turns a wrapped x into <b>x</b>, so a prefix changed alone would leave its
// closing tag unmatched. The style attributes use single quotes, which need no escaping in these
// literals. A new row needs kWrapPresetCount raised too, or the array no longer compiles; raising
// only the count would add a row of null pointers.
const WrapPreset kWrapPresets[kWrapPresetCount] = {
    {"HTML Bold", "<b>", "</b>"},
    {"HTML Yellow mark", "<span style='background-color:yellow;'>", "</span>"},
    {"HTML Green mark", "<span style='background-color:#C8FFE3;'>", "</span>"},
    {"[[ ]]", "[[", "]]"},
    {"(( ))", "((", "))"},
};

// These are the literal texts of the macros, angle brackets included, so a different spelling here
// would no longer be the macro that condition texts understand. The names are ASCII and need no
// conversion. As with the presets, the count in the header and the number of names must change
// together, since a count too large leaves null pointers at the end.
const char* const kConditionMacroNames[kConditionMacroCount] = {"<AlefBet>", "<Nikud>", "<Abc>", "<Digits>",
                                                                "<Taamim>"};

}  // namespace replacer
