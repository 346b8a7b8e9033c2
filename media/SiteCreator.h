// The site export: the checked books of the library become a static web site in the folder
// "online" of the user-data folder. Index pages for the folders, a page for each book (or, for
// a book split at one of its heading levels, an index of its parts, a page per part and a page
// with the whole book), the pictures those pages show, "b_params.js" and the template files.
//
// Every page begins with the prefix text of the template folder ("b_prefix.js") and calls the
// template's script functions begin, BeginIndex, AddIndex and EndIndex. The book text of a page
// is the book renderer's page, rendered in site mode by the function the program gives (the
// main window's export in the program, the headless renderer in tests and benchmarks).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "foundation/config/ConfigFile.h"

struct BookInfo;
struct IndexEntry;

// What the build tells its window and asks of it. Every member has a do-nothing default, so a
// headless build needs none.
class SiteCreatorSink {
 public:
  virtual ~SiteCreatorSink() = default;
  virtual void ShowProgress(bool /*show*/) {}
  virtual void SetProgressRange(int /*max*/) {}
  // Sets the bar and repaints the window at once.
  virtual void SetProgress(int /*position*/) {}
  virtual void SetCaption(const std::string& /*text*/) {}
  virtual void SetBusy(bool /*busy*/) {}
  // Whether the user asks to stop now (Escape held down); read once per index entry.
  virtual bool StopRequested() { return false; }
  // Returns once the stop key is released.
  virtual void WaitForStopRelease() {}
};

// Renders a book (by UniqueId) into targetFile; the signature of GlobalExportBookHtml.
using SiteRenderFunction = std::function<bool(int uniqueId, const char* targetFile)>;

// The heading titles and the byte offsets of their line starts.
struct SplitInfo {
  std::vector<std::string> titles;
  std::vector<std::int64_t> offsets;
  int Count() const { return static_cast<int>(titles.size()); }
};

// The five switches, the base address and the page width of SiteCreatorConfig.cfg.
struct SiteCreatorSettings {
  int m_clear_dest = 0;
  int m_copy_default_files = 0;
  int m_create_indexes = 0;
  int m_copy_pictures = 0;
  int m_create_books = 0;
  std::string m_base_url_for_google_search;
  std::string m_page_width;  // the edit's text
};

class SiteCreator {
 public:
  static constexpr int kDefaultPageWidth = 800;

  explicit SiteCreator(SiteRenderFunction render);

  // Folders, settings and the page prefix (the dialog's initialisation without its window).
  void Init();
  void LoadSettings();
  // Stores the settings and takes the page width from them.
  void SaveSettings();
  // A press of "Create" after the settings were taken from the window: clearing, b_params.js,
  // the template files, then the site.
  void Create();
  // Collects the checked books and writes the index pages (and, with createBooks, the books).
  bool CreateSite(bool createIndexes, bool createBooks);
  // 0 failure, 1 a single page was written, 2 a split book was written.
  int ExportBook(BookInfo* book, IndexEntry* entry, const std::string& crumbs, bool noSplit);
  // The heading mark a book is split at, or 0.
  char GetSplitMarker(const BookInfo* book) const;
  // Rewrites a written page so that it stands on its own in the output folder: pictures under
  // "pics" are copied in under flat "p_" names and their percentages become pixels.
  bool FinalFilterAndReplacer(const std::string& pagePath);

  bool CreateSimplePartHtmlFile(const std::string& bookPath, const std::string& partPath, const std::string& partName,
                                const std::string& title, const std::string& partTitle, char mark, std::int64_t offset,
                                const std::string& partCrumbs, BookInfo* book);
  bool CreateMixedPartHtmlFiles(const std::string& mainLayerPath, const std::string& partPath,
                                const std::string& partName, const std::string& title, const std::string& partTitle,
                                char mark, int partIndex, const std::string& partCrumbs, BookInfo* book,
                                const std::string& definitionPath, char layerMark);

  // The state of the export.
  SiteCreatorSettings settings;
  std::string settingsPath;
  ConfigFile config;
  std::string outputFolder;
  std::string templateFolder;
  std::string booksPrefix;
  std::string pagePrefix;
  int pageWidth = kDefaultPageWidth;
  int tempCounter = 0;

  SiteCreatorSink* sink = nullptr;
  // The checked books; by default the main window's tree, read with g_SiteExportMode set.
  std::function<std::vector<BookInfo*>()> checkedBooks;

 private:
  SiteCreatorSink& Sink();
  // The prefix text and the begin line of a page (and, for a book page, the font notice).
  void WritePageHead(std::FILE* page, const std::string& first, const std::string& crumbs, const std::string& third,
                     const std::string& fourth, const BookInfo* fontNoticeBook);
  // Appends a rendered file to a page; false when it cannot be read.
  static bool AppendFile(std::FILE* page, const std::string& path);

  SiteRenderFunction render_;
  SiteCreatorSink defaultSink_;
  std::string work_;  // FinalFilterAndReplacer's buffer, kept between pages
  // Offsets of the split-level headings of each layer of the mixed display being split.
  std::vector<std::vector<std::int64_t>> layerOffsets_;
};

// The page width a settings text gives (decimal; non-numbers 0).
int SitePageWidthOf(const std::string& text);
// Every heading line of the mark in the file: its title (blanks after the mark skipped, '"' as
// "''") and the offset of its line start.
SplitInfo GetSplitInfo(const std::string& path, char mark);
// Writes the book's header (up to its first heading after the title line) and the part that
// starts at offset (up to the next heading of the mark or a higher one).
bool CopyPartOfFile(const std::string& inPath, const std::string& outPath, std::int64_t offset, char mark);
// The path of layer index of a mixed display (empty, with the message, when there is none);
// fileCount receives the number of layers.
std::string GetMixedDisplayFileName(const std::string& definitionPath, int index, int* fileCount);
// The file name of path placed in folder; empty when path has no folder part.
std::string MakeTempSiblingPath(const std::string& path, const std::string& folder);
// The notice that the page needs the cantillation font, with a link to the font file.
void WriteTaamimFontNotice(std::FILE* page);

// Renders a book into targetFile without a window: the export's flag is set around the
// rendering, and the page file it wrote is copied. What tests and benchmarks pass as the
// render function.
bool RenderBookForExport(int uniqueId, const char* targetFile);
