// bench_bookmarks: what the user waits for with a large general bookmark file.
//   - start-up: loading the file and filling the favourites tree, against a plain wxTreeCtrl
//     filled with the same 10,000 texts without images;
//   - F9: one remember-my-place store (the slot look-up, the section written, the whole file
//     saved), against ConfigFile::Save of the same file, since every store saves it whole;
//   - an alphabetical sort with its save, deleting 1,000 checked bookmarks with its save, and
//     copying 1,000 checked bookmarks into the exchange text and pasting it into an empty file,
//     each against loading and saving the same file once through ConfigFile (every change saves
//     the whole file, so none can cost less).
// Each is run a few times; the best times and their ratios are printed.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "personal/BookmarkEditing.h"
#include "personal/BookmarkExchange.h"
#include "personal/BookmarkFile.h"
#include "personal/BookmarkStore.h"
#include "personal/FavoritesModel.h"
#include "personal/FavoritesTreeCtrl.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"

namespace {

constexpr int kBookmarks = 10000;
constexpr int kRounds = 5;

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A general file with bookmarks of every group and state.
std::string MakeFile() {
  ConfigFile f;
  const std::string book = cp1255::W("בראשית");
  for (int i = 0; i < kBookmarks; ++i) {
    BookmarkRecord r;
    r.book = book;
    r.uniqueId = 1001 + i % 39;
    r.anchor = cp1255::W("פרק ") + std::to_string(i % 50);
    const char* name = nullptr;
    std::string event;
    switch (i % 8) {
      case 0:
        r.key = MakeLocationKey(r.uniqueId, "#" + r.anchor);
        r.itsALink = true;
        break;
      case 1:
        r.key = MakeLocationKey(r.uniqueId, r.anchor + "&" + cp1255::W("ויאמר אלהים יהי אור") + "&" + cp1255::W("אור"));
        // One remember-my-place bookmark per book (a second one of a book would take its slot).
        r.rememberLocation = i < 8 * 39;
        break;
      case 2:
        r.key = "9999991-lesson" + std::to_string(i) + ".mp3&12.5&3";
        r.book = "http://www.host.org/l" + std::to_string(i) + ".mp3";
        break;
      case 3:
        r.key = "9999992-film.wmv&1&2";
        r.book = "http://host.org/f.wmv" + cp1255::W("  {מקומי}");
        break;
      case 4:
        event = cp1255::W("שיעור") + "@@@@ tm=" + std::to_string(i) + "; tp=2; pa=1;";
        name = event.c_str();
        r.key = MakeLocationKey(r.uniqueId, "#" + r.anchor);
        break;
      case 5:
        r.key = "9999991-pack.mp3+&1&2";
        r.book = "pack.mp3+";
        break;
      case 6:
        r.key = "9999992-pack.ppg&1&2";
        r.book = "http://h/pack.ppg" + cp1255::W("  {להורדה}");
        break;
      default:
        event = cp1255::W("שקף") + "@@@@ tm=5; tp=4; sub=" + std::to_string(i % 5) + ";";
        name = event.c_str();
        r.key = MakeLocationKey(r.uniqueId, "#" + r.anchor);
        break;
    }
    StoreBookmarkInFile(f, r, name, nullptr);
  }
  return f.SaveToText();
}

class BenchApp : public wxApp {
 public:
  bool OnInit() override {
    CallAfter([this] { Run(); });
    return true;
  }

  void Run() {
    g_ProgramFolder = DI7_SAMPLES;
    const std::string folder = plat::JoinPath(DI7_BENCH_DIR, "ZidizavUserData");
    plat::MakeFolders(folder);
    const std::string path = plat::JoinPath(folder, "Bookmarks.txt");
    const std::string text = MakeFile();
    plat::WriteFileAtomic(path, text);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(400, 700));
    auto* tree = new FavoritesTreeCtrl(frame);
    auto* plain = new wxTreeCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 700), wxTR_HIDE_ROOT | wxTR_NO_LINES);
    plain->AddRoot("");
    frame->Show();
    tree->EnsureImages();
    wxTheApp->Yield();

    double fill = 1e9, plainFill = 1e9, store = 1e9, save = 1e9;
    std::vector<wxString> texts;
    for (int round = 0; round < kRounds; ++round) {
      // Start-up: the file loaded and the tree filled.
      double t0 = Now();
      ConfigFile bookmarks;
      bookmarks.Load(path);
      tree->FillFromFile(bookmarks);
      fill = std::min(fill, Now() - t0);
      if (texts.empty())
        for (wxTreeItemId item = tree->GetNextFavoritesItem({}); item.IsOk(); item = tree->GetNextFavoritesItem(item))
          texts.push_back(tree->GetItemText(item));
      // The peer: the same texts in a plain tree.
      t0 = Now();
      plain->Freeze();
      plain->DeleteChildren(plain->GetRootItem());
      for (const wxString& t : texts) plain->AppendItem(plain->GetRootItem(), t);
      plain->Thaw();
      plainFill = std::min(plainFill, Now() - t0);

      // F9 into that file: a remember-my-place store of a book that has one, and the save.
      BookmarkRecord r;
      r.book = cp1255::W("בראשית");
      r.uniqueId = 1002;
      r.rememberLocation = true;
      r.key = MakeLocationKey(1002, "&" + cp1255::W("ויאמר") + "&" + cp1255::W("ויאמר"));
      t0 = Now();
      StoreBookmarkInFile(bookmarks, r, nullptr, nullptr);
      SaveBookmarkFile(bookmarks, path);
      store = std::min(store, Now() - t0);
      t0 = Now();
      bookmarks.Save(path);
      save = std::min(save, Now() - t0);
    }
    // The file operations, each on a freshly loaded file.
    double baseline = 1e9, sort = 1e9, remove = 1e9, exchange = 1e9;
    std::vector<int> every(kBookmarks), thousand;
    for (int i = 0; i < kBookmarks; ++i) every[static_cast<std::size_t>(i)] = i;
    for (int i = 0; i < kBookmarks; i += kBookmarks / 1000) thousand.push_back(i);
    for (int round = 0; round < kRounds; ++round) {
      ConfigFile f;
      double t0 = Now();
      f.Load(path);
      f.Save(path);
      baseline = std::min(baseline, Now() - t0);

      f.Load(path);
      t0 = Now();
      std::vector<std::string> keys;
      keys.reserve(every.size());
      for (int i : every) keys.push_back(GetBookmarkAppearance(f, BookmarkSectionName(i)).text);
      ReorderBookmarks(f, SortedBookmarkOrder(every, keys));
      SaveBookmarkFile(f, path);
      sort = std::min(sort, Now() - t0);

      plat::WriteFileAtomic(path, text);
      f.Load(path);
      t0 = Now();
      DeleteBookmarkSections(f, thousand);
      SaveBookmarkFile(f, path);
      remove = std::min(remove, Now() - t0);

      plat::WriteFileAtomic(path, text);
      f.Load(path);
      const std::string target = path + ".target.txt";
      t0 = Now();
      const std::string copied = MakeBookmarkExchangeText(f, thousand);
      ConfigFile empty;
      PasteBookmarkRecords(empty, copied);
      SaveBookmarkFile(empty, target);
      exchange = std::min(exchange, Now() - t0);
      plat::RemoveFile(target);
    }
    plat::WriteFileAtomic(path, text);

    std::printf("bookmarks: %zu, file %zu bytes, best of %d\n", texts.size(), text.size(), kRounds);
    std::printf("baseline: load and save the file once %.2f ms\n", baseline * 1000);
    std::printf("sort (alphabetical) and save %.2f ms, ratio %.2f (target <= 5)\n", sort * 1000, sort / baseline);
    std::printf("delete 1,000 checked and save %.2f ms, ratio %.2f (target <= 5)\n", remove * 1000, remove / baseline);
    std::printf("copy 1,000 into the exchange text and paste into an empty file %.2f ms, ratio %.2f (target <= 5)\n",
                exchange * 1000, exchange / baseline);
    std::printf(
        "start-up: load + fill the favourites tree %.1f ms, plain tree with the texts %.1f ms, ratio %.2f (target <= "
        "3)\n",
        fill * 1000, plainFill * 1000, fill / plainFill);
    std::printf("F9: store and save %.2f ms, plain save %.2f ms, ratio %.2f (target <= 1.5)\n", store * 1000,
                save * 1000, store / save);
    frame->Destroy();
    ExitMainLoop();
  }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) { return wxEntry(argc, argv); }
