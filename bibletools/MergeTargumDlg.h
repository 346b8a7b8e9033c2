// The translation merge window: eight rows of source paragraphs and translation entries over
// one TargumMerge, the marker squares and the range bar beside them, the commands, keys, wheel,
// slider and spin buttons. Modeless and one per process; closing it only hides it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>

#include "bibletools/TargumMerge.h"

class ToolHost;
class wxPanel;
class wxSlider;
class wxTextCtrl;
struct BookInfo;

// What the window paints in its square column; entry 0 is the range bar.
struct MergeMarker {
  wxRect rect;
  std::int32_t colour = kNoColour;  // 0xBBGGRR; negative: not painted
};
extern std::vector<MergeMarker> g_MergeMarkerRects;
extern wxFont g_MergeRowFont;
extern bool g_MergeRowFontCreated;

class MergeTargumDlg : public wxDialog {
 public:
  MergeTargumDlg(wxWindow* parent, ToolHost& host);
  ~MergeTargumDlg() override;

  bool Load(const std::string& source, const std::string& destination, const std::string& translation,
            const std::string& sourceMap, const std::string& translationMap, const std::string& workFolder);
  TargumMerge& Merge() { return merge_; }

  static int FirstRow() { return kMergeFirstRow; }
  static int LastRow() { return kMergeLastRow; }
  // The row's edit (side 0: source, 1: translation); null outside -3..4.
  wxTextCtrl* GetLineEdit(int row, int side) const;
  std::string GetLineText(int row, int side) const;
  void SetLineText(int row, int side, const std::string& text);

  void RefreshDisplay();
  void SetRowFont(int height);
  void ScrollBy(int delta, bool sliderFollows = true) { merge_.ScrollBy(delta, sliderFollows); }
  void ShiftMap(int n) { merge_.ShiftMap(n); }
  bool LoadSource(const std::string& path) { return merge_.LoadSource(path); }
  bool LoadTranslation(const std::string& path, int joinAt, int splitAt) {
    return merge_.LoadTranslation(path, joinAt, splitAt);
  }
  int SaveTranslation(int from, int to, const std::string* insertion, int at) {
    return merge_.SaveTranslation(from, to, insertion, at);
  }
  void SwapTranslationEntries(int delta) { merge_.SwapTranslationEntries(delta); }
  bool MatchesCategories(const std::string& text) const { return merge_.MatchesCategories(text); }

  // The handlers the controls and keys reach.
  void OnFind();
  void OnFindKey(bool backward);
  void OnEditEntry();
  void OnMergeQm() { merge_.MergeQm(); }
  void OnOpenMerged();
  void OnTimer();
  void Press(int id);  // a command of the table by its control id

  // Options to and from the check boxes and the search edit.
  void DataFromControls();
  void DataToControls();

 private:
  void OnCharHook(wxKeyEvent& event);
  void OnPaintMarkers();
  void Bound(int id, std::function<void()> action);

  ToolHost& host_;
  TargumMerge merge_;
  std::array<wxTextCtrl*, 2 * kMergeRows> edits_{};
  wxSlider* slider_ = nullptr;
  wxPanel* markers_ = nullptr;
  wxTimer timer_;
};

extern MergeTargumDlg* g_MergeTargumDlg;

// Runs the built-in entry editor over a work file until it is closed. Tests put their own runner
// here (it gets the editor on show and closes it).
using MergeEditorRunner = std::function<int(wxDialog& editor)>;
MergeEditorRunner SetMergeEditorRunner(MergeEditorRunner runner);
void RunMergeEntryEditor(const std::string& path, wxWindow* parent);

// Opens the merge for the shown Zohar book (the one dialog, made on first use). False when it
// was not opened.
bool AddTargumToZohar(ToolHost& host, BookInfo* book);
// The command 29226 and the page refresh of "Create" and "Refresh display".
using MergeToolInstaller = std::function<void(int id, std::function<bool(BookInfo* shownBook)> action)>;
void InstallMergeTargum(const MergeToolInstaller& install, ToolHost& host, std::function<void()> refreshPage);
