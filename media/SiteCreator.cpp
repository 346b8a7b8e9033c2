/*
 * Turns the checked books into linked HTML pages in the output folder. Create saves the settings,
 * prepares the folder and starts CreateSite, which puts the books into a SiteIndex and walks its
 * files, writing index pages and calling ExportBook for the book entries. ExportBook renders a
 * book whole, or splits it at its headings by pointing the book's record at a temporary copy, so
 * that the same render call gives one part. FinalFilterAndReplacer then reopens the page by its
 * path, so the page must be closed first. Global flags, record paths and fixed work file names are
 * shared, so exports must run one at a time. Init comes first, since it sets the folders and the
 * page prefix.
 */
#include "media/SiteCreator.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/text/utils.h"
#include "library/BookHeader.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "library/CombinedBookDefinition.h"
#include "library/CosmeticsOptions.h"
#include "media/ModifySaveManager.h"
#include "media/SiteIndex.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/BookRenderer.h"
#include "render/RenderGlobals.h"

namespace {

constexpr const char* kSection = "General";

// One setting of SiteCreatorConfig.cfg: its key, its default and the field it binds, a number
// or a text; the page width's text is stored as its number. Reading and saving go over the
// table, in the order a new file lists them.
struct SiteSetting {
  const char* key;
  const char* defaultText;
  // A row sets either number or text and leaves the other null; loading and saving test these
  // pointers to choose the type.
  int SiteCreatorSettings::* number = nullptr;
  std::string SiteCreatorSettings::* text = nullptr;
  // Only read together with text: the field is a string in memory but goes through GetInt and
  // SetInt in the file.
  bool storedAsNumber = false;
};
using S = SiteCreatorSettings;
// A new setting needs only a row here and a field in SiteCreatorSettings; LoadSettings and
// SaveSettings pick it up from the table.
const SiteSetting kSiteSettings[] = {
    {"m_clear_dest", "0", &S::m_clear_dest},
    {"m_copy_pictures", "0", &S::m_copy_pictures},
    {"m_create_books", "0", &S::m_create_books},
    {"m_copy_default_files", "0", &S::m_copy_default_files},
    {"m_create_indexes", "0", &S::m_create_indexes},
    // The site is local unless an address of an online copy is given.
    {"m_base_url_for_google_search", "", nullptr, &S::m_base_url_for_google_search},
    {"m_page_width", "800", nullptr, &S::m_page_width, true},
};
// A reference of a picture tag or a style's url( longer than this is not rewritten.
constexpr std::size_t kMaxReference = 512;

void Tell(const std::string& text) { ShowUserMessage(text, FailureTitle(), kMsgOk | kMsgIconError); }

// A null file or an empty text writes nothing, so callers may pass an empty prefix as it is.
void Put(std::FILE* f, std::string_view text) {
  if (f && !text.empty()) std::fwrite(text.data(), 1, text.size(), f);
}

// The rank orders the heading marks and 0 means the character is none of them. CopyPartOfFile ends
// a part at a heading of equal or larger rank, so the order of these numbers decides where parts
// end.
int HeadingRank(char c) {
  switch (c) {
    case '~': return 2;
    case '@': return 3;
    case '#': return 4;
    case '^': return 5;
    default: return 0;
  }
}

// The lines of a text, each with its line end ("\n", or the rest at the end of the text).
template <class F>
void ForEachLine(const std::string& text, F&& f) {
  // f gets the line and its byte offset in text, and returns false to stop the walk. For "a\nbc"
  // it is called with "a\n" at 0 and "bc" at 2; an empty text gives no call.
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (!f(std::string_view(text).substr(at, end - at), at)) return;
    at = end;
  }
}

// The site flags and record paths of one rendering, given back on every way out.
class RenderingScope {
 public:
  // The old values are taken before the flags change. With part false, g_SitePartMode keeps its
  // present value rather than being cleared.
  explicit RenderingScope(bool part) : site_(g_SiteExportMode), part_(g_SitePartMode), exporting_(g_ExportingBookHtml) {
    g_SiteExportMode = true;
    if (part) g_SitePartMode = 1;
  }
  ~RenderingScope() {
    // Paths go back in reverse order, so a record pointed at twice ends with the path it had
    // before the first change.
    for (auto it = paths_.rbegin(); it != paths_.rend(); ++it) it->first->path = it->second;
    g_SiteExportMode = site_;
    g_SitePartMode = part_;
    g_ExportingBookHtml = exporting_;
  }
  RenderingScope(const RenderingScope&) = delete;
  RenderingScope& operator=(const RenderingScope&) = delete;
  void PointAt(BookInfo* book, const std::string& path) {
    if (!book || !book->owner) return;
    // The old path must be saved before the next line overwrites it. The record itself is not
    // owned and has to outlive this scope.
    paths_.emplace_back(book->owner, book->owner->path);
    book->owner->path = path;
  }

 private:
  bool site_;
  std::uint8_t part_;
  std::uint8_t exporting_;
  std::vector<std::pair<BookRecord*, std::string>> paths_;
};

// Writes a file of the site (or a work file) beside its place and renames it over the old one:
// a reader of the site never sees half a page. The pages are made again by every build, so
// they are not flushed to the disk one by one.
bool WriteReplacing(const std::string& path, std::string_view data) {
  const std::string tmp = plat::TempSiblingPath(path);
  std::FILE* f = plat::OpenFile(tmp, "wb");
  if (!f) return false;
  const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose comes first in the condition, so the file is closed in every case before it is renamed
  // or removed. Its result counts too, because buffered data may fail to reach the disk only at
  // the close.
  if (std::fclose(f) != 0 || !written || !plat::RenameFile(tmp, path)) {
    plat::RemoveFile(tmp);
    return false;
  }
  return true;
}

std::string Quoted(const std::string& text) { return "\"" + JsText(text) + "\""; }

// The crumbs of an index file: its folders from the top one down to itself, "root" left out.
std::string CrumbsOf(const IndexFile& file) {
  // The walk goes from the file up through its parents, so the chain is read backwards below to
  // put the top folder first. Folder A holding B gives "A","a.html", "B","b.html"; the root file
  // itself gives an empty string.
  std::vector<const IndexFile*> chain;
  for (const IndexFile* f = &file; f; f = f->parent)
    if (f->key != "root") chain.push_back(f);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += ", ";
    out += Quoted((*it)->title) + "," + Quoted((*it)->fileName);
  }
  return out;
}

// Title and file name pass through JsText, but kind is put in as it stands, so it must be a plain
// word such as "book" or "folder".
std::string AddIndexLine(const std::string& title, const std::string& file, const char* kind) {
  return "<script>\tAddIndex(" + Quoted(title) + ", " + Quoted(file) + ", \"" + kind + "\"); </script>\n";
}

// A picture path taken from a page: relative and without a ".." component.
bool IsSafePicturePath(const std::string& path) {
  // The ':' test turns away drive letters and web addresses alike. Separators must already be '/',
  // which the caller sees to.
  if (path.empty() || path[0] == '/' || path.find(':') != std::string::npos) return false;
  std::size_t at = 0;
  // Whole components are compared, so "a..b" passes while "a/../b" does not. The last component
  // has no '/' after it; its end is set to the text's size, and the next start lies past it and
  // ends the loop.
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    if (path.compare(at, end - at, "..") == 0) return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

// strtol stops at the first character that is no digit, so "800px" gives 800 and an empty text
// gives 0.
int SitePageWidthOf(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

// An empty render function is accepted; each export tests render_ before calling it and counts an
// empty one as a failed rendering.
SiteCreator::SiteCreator(SiteRenderFunction render) : render_(std::move(render)) {}

SiteCreatorSink& SiteCreator::Sink() { return sink ? *sink : defaultSink_; }

void SiteCreator::Init() {
  // The path must be set before LoadSettings, which reads from it and which SaveSettings later
  // writes to.
  settingsPath = plat::JoinPath(g_UserDataFolder, "SiteCreatorConfig.cfg");
  LoadSettings();
  outputFolder = plat::JoinPath(g_UserDataFolder, "online");
  plat::MakeFolder(outputFolder);
  templateFolder = plat::ResolveCase(plat::JoinPath(g_ProgramFolder, "OnlineTemplates"));
  booksPrefix = plat::JoinPath(g_ProgramFolder, "books") + "/";
  const std::string prefixPath = plat::ResolveCase(plat::JoinPath(templateFolder, "b_prefix.js"));
  pagePrefix.clear();
  // The added line end keeps the page's first script tag off the prefix's last line. Without the
  // prefix file there is only a warning, and pages are written with no prefix.
  if (plat::ReadFile(prefixPath, pagePrefix)) pagePrefix += "\n";
  else ShowUserMessage("WARNING: missing file " + prefixPath + "!", FailureTitle(), kMsgOk | kMsgIconWarning);
  pageWidth = SitePageWidthOf(settings.m_page_width);
}

void SiteCreator::LoadSettings() {
  config.Load(settingsPath);
  for (const SiteSetting& s : kSiteSettings) {
    if (s.number) settings.*s.number = config.GetInt(kSection, s.key, s.defaultText);
    // The number is turned back into text, so the width field holds a plain decimal number after
    // loading.
    if (s.text && s.storedAsNumber) settings.*s.text = std::to_string(config.GetInt(kSection, s.key, s.defaultText));
    else if (s.text) settings.*s.text = config.GetString(kSection, s.key, s.defaultText);
  }
  pageWidth = SitePageWidthOf(settings.m_page_width);
}

void SiteCreator::SaveSettings() {
  for (const SiteSetting& s : kSiteSettings) {
    if (s.number) config.SetInt(kSection, s.key, settings.*s.number);
    // The text is parsed here, so a width that does not start with a number is stored as 0.
    if (s.text && s.storedAsNumber) config.SetInt(kSection, s.key, SitePageWidthOf(settings.*s.text));
    else if (s.text) config.SetString(kSection, s.key, settings.*s.text);
  }
  config.Save(settingsPath, true, true, false);
  pageWidth = SitePageWidthOf(settings.m_page_width);
}

void SiteCreator::Create() {
  // Saving comes before any work on the folder, so the choices are kept even when the build is
  // stopped later.
  SaveSettings();
  if (settings.m_clear_dest) {
    const int answer = ShowUserMessage(W1255("האם אתה בטוח שברצונך למחוק את ספריית אונליין הנוכחית ?"),
                                       W1255("האם למחוק"), kMsgYesNoCancel | kMsgIconQuestion | kMsgRightToLeft);
    // Only Yes deletes. No and Cancel both skip the clearing and the build goes on. Files directly
    // in the folder are removed; subfolders stay.
    if (answer == kIdYes)
      for (const plat::FolderEntry& e : plat::ListFolder(outputFolder))
        if (!e.isFolder) plat::RemoveFile(plat::JoinPath(outputFolder, e.name));
  }
  // Written on every build and after the clearing, which would otherwise delete it. The address
  // goes through JsText because it lands inside a script string.
  const std::string params = "// this flle overides the values on b_defaults.js\n\nvar\t\tSearchBaseForGoogle=\"" +
                             JsText(settings.m_base_url_for_google_search) +
                             "\";\nvar\t\tGlobalWidth=" + std::to_string(SitePageWidthOf(settings.m_page_width)) +
                             ";\n";
  if (!plat::WriteFileAtomic(plat::JoinPath(outputFolder, "b_params.js"), params))
    Tell("EROR: fail to write online\\b_params.js file!");
  if (settings.m_copy_default_files)
    for (const plat::FolderEntry& e : plat::ListFolder(templateFolder))
      if (!e.isFolder)
        plat::CopyFile(plat::JoinPath(templateFolder, e.name), plat::JoinPath(outputFolder, e.name), true);
  // Either switch starts the same walk over the index, since books are exported while their index
  // entries are visited.
  if (settings.m_create_indexes || settings.m_create_books)
    CreateSite(settings.m_create_indexes != 0, settings.m_create_books != 0);
}

bool SiteCreator::CreateSite(bool createIndexes, bool createBooks) {
  SiteCreatorSink& out = Sink();
  out.SetBusy(true);
  SiteIndex index(booksPrefix);
  pageWidth = SitePageWidthOf(settings.m_page_width);

  std::vector<BookInfo*> books;
  {
    // The flag is put back right after the tree is read; the renderings later set it for
    // themselves through RenderingScope.
    const bool before = g_SiteExportMode;
    g_SiteExportMode = true;
    if (checkedBooks) books = checkedBooks();
    g_SiteExportMode = before;
  }
  for (BookInfo* book : books) {
    if (!book || !book->owner) continue;
    const std::string& path = book->owner->path;
    // This and the next tests leave a book out of the site altogether: it gets neither an index
    // line nor a page.
    if (path.find("_HORADOT") != std::string::npos) continue;
    if (book->uniqueId >= 20000) continue;
    // Values 0 and 2 let the book in; any other value keeps it out.
    if (book->hiddenFromIndex != 0 && book->hiddenFromIndex != 2) continue;
    std::string options;
    GlobalGetBookCosmetics(options, book);
    // The options are searched as plain text, so either setting counts wherever it stands in the
    // string.
    if (options.find("#download=1") != std::string::npos || options.find("#sem=0") != std::string::npos) continue;
    index.AddBook(plat::NormalizeSeparators(path), book);
  }

  const std::string& name = W1255("לומרית");
  // Taken after all books are added, since it is the range of the progress bar and the total in
  // the caption.
  const int total = index.EntryCount();
  out.SetProgressRange(total);
  out.SetProgress(0);
  out.ShowProgress(true);
  int position = 0;
  bool stopped = false;
  for (IndexFile& file : index.Files()) {
    // A file without entries gets no page.
    if (!file.first) continue;
    ModifySaveManager manager(tempCounter);
    std::FILE* page = manager.fopen(plat::JoinPath(outputFolder, file.fileName), "wt");
    if (!page) {
      Tell("Error: fail to create output file!");
      break;
    }
    Put(page, pagePrefix);
    // The same crumbs serve the index page and the books listed on it, as both lie under this
    // folder.
    const std::string crumbs = CrumbsOf(file);
    if (crumbs.empty()) Put(page, "<script> begin (\"" + name + "\");</script>\n");
    else Put(page, "<script> begin (\"" + name + "\"," + crumbs + ");</script>\n");
    Put(page, "<script> BeginIndex (0); </script>");
    // A stop seen during an entry still lets that entry finish, and the loop ends before the next
    // one. The page then gets its EndIndex line and is closed as usual.
    for (IndexEntry* entry = file.first; entry && !stopped; entry = entry->next) {
      const char* kind = entry->book ? "book" : "folder";
      if (out.StopRequested()) stopped = true;
      if (entry->book) {
        // When books are exported, ExportBook's result decides the kind, and any value but 2
        // leaves it as "book". When they are not, the split marker alone decides, so the index can
        // be made without rendering.
        if (createBooks) {
          if (ExportBook(entry->book, entry, crumbs, false) == 2) kind = "splited_book";
        } else if (GetSplitMarker(entry->book)) {
          kind = "splited_book";
        }
      }
      Put(page, AddIndexLine(entry->title, entry->fileName, kind));
      ++position;
      out.SetProgress(position);
      char caption[96];
      std::snprintf(caption, sizeof caption, "Site creator - %d / %d done ...", position, total);
      out.SetCaption(caption);
    }
    Put(page, "<script> EndIndex (0); </script>");
    // The loop above runs even when no indexes were asked for, because it is what exports the
    // books. The second argument tells the manager which of the two cases this is.
    manager.fclose(page, !createIndexes);
    if (stopped) {
      // The key must be up before the message opens, or an Escape still held could dismiss it.
      out.WaitForStopRelease();
      Tell("Operation aborted by the user!");
      break;
    }
  }
  out.SetCaption(stopped ? "Site creator - BREAKED" : "Site creator - finish");
  // index.html is the name web servers commonly open for a folder, so the root page is offered
  // under it as well.
  const std::string root = plat::JoinPath(outputFolder, "a_root.html");
  if (plat::FileExists(root)) plat::CopyFile(root, plat::JoinPath(outputFolder, "index.html"), true);
  out.ShowProgress(false);
  out.SetBusy(false);
  return true;
}

char SiteCreator::GetSplitMarker(const BookInfo* book) const {
  std::string options;
  GlobalGetBookCosmetics(options, book);
  // "#sem=0" anywhere in the options turns splitting off, even if another "#sem=" stands before
  // it.
  if (options.find("#sem=0") != std::string::npos) return 0;
  const std::size_t at = options.find("#sem=");
  // The mark is the character after the five of "#sem=", so an option cut off right there gives no
  // mark.
  if (at == std::string::npos || at + 5 >= options.size()) return 0;
  const char c = options[at + 5];
  // A mark is taken as it is and '4' stands for '#': "#sem=@" gives '@', "#sem=4" gives '#', and
  // "#sem=1" gives 0.
  if (HeadingRank(c)) return c;
  return c == '4' ? '#' : 0;
}

void SiteCreator::WritePageHead(std::FILE* page, const std::string& first, const std::string& crumbs,
                                const std::string& third, const std::string& fourth, const BookInfo* fontNoticeBook) {
  Put(page, pagePrefix);
  std::string line = "<script> begin (" + Quoted(first) + ",";
  // The crumbs come already quoted and separated by commas, so they are added without Quoted, and
  // an empty list must add no comma.
  if (!crumbs.empty()) line += crumbs + ",";
  line += Quoted(third) + "," + Quoted(fourth) + ");</script>\n";
  Put(page, line);
  // Part pages pass a null book and so never carry the notice; the pages ExportBook opens pass
  // theirs.
  if (fontNoticeBook && VowelModeOf(GetBookCosmetics(fontNoticeBook)) == 2) WriteTaamimFontNotice(page);
}

bool SiteCreator::AppendFile(std::FILE* page, const std::string& path) {
  std::string text;
  if (!plat::ReadFile(path, text)) return false;
  Put(page, text);
  return true;
}

int SiteCreator::ExportBook(BookInfo* book, IndexEntry* entry, const std::string& crumbs, bool noSplit) {
  if (!book || !entry) return 0;
  const std::string pagePath = plat::JoinPath(outputFolder, entry->fileName);
  // noSplit is set for the "_all" page. It forces the whole-book way below and so ends the
  // recursion after one step.
  const char mark = noSplit ? 0 : GetSplitMarker(book);
  ModifySaveManager manager(tempCounter);
  std::FILE* page = manager.fopen(pagePath, "wt");
  if (!page) {
    Tell("ERROR: fail to write file '" + pagePath + "'!");
    return 0;
  }
  WritePageHead(page, entry->title, crumbs, entry->title, entry->fileName, book);

  if (!mark) {
    const std::string rendered = plat::JoinPath(g_TempFolder, "ModifySave2.tmp");
    bool ok;
    {
      // The scope closes before the result is used, so the flags are back before any message or
      // later export.
      RenderingScope scope(false);
      ok = render_ && render_(book->uniqueId, rendered.c_str());
    }
    // When rendering or reading fails, the page is still closed through the manager, holding only
    // its head, and 0 goes to the caller.
    if (!ok || !AppendFile(page, rendered)) {
      manager.fclose(page, false);
      return 0;
    }
    // The page has to be closed before the filter, which opens it again by its path.
    manager.fclose(page, false);
    return FinalFilterAndReplacer(pagePath) ? 1 : 0;
  }

  const std::string bookPath = book->owner ? book->owner->path : std::string();
  const bool mixed = book->IsCombined();
  // A combined book is split by the headings of its layer 0, so the part titles and their number
  // come from that layer.
  const std::string source = mixed ? GetMixedDisplayFileName(bookPath, 0, nullptr) : bookPath;
  if (source.empty()) {
    Put(page, "<script> EndIndex (); </script>");
    manager.fclose(page, false);
    return 2;
  }
  const SplitInfo parts = GetSplitInfo(source, mark);
  Put(page, "<script> BeginIndex (0); </script>");
  // The book itself becomes the last crumb of its parts, so a part page can lead back to this
  // index.
  const std::string partCrumbs =
      (crumbs.empty() ? std::string() : crumbs + ",") + Quoted(entry->title) + "," + Quoted(entry->fileName);
  std::string stem = entry->fileName;
  // Part names are built on the name without its ending: "a.html" gives "a_part_1.html",
  // "a_part_2.html" and so on.
  if (stem.size() >= 5 && stem.compare(stem.size() - 5, 5, ".html") == 0) stem.resize(stem.size() - 5);
  bool allParts = true;
  for (int i = 0; i < parts.Count(); ++i) {
    // Three parts become book_start, book_mid and book_end. A single part is book_start, because
    // the first test wins.
    const char* kind = i == 0 ? "book_start" : (i == parts.Count() - 1 ? "book_end" : "book_mid");
    const std::string partName = stem + "_part_" + std::to_string(i + 1) + ".html";
    const std::string partPath = plat::JoinPath(outputFolder, partName);
    Put(page, AddIndexLine(parts.titles[i], partName, kind));
    const bool ok = mixed ? CreateMixedPartHtmlFiles(source, partPath, partName, entry->title, parts.titles[i], mark, i,
                                                     partCrumbs, book, bookPath, mark)
                          : CreateSimplePartHtmlFile(bookPath, partPath, partName, entry->title, parts.titles[i], mark,
                                                     parts.offsets[i], partCrumbs, book);
    // A failed part does not end the loop; the remaining parts are still made and only the result
    // changes.
    if (!ok) allParts = false;
    FinalFilterAndReplacer(partPath);
  }
  const std::string ownName = entry->fileName, ownTitle = entry->title;
  // ExportBook takes its names from the entry, so the entry is renamed for the nested call. Both
  // fields must be restored afterwards, because CreateSite writes its index line from them once
  // this method returns.
  entry->fileName = stem + "_all.html";
  entry->title = ownTitle + W1255(" - כל הספר");
  ExportBook(book, entry, partCrumbs, true);
  // This must stay before the restoring lines, since the link needs the "_all" name still in the
  // entry.
  Put(page, "<script>\tAddIndex(\"" + W1255("כל הספר<small><small> (זמן הטעינה והגלגול יכול להתארך)</small></small>") +
                "\", " + Quoted(entry->fileName) + ", \"all_book\"); </script>\n");
  entry->fileName = ownName;
  entry->title = ownTitle;
  Put(page, "<script> EndIndex (); </script>");
  manager.fclose(page, false);
  return allParts ? 2 : 0;
}

bool SiteCreator::CreateSimplePartHtmlFile(const std::string& bookPath, const std::string& partPath,
                                           const std::string& partName, const std::string& title,
                                           const std::string& partTitle, char mark, std::int64_t offset,
                                           const std::string& partCrumbs, BookInfo* book) {
  ModifySaveManager manager(tempCounter);
  std::FILE* page = manager.fopen(partPath, "wt");
  if (!page) {
    Tell("ERROR: fail to read input file " + partPath);
    return false;
  }
  WritePageHead(page, title + " - " + partTitle, partCrumbs, partTitle, partName, nullptr);
  const std::string copy = plat::JoinPath(g_TempFolder, "CreateSimplePartHtmlTempFile2.tmp");
  const std::string rendered = plat::JoinPath(g_TempFolder, "CreateSimplePartHtmlTempFile1.tmp");
  // The copy holds the book's header followed by the one part, so it can be rendered like a
  // complete book.
  const bool copied = CopyPartOfFile(bookPath, copy, offset, mark);
  bool ok;
  {
    RenderingScope scope(true);
    // The renderer is given only the book's id, so the changed path in the record is what makes it
    // read the copy.
    scope.PointAt(book, copy);
    ok = render_ && render_(book->uniqueId, rendered.c_str());
  }
  // Removed only after the scope has given the record its own path back, so the record never names
  // a deleted file.
  plat::RemoveFile(copy);
  if (!AppendFile(page, rendered)) {
    manager.fclose(page, false);
    Tell("ERROR: fail to read tempt file " + rendered);
    return false;
  }
  manager.fclose(page, false);
  // The next part uses the same work file name. Left in place, this page could be appended to that
  // part if its rendering wrote nothing.
  plat::RemoveFile(rendered);
  return copied && ok;
}

bool SiteCreator::CreateMixedPartHtmlFiles(const std::string& mainLayerPath, const std::string& partPath,
                                           const std::string& partName, const std::string& title,
                                           const std::string& partTitle, char mark, int partIndex,
                                           const std::string& partCrumbs, BookInfo* book,
                                           const std::string& definitionPath, char layerMark) {
  GetSplitInfo(mainLayerPath, mark);
  int layerCount = 0;
  GetMixedDisplayFileName(definitionPath, 0, &layerCount);
  // The main layer is looked up as a book of its own, because its record must be pointed at the
  // copy of that layer during rendering.
  BookInfo* mainBook = GlobalFindBookByUniqueId(ReadBookUniqueId(mainLayerPath));
  if (!mainBook) {
    Tell("Unrecognized main file unique id!");
    return false;
  }
  std::vector<std::string> layers;
  for (int f = 0; f < layerCount; ++f) layers.push_back(GetMixedDisplayFileName(definitionPath, f, nullptr));
  // The offsets are worked out at part 0 and reused for the later parts, which saves reading the
  // layers again. Parts of one book must therefore be made in order from 0: two displays with
  // equally many layers are not told apart here.
  if (partIndex == 0 || layerOffsets_.size() != layers.size()) {
    layerOffsets_.assign(layers.size(), {});
    for (std::size_t f = 0; f < layers.size(); ++f)
      if (!layers[f].empty()) layerOffsets_[f] = GetSplitInfo(layers[f], layerMark).offsets;
  }
  std::string mainCopy;
  for (std::size_t f = 0; f < layers.size(); ++f) {
    // The layers keep their file names and go into the same folder as the copy of the definition.
    // An empty result means that the layer's path had no folder part.
    const std::string copy = MakeTempSiblingPath(layers[f], g_TempFolder);
    if (copy.empty()) {
      Tell("ERROR: CreateMixedPartHtmlFiles Failed to create a tempoarary file name!");
      return false;
    }
    // A layer with fewer headings of the mark than the main text gives only its header.
    std::int64_t offset = static_cast<std::int64_t>(plat::Stat(layers[f]).size);
    // Without such a heading the offset stays at the file's size, which CopyPartOfFile's range
    // test turns away, leaving the header alone. With three headings in a layer, indexes 0 to 2
    // take their offsets and index 3 keeps the size.
    if (partIndex < static_cast<int>(layerOffsets_[f].size())) offset = layerOffsets_[f][partIndex];
    if (!CopyPartOfFile(layers[f], copy, offset, layerMark)) {
      Tell("ERROR: CreateMixedPartHtmlFiles Failed to copy to temp file!");
      return false;
    }
    if (f == 0) mainCopy = copy;
  }
  ModifySaveManager manager(tempCounter);
  std::FILE* page = manager.fopen(partPath, "wt");
  if (!page) {
    Tell("ERROR: fail to read input file " + partPath);
    return false;
  }
  WritePageHead(page, title + " - " + partTitle, partCrumbs, partTitle, partName, nullptr);
  const std::string definitionCopy = MakeTempSiblingPath(definitionPath, g_TempFolder);
  if (definitionCopy.empty() || !plat::CopyFile(definitionPath, definitionCopy, true)) {
    manager.fclose(page, false);
    Tell("ERROR: CreateMixedPartHtmlFiles_temp failed to copy layer file to temp");
    return false;
  }
  const std::string rendered = plat::JoinPath(g_TempFolder, "CreateMixedPartHtmlFiles_temp.html");
  bool ok;
  {
    RenderingScope scope(true);
    scope.PointAt(book, definitionCopy);
    // When the main layer is the book being exported, its path must go on naming the definition
    // copy, so it is not pointed a second time.
    if (mainBook != book) scope.PointAt(mainBook, mainCopy);
    ok = render_ && render_(book->uniqueId, rendered.c_str());
  }
  plat::RemoveFile(definitionCopy);
  if (!AppendFile(page, rendered)) {
    manager.fclose(page, false);
    Tell("ERROR: fail to read tempt file " + rendered);
    return false;
  }
  manager.fclose(page, false);
  // The work file name is the same for every part, so a page left here could be taken for that of
  // a later part.
  plat::RemoveFile(rendered);
  return ok;
}

bool SiteCreator::FinalFilterAndReplacer(const std::string& pagePath) {
  std::FILE* in = plat::OpenFile(pagePath, "rb");
  if (!in) {
    Tell("ERROR: SiteCreateorDlg failed to open file!");
    return false;
  }
  std::fseek(in, 0, SEEK_END);
  const long length = std::ftell(in);
  std::fseek(in, 0, SEEK_SET);
  // ftell gives -1 on failure; that is treated as an empty page instead of becoming a huge size.
  const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 0;
  try {
    // The buffer grows with room to spare, so that most pages need no new allocation. A page of
    // 50,000 bytes reserves 1,150,000, and a following one of 900,000 still fits.
    if (size + 100000 > work_.capacity()) work_.reserve(size + 1100000);
    work_.resize(size);
  } catch (const std::exception&) {
    std::fclose(in);
    // Swapping with an empty string really gives the memory back, which clear() need not do.
    std::string().swap(work_);
    Tell("ERROR: FinalFilterAndReplacer fail to allocate memory!");
    return false;
  }
  const std::size_t got = size ? std::fread(work_.data(), 1, size, in) : 0;
  std::fclose(in);
  if (got < size) {
    Tell("ERROR: FinalFilterAndReplacer failed to read file!");
    return false;
  }
  std::string& text = work_;
  // One spelling is enough for the search below. Both have the same length.
  ReplaceAll(text, "<IMG", "<img");

  // Every reference present now, in the order of the page; each is handled once.
  std::vector<std::pair<std::size_t, bool>> refs;  // start after '<' or ':', is url(
  // Positions are gathered before anything is changed. They stay valid because each rewriting
  // below keeps the length of the text.
  for (std::size_t at = text.find("<img"); at != std::string::npos; at = text.find("<img", at + 4))
    refs.emplace_back(at + 1, false);
  for (std::size_t at = text.find(":url("); at != std::string::npos; at = text.find(":url(", at + 5))
    refs.emplace_back(at + 1, true);
  std::sort(refs.begin(), refs.end());

  const std::string pics = plat::ResolveCase(plat::JoinPath(g_ProgramFolder, "pics"));
  bool failed = false;
  for (const auto& [start, isUrl] : refs) {
    // A url( reference also runs to the next '>', that is, to the end of the tag it stands in.
    const std::size_t close = text.find('>', start);
    // An unclosed or overlong reference ends the whole rewriting, and since nothing has been
    // written yet the page file stays as it was.
    if (close == std::string::npos || close - start + 1 > kMaxReference) {
      failed = true;
      break;
    }
    const std::size_t place = close - start + 1;
    const std::string original = text.substr(start, place);
    std::string copy = original;
    // The place is blanked first, so a shorter result leaves spaces behind it and the text after
    // it does not move.
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(start), text.begin() + static_cast<std::ptrdiff_t>(close + 1),
              ' ');
    std::replace(copy.begin(), copy.end(), '\\', '/');
    ReplaceAll(copy, "Pics", "pics");
    ReplaceAll(copy, "PICS", "pics");
    const std::size_t picsAt = copy.find("/pics/");
    if (picsAt == std::string::npos) {
      // Not a picture of the program (an address on the web, say): the reference stays.
      text.replace(start, place, original);
      continue;
    }
    // Skips the six characters of "/pics/"; the picture's path runs from here to a quote, a
    // bracket or a semicolon.
    const std::size_t pathAt = picsAt + 6;
    const std::size_t pathEnd = copy.find_first_of("\"');", pathAt);
    const std::string picture =
        copy.substr(pathAt, pathEnd == std::string::npos ? std::string::npos : pathEnd - pathAt);
    // Only the copying depends on this test; the reference is rewritten either way.
    if (IsSafePicturePath(picture)) {
      // Folders are folded into the name because the output is flat: "a/b.gif" is copied as
      // "p_a_b.gif".
      std::string flat = picture;
      std::replace(flat.begin(), flat.end(), '/', '_');
      plat::CopyFile(plat::ResolveCase(plat::JoinPath(pics, picture)), plat::JoinPath(outputFolder, "p_" + flat), true);
    }
    if (isUrl) {
      const std::size_t open = copy.find('(');
      // Drops what stands between the bracket and "pics/", so "url(../x/pics/_Dynamic/c.png)"
      // becomes "url(pics/_Dynamic/c.png)".
      if (open != std::string::npos && open < picsAt) copy.erase(open + 1, picsAt + 1 - (open + 1));
    }
    // The longer pattern must go first, or the shorter one would leave ".." before the name.
    // "../pics/a/b.gif" becomes "p_a/b.gif" and then, with the slashes replaced, "p_a_b.gif", the
    // name of the copied file.
    ReplaceAll(copy, "../pics/", "p_");
    ReplaceAll(copy, "/pics/", "p_");
    std::replace(copy.begin(), copy.end(), '/', '_');
    // After the slashes are replaced, "pics/_Dynamic/c.png" reads "pics__Dynamic_c.png"; this
    // gives it the copied file's name, "p__Dynamic_c.png".
    if (isUrl) ReplaceAll(copy, "pics__Dynamic", "p__Dynamic");
    if (const std::size_t percent = copy.find('%'); percent != std::string::npos) {
      std::size_t digits = percent;
      while (digits > 0 && copy[digits - 1] >= '0' && copy[digits - 1] <= '9') --digits;
      // On a page 800 wide, "50%" gives 50 * 800 / 100 - 100 = 300, so "300px". A '%' with no
      // digits before it counts as 0 and ends at one pixel. Only the first percentage of a
      // reference is changed.
      const long v = percent > digits ? std::strtol(copy.substr(digits, percent - digits).c_str(), nullptr, 10) : 0;
      // A small percentage of a narrow page still gets a width of at least a pixel.
      const long px = std::max<long>(1, v * pageWidth / 100 - 100);
      std::string width = std::to_string(px) + "px";
      width.append(percent - digits, ' ');
      copy.replace(digits, percent - digits + 1, width);
    }
    // The result must fit the old place, as it would otherwise overwrite the text after it. A
    // width in pixels is longer than its percentage and lives on the room won by shortening the
    // path.
    if (copy.size() > place) {
      Tell("ERROR: FinalFilterAndReplacer image escape is too big!");
      failed = true;
      break;
    }
    text.replace(start, copy.size(), copy);
  }
  if (failed) {
    Tell("ERROR: on FinalFilterAndReplacer");
    return false;
  }
  // A page that opens paragraphs but shows no closing tag gets each opening turned into an empty
  // pair, so the text after it is not inside a paragraph.
  const bool hasP = text.find("<p>") != std::string::npos || text.find("<P>") != std::string::npos;
  if (hasP && text.find("/p") == std::string::npos && text.find("</P>") == std::string::npos) {
    ReplaceAll(text, "<p>", "<p></p>");
    ReplaceAll(text, "<P>", "<p></p>");
  }
  // Written beside the page and renamed over it: a failed write leaves the page as it was.
  if (!WriteReplacing(pagePath, text)) {
    Tell("ERROR: FinalFilterAndReplacer fail to open output file!");
    return false;
  }
  return true;
}

SplitInfo GetSplitInfo(const std::string& path, char mark) {
  SplitInfo info;
  std::string text;
  if (!plat::ReadFile(path, text)) {
    Tell("ERROR: GetSplitInfo fail to read input file '" + path + "'");
    return info;
  }
  ForEachLine(text, [&](std::string_view line, std::size_t at) {
    if (line.empty() || line[0] != mark) return true;
    // The line still carries its end, "\r\n" or "\n", which must not get into the title.
    line = line.substr(0, line.find_first_of("\r\n"));
    std::size_t from = 1;
    while (from < line.size() && line[from] == ' ') ++from;
    std::string title(line.substr(from));
    // Two single quotes stand in for a double one, so the title holds no character that would end
    // a quoted script string.
    ReplaceAll(title, "\"", "''");
    info.titles.push_back(std::move(title));
    // The offset points at the mark itself. With mark '@', "@ One\r\nx\n@ Two" gives the titles
    // "One" and "Two" at 0 and 9, and CopyPartOfFile cuts at these numbers.
    info.offsets.push_back(static_cast<std::int64_t>(at));
    return true;
  });
  return info;
}

bool CopyPartOfFile(const std::string& inPath, const std::string& outPath, std::int64_t offset, char mark) {
  std::string text;
  if (!plat::ReadFile(inPath, text)) {
    Tell("ERROR: CopyPartOfFile fail to read input file " + inPath);
    return false;
  }
  std::string out;
  bool afterTitle = false;
  ForEachLine(text, [&](std::string_view line, std::size_t) {
    // The '$' line is the title line. The text needs one, because only after it can a heading end
    // the header; headings before it are copied along.
    if (!line.empty() && line[0] == '$') afterTitle = true;
    if (afterTitle && !line.empty() && HeadingRank(line[0])) return false;
    out.append(line);
    return true;
  });
  const int rank = HeadingRank(mark);
  // An offset at or past the end is no error: the output is then just the header.
  if (offset >= 0 && static_cast<std::size_t>(offset) < text.size()) {
    const std::string part = text.substr(static_cast<std::size_t>(offset));
    bool inPart = false;
    ForEachLine(part, [&](std::string_view line, std::size_t) {
      const int r = line.empty() ? 0 : HeadingRank(line[0]);
      // With mark '@', rank 3, the part ends at the next '@', '#' or '^', while '~', rank 2, is
      // copied as part of it.
      if (inPart && r && r >= rank) return false;
      // Set only after the test above, so the heading that opens the part does not end it at once.
      if (!line.empty() && line[0] == mark) inPart = true;
      out.append(line);
      return true;
    });
  }
  if (!WriteReplacing(outPath, out)) {
    Tell("ERROR: CopyPartOfFile fail to create output file " + outPath);
    return false;
  }
  return true;
}

std::string GetMixedDisplayFileName(const std::string& definitionPath, int index, int* fileCount) {
  CombinedBookDefinition def;
  const bool loaded = def.Load(definitionPath);
  const int count = loaded ? static_cast<int>(def.Layers().size()) : 0;
  // The count is stored before the index is checked, so the caller gets it even when no path is
  // returned; a definition that does not load counts as 0 layers.
  if (fileCount) *fileCount = count;
  if (index < 0 || index >= count) {
    Tell("ERROR: mixed display file not found!");
    return {};
  }
  return def.Layers()[static_cast<std::size_t>(index)].path;
}

std::string MakeTempSiblingPath(const std::string& path, const std::string& folder) {
  const std::size_t sep = path.find_last_of("/\\");
  // Both kinds of slash count as separators. Two paths with the same file name give the same
  // result, so such files would share one copy.
  if (sep == std::string::npos) return {};
  return plat::JoinPath(folder, path.substr(sep + 1));
}

void WriteTaamimFontNotice(std::FILE* page) {
  // The link is relative, so the browser looks for the font file beside the page in the output
  // folder.
  Put(page, "<center><small><b><a href='SILEOTSR.ttf'>");
  Put(page, W1255("הצפיה בדף זה מחייבת התקנת גופן EZRA SIL - כל הזכויות על הגופן שייכות לארגון SIL "
                  "<BR>להורדת קובץ "
                  "הגופן לחץ כאן בכפתור ימני של העכבר ובחר באפשרות 'שמור בשם'"));
  Put(page, "</a></b></small></center><br>\n");
}

// Matches SiteRenderFunction. The book is found by its id and its record's current path is used,
// so a caller can point the record at a temporary copy beforehand.
bool RenderBookForExport(int uniqueId, const char* targetFile) {
  BookInfo* book = GlobalFindBookByUniqueId(uniqueId);
  if (!book || !targetFile) return false;
  // The former value is kept and put back rather than set to 0, so a call made inside another
  // export leaves that export's flag alone.
  const std::uint8_t before = g_ExportingBookHtml;
  g_ExportingBookHtml = 1;
  std::string shown;
  const bool rendered = RenderBook(shown, book, nullptr, -1, -1, 1);
  g_ExportingBookHtml = before;
  // The page file is the export's own: it is moved into place rather than copied.
  return rendered && !shown.empty() && (plat::RenameFile(shown, targetFile) || plat::CopyFile(shown, targetFile, true));
}
