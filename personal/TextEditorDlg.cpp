/*
 * Runs the editor panel for the user's own books: a list of section titles beside one rich-text
 * control that holds one section at a time. The model keeps the book's sections, and the HTML
 * helper turns the control's text into the book dialect and back. A click on a title loads nothing
 * by itself; a poll timer sees that the selected row differs from shownRow_, stores the old
 * section and loads the new one. loadedRow_ tells whose text the control holds, and sectionShown_
 * whether it holds a section yet, so every store checks both before it writes into the model. Code
 * that inserts, moves or deletes sections must store the loaded text first and then correct these
 * row numbers. Book writes go through SaveBook, which compares the book with the bytes last read
 * or written and skips the file when they agree.
 */
#include "personal/TextEditorDlg.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <cstdio>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/lists/MyListCtrl.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/text/utils.h"
#include "library/BookLibrary.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "library/UserBookRegistry.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"
#include "skin/XDialogObject.h"
#include "skin/dialogs/DialogCore.h"
#include "skin/dialogs/GetUserTextDlg.h"

namespace {

bool LoadTextEditorDlgResource() { return plat::LoadEmbeddedXrc(kTextEditorDlgXrc, "di7-text-editor-dlg.xrc"); }

// The fallback is text, but the result is a number: "1" comes back as 1 when the key is not set.
int Setting(const char* key, const char* fallback) { return g_UserConfig.GetInt("General", key, fallback); }

using cp1255::W;

const char* const kNoBookText = "<<< בחר ספר קיים או לחץ על 'צור ספר' ליצירה >>>";
const char* const kSaveFailed = "פעולת שמירת העריכה נכשלה";
const char* const kNextBooks = "הספרים הבאים ... ";

}  // namespace

// Ids without a case of their own give black, so a caller has to check the id's range itself, as
// OnFormatButton does.
COLORREF TextEditorDlg::BoxColor(int id) {
  switch (id) {
    case 1140: return RGB(150, 150, 150);
    case 1141: return RGB(41, 107, 196);
    case 1142: return RGB(255, 0, 0);
    case 1143: return RGB(128, 0, 255);
    default: return RGB(0, 0, 0);
  }
}

// Builds a hidden panel with its controls but no book. The book and the timers come later, in
// OnInitDialog, because the timer code needs the model and the HTML helper to be ready.
TextEditorDlg::TextEditorDlg(wxWindow* parent, TextEditorHost* host)
    : XDialogPanel(kDialogId, parent), host_(host), backups_(g_UserDataFolder + "/UserBackups") {
  if (LoadTextEditorDlgResource()) CreateFromResource("IDD_TEXT_EDITOR");
  // Falls back to a plain window when the resource could not be loaded or created none, so that
  // the controls below have a parent.
  if (!GetHandle()) Create(wxDefaultPosition, wxSize(1000, 600));
  // Its controls' commands stay here: their numbers are also the main window's controls'.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
  Hide();
  CreateControls();
  Bind(wxEVT_SHOW, &TextEditorDlg::OnShowEvent, this);
  // Skip lets the toolkit's own size handling run as well; LayoutControls then places the children
  // by hand.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    LayoutControls();
  });
  // The hook sees a key before the focused control does. A key that HandleKey takes stops here;
  // any other is skipped onwards.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (!HandleKey(event)) event.Skip();
  });
}

TextEditorDlg::~TextEditorDlg() {
  KillDialogTimer(kFocusTimerId);
  KillDialogTimer(kPollTimerId);
}

// Uses the text control of the resource if there is one, else makes its own, then creates the
// title list and binds the commands by control number.
void TextEditorDlg::CreateControls() {
  text_ = dynamic_cast<wxTextCtrl*>(FindWindow(kTextId));
  if (!text_)
    text_ = new wxTextCtrl(this, kTextId, wxEmptyString, wxPoint(8, 96), wxSize(600, 400),
                           wxTE_MULTILINE | wxTE_RICH2 | wxTE_PROCESS_TAB | wxTE_PROCESS_ENTER | wxTE_NOHIDESEL);
  if (auto* hidden = dynamic_cast<wxTextCtrl*>(FindWindow(kHiddenText2Id))) hidden->SetMaxLength(10'000'000);
  text_->SetLayoutDirection(wxLayout_RightToLeft);
  text_->Bind(wxEVT_CHAR, &TextEditorDlg::OnTextChar, this);
  // Stays disabled until ShowOpenedBook has a book to show, so nothing can be typed that belongs
  // to no book.
  text_->Disable();

  titles_ = new MyListCtrl(this, kTitlesId, wxPoint(0, 96), wxSize(220, 400), wxLC_REPORT | wxLC_SINGLE_SEL);
  titles_->Init(false, 1, kTitleRowHeight, true, 16, 1, RGB(255, 255, 255), kNoColor);
  titles_->SetText(0, -1, W("פרקים וכותרות"));
  titles_->SetColumnWidth(0, 1000);
  titles_->SetSelectionLook(RGB(207, 231, 255), false, kNoColor, 0);
  titles_->SetHighlightMarkedRow(true);
  // The two fonts are kept by the number the list gives them; ShowTitleRow picks between them by
  // the title's level.
  level0Font_ = titles_->AddFont("Arial", true, false, false, 15, 0);
  level1Font_ = titles_->AddFont("Arial", false, false, false, 15, 0);
  titles_->RowsWindow()->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) { ShowTitleMenu(); });

  // The handler is captured by value, since the parameter is gone by the time the event arrives.
  auto onButton = [this](int id, void (TextEditorDlg::*handler)()) {
    Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); }, id);
  };
  onButton(kAddTitleId, &TextEditorDlg::OnAddTitle);
  onButton(kSpecialPosId, &TextEditorDlg::ShowTitleMenu);
  onButton(kTitleUpId, &TextEditorDlg::OnTitleUp);
  onButton(kTitleDownId, &TextEditorDlg::OnTitleDown);
  onButton(kTitleRightId, &TextEditorDlg::OnTitleRight);
  onButton(kTitleLeftId, &TextEditorDlg::OnTitleLeft);
  onButton(kRefreshId, &TextEditorDlg::OnRefresh);
  onButton(kCreateBookId, &TextEditorDlg::OnCreateBook);
  onButton(kOpenBookId, &TextEditorDlg::OnOpenBookMenu);
  onButton(kCloseId, &TextEditorDlg::OnClose);
  // Bound separately because Save returns a bool and so does not fit the pointer type that
  // onButton takes.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); }, kSaveId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        if (host_) host_->ActivateEditorPage();
      },
      kActivatePageId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowTitles(); }, kShowTitlesId);
  for (int id : {kBoldId, kItalicId, kUnderlineId, kSmallId, kNormId, kBigId})
    Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnFormatButton(id); }, id);
  for (int id = kFirstColorId; id <= kLastColorId; ++id)
    Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnFormatButton(id); }, id);
  LayoutControls();
}

// Places everything from the client size. With a width of 1000 and the list shown, the list starts
// at 1000 - 6 - 222 = 772 and the text runs from 6 to 758, which leaves the gap of 14. With the
// list hidden the text is 988 wide.
void TextEditorDlg::LayoutControls() {
  if (!text_ || !titles_) return;
  const wxSize size = GetClientSize();
  const int height = std::max(40, size.y - kTextTop - 8);
  // The box works in reverse: ticked means that the titles are hidden. Without such a box the list
  // is shown.
  const bool listShown = !(Box(kShowTitlesId) && Box(kShowTitlesId)->GetValue());
  // Right to left: the titles at the right, the text beside them (the skin's "ChapterSelection",
  // "spliter" and "cascade" frame them).
  const int listWidth = listShown ? 222 : 0;
  const int gap = listShown ? 14 : 0;
  if (listShown) titles_->SetSize(size.x - 6 - listWidth, kTextTop + 2, listWidth - 2, height - 4);
  titles_->Show(listShown);
  text_->SetSize(6, kTextTop + 2, std::max(40, size.x - 12 - listWidth - gap), height - 4);
  // Three rows of commands under the band, each from the right edge leftwards: the book's, the
  // formats and colours, the titles'.
  int x = 0;
  // Puts one control to the left of the previous one and moves x along. From x = 994, a control 80
  // wide goes to 910 and ends at 990, 4 short of the last edge. Missing or hidden controls take no
  // room. When the row is too narrow, the rest pile up at the left edge instead of going negative.
  auto place = [&](int id, int y) {
    wxWindow* w = FindWindow(id);
    if (!w || !w->IsShown()) return;
    // A control is never narrower than its caption needs (the toolkit refuses to squeeze a
    // check box below its own size).
    const wxSize best = w->GetBestSize();
    const wxSize s(std::max(w->GetSize().x, best.x), std::max(w->GetSize().y, best.y));
    x -= s.x + 4;
    w->SetSize(std::max(0, x), y, s.x, s.y);
  };
  x = size.x - 6;
  for (int id : {kCreateBookId, kOpenBookId, kSaveId, kCloseId, kRefreshId}) place(id, 34);
  x = size.x - 6;
  for (int id : {kBoldId, kItalicId, kUnderlineId, kSmallId, kNormId, kBigId}) place(id, 62);
  for (int id = kFirstColorId; id <= kLastColorId; ++id) place(id, 62);
  x = size.x - 6;
  for (int id : {kAddTitleId, kSpecialPosId, kTitleUpId, kTitleDownId, kTitleRightId, kTitleLeftId, kShowTitlesId})
    place(id, 90);
}

// Reads the last edited book into a model of its own and touches no member or window, so it can
// run ahead of the dialog. OnInitDialog takes the result over, or calls this itself when given
// none.
TextEditorDlg::StartedBook TextEditorDlg::StartWithoutWindow() {
  StartedBook started;
  started.model.Start(g_UserDataFolder + "/EditedBook.cfg", Setting("TextEditorLoadLastBookAtStart", "1") != 0,
                      &started.selected);
  return started;
}

void TextEditorDlg::OnInitDialog(StartedBook* started) {
  // A second call does nothing; it would otherwise replace the open model and start again.
  if (initialised_) return;
  initialised_ = true;
  InitXDialog("TextEditorDlg", "Dialog", "Galery.xdl", true, false, kDialogId, "");
  // The helper needs its control before ClearEditor, which already sets text through it.
  html_.Attach(text_, this);
  StartedBook book = started ? std::move(*started) : StartWithoutWindow();
  // Has to come before the model is moved in, because it clears model_ too; the other way round it
  // would empty the book just read.
  ClearEditor(true, true);
  model_ = std::move(book.model);
  ShowOpenedBook(book.selected);
  SetDialogTimer(kPollTimerId, kTimerMs);
  LayoutControls();
}

// ---- Helpers ------------------------------------------------------------------------------

wxCheckBox* TextEditorDlg::Box(int id) const { return dynamic_cast<wxCheckBox*>(FindWindow(id)); }

// Writes only on a difference, which spares needless repaints. SetValue sends no check box event,
// so setting a box from here does not run OnFormatButton.
void TextEditorDlg::SetBox(int id, bool on) {
  if (wxCheckBox* b = Box(id); b && b->GetValue() != on) b->SetValue(on);
}

// text goes in as the suggestion and comes back as the answer; with the dialog it changes only on
// OK. askUserText, when set, answers in place of the dialog.
bool TextEditorDlg::Ask(const char* captionUtf8, std::string& text) {
  if (askUserText) return askUserText(W(captionUtf8), text);
  GetUserTextDlg dlg(this);
  dlg.caption = W(captionUtf8);
  dlg.text = text;
  if (dlg.DoModal() != wxID_OK) return false;
  text = dlg.text;
  return true;
}

// Returns the index into items, or -1 when nothing is chosen. An empty item becomes a separator
// but still counts: in {A, "", B} the item B has menu number 3 and gives 2, so callers can index
// their own list with the result.
int TextEditorDlg::Choose(const std::vector<std::string>& items) {
  if (chooseFromMenu) return chooseFromMenu(items);
  wxMenu menu;
  menu.SetLayoutDirection(wxLayout_RightToLeft);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].empty()) menu.AppendSeparator();
    else menu.Append(static_cast<int>(i) + 1, plat::ToWx(items[i]));
  }
  wxPoint at = ScreenToClient(wxGetMousePosition());
  const int chosen = GetPopupMenuSelectionFromUser(menu, at.x + 16, at.y + 14);
  return chosen == wxID_NONE ? -1 : chosen - 1;
}

bool TextEditorDlg::CtrlHeld() const { return ctrlHeld ? ctrlHeld() : IsCtrlHeldNow(); }

void TextEditorDlg::Tell(const char* utf8, unsigned flags) { ShowUserMessage(W(utf8), FailureTitle(), flags); }

// Keeps the real text in a member, while the skin object gets a single space when the text is
// empty. Any object other than "book_name" counts as the title.
void TextEditorDlg::SetObjectLabel(const char* object, const std::string& text) {
  if (std::string_view(object) == "book_name") bookNameText_ = text;
  else titleText_ = text;
  SetObjectText(object, text.empty() ? std::string(" ") : text);
}

// Gives -1 without a list or a selection, and Section and the move commands are called with that
// value as it is.
int TextEditorDlg::SelectedRow() const {
  if (!titles_) return -1;
  return static_cast<int>(titles_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void TextEditorDlg::SelectRow(int row) {
  if (titles_) titles_->SelectItem(row >= 0 && row < titles_->GetItemCount() ? row : -1);
}

// ---- Books --------------------------------------------------------------------------------

bool TextEditorDlg::OpenBook(int bookId, bool showErrors) {
  wxBusyCursor busy;
  // Marking the text as modified takes StoreSection past its early return, so the control's text
  // is stored before the new book replaces the model.
  html_.SetModified(true);
  if (!Save()) return false;
  ClearEditor(true, true);
  int selected = -1;
  const bool opened = model_.Open(bookId, &selected, [&] {
    if (showErrors) Tell("אירעה שגיאה בפתיחת הספר המבוקש");
  });
  // Runs whether or not the open worked; a model without a book brings up the prompt to choose
  // one.
  ShowOpenedBook(selected);
  return opened;
}

void TextEditorDlg::ShowOpenedBook(int selected) {
  if (model_.BookId() == 0) {
    SetObjectLabel("book_name", W(kNoBookText));
    text_->Disable();
    return;
  }
  // The baseline for SaveBook. It is taken with no row marked, straight after reading, so that
  // looking at the book does not count as a change.
  savedBytes_ = model_.Format(-1);
  FillTitles();
  SetObjectLabel("book_name", model_.LastBookName());
  text_->Enable();
  SelectRow(selected);
  // With shownRow_ at -1 the next timer tick finds the selected row new and loads it. Until then
  // sectionShown_ is false, which keeps the still empty control from being stored as a section.
  shownRow_ = -1;
  sectionShown_ = false;
  text_->SetSelection(0, 1);
}

// clearText empties the control and the title label; resetSections drops the book itself, its
// rows, the baseline and the row numbers. Nothing is saved here, so callers that need the text
// save first.
void TextEditorDlg::ClearEditor(bool clearText, bool resetSections) {
  if (clearText) {
    html_.SetBookText("", false);
    SetObjectLabel("title", "");
  }
  if (resetSections) {
    if (titles_) titles_->DeleteAllItems();
    model_.Clear();
    savedBytes_.clear();
    shownRow_ = -1;
    loadedRow_ = -1;
    sectionShown_ = false;
  }
}

void TextEditorDlg::OnCreateBook() {
  // Names are compared through their unique form and the registry id, where 0 means that no such
  // book is registered.
  auto taken = [](const std::string& name) { return FindUserBookId(UserBookEditor::UniqueNameOf(name)) != 0; };
  std::string name = UserBookEditor::DefaultBookName(taken);
  std::string path;
  // Asks again until the name is free both in the registry and on disk. The last answer stays as
  // the next suggestion, and cancelling leaves without creating anything.
  while (true) {
    if (!Ask("בחר שם לספר החדש", name)) return;
    path = UserBookEditor::NewBookPath(g_MyBooksFolder, name);
    if (path.empty()) {
      Tell("פעולת יצירת הקובץ נכשלה");
      return;
    }
    if (!taken(name) && !plat::FileExists(path)) break;
    char text[1024];
    std::snprintf(text, sizeof text, W("הספר '%s' כבר קיים, בחר שם שאינו קיים עדיין").c_str(), name.c_str());
    ShowUserMessage(text, W(" לומרית - כשלון בביצוע שינוי שם ספר "), kMsgIconWarning | kMsgRightToLeft);
  }
  plat::MakeFolders(g_MyBooksFolder);
  if (!plat::WriteFileAtomic(path, NewUserBookText())) {
    Tell("פעולת יצירת הקובץ נכשלה");
    return;
  }
  // The file has to be written before this, since the reload is what registers the new book; the
  // lookup below then confirms that it arrived.
  if (host_) host_->ReloadUserBooks();
  else GlobalReloadMyBooks();
  const int id = FindUserBookId(UserBookEditor::UniqueNameOf(name));
  if (id == 0 || !GlobalFindBookByUniqueId(id)) {
    Tell("פעולת יצירת הקובץ לא הושלמה");
    return;
  }
  if (host_) host_->SelectBookInTree(id);
  OpenBook(id, true);
  // Selecting the first title is enough, as the timer loads its text.
  SelectRow(0);
  FocusEditor(true);
}

// ---- Sections -----------------------------------------------------------------------------

bool TextEditorDlg::Save() {
  // Makes StoreSection convert and save even if the control reports no change.
  html_.SetModified(true);
  // StoreSection resets caretToRestore_, but after a plain save the same section is still shown,
  // so its position is put back.
  const int caret = caretToRestore_;
  if (StoreSection(loadedRow_)) {
    caretToRestore_ = caret;
    return true;
  }
  // Reached when the control holds no storable section, as after the last title was deleted; the
  // book may still have changed.
  return SaveBook();
}

bool TextEditorDlg::StoreSection(int index) {
  // A negative value means that no position is remembered; RestoreCursor then goes to the start.
  caretToRestore_ = -2;
  // Only the section whose text the control holds takes it: a row chosen a moment ago whose
  // section the timer has not loaded yet must not receive another section's text.
  EditorSection* s = sectionShown_ && index == loadedRow_ ? model_.Section(index) : nullptr;
  // False tells the caller that there was no section to store into, which Save uses to go to
  // SaveBook directly.
  if (!s) return false;
  std::string text;
  html_.ToBookHtml(text, false);
  text = NormalizeSectionText(std::move(text));
  long from = 0, to = 0;
  text_->GetSelection(&from, &to);
  const int caret = static_cast<int>(to);
  // An unset caret is negative in the model and counts as 0 here, so a section opened and left at
  // its start is not taken for a changed one.
  if (text == s->text && caret == std::max(0, s->caret) && !html_.IsModified()) return true;
  s->text = text;
  s->caret = caret;
  SaveBook();
  return true;
}

// Puts a section into the control, replacing what is there, so the old text must have been stored
// before. Without a section at index it empties the control and sets loadedRow_ to -1, so that
// later stores find nothing to write to.
bool TextEditorDlg::LoadSection(int index) {
  EditorSection* s = model_.Section(index);
  if (!s) {
    ClearEditor(true, false);
    loadedRow_ = -1;
    caretToRestore_ = -2;
    return false;
  }
  // Setting 1 starts at the end of the text, 2 does so only in the last section, and 3 goes to the
  // caret stored with the section. Other values start at the beginning.
  const int cursor = Setting("TextEditorDefaultCursor", "3");
  const bool atEnd = cursor == 1 || (cursor == 2 && index == model_.Count() - 1);
  html_.SetBookText(s->text, atEnd);
  if (cursor == 3 && s->caret >= 0) {
    // The stored caret may lie beyond the text as it is now, so it is cut to the last position. A
    // caret of 50 is first selected as 49 to 51, scrolled into view and then collapsed to 50.
    const long caret = std::min<long>(s->caret, text_->GetLastPosition());
    text_->SetSelection(std::max<long>(0, caret - 1), std::min<long>(caret + 1, text_->GetLastPosition()));
    text_->ShowPosition(caret);
    text_->SetSelection(caret, caret);
  }
  SetObjectLabel("title", TitleLabel(s->title));
  if (titles_) titles_->SetFocus();
  // Filling the control is not an edit, so the mark is cleared after it and not before.
  html_.SetModified(false);
  caretToRestore_ = s->caret;
  // These three change together: the timer sees no pending switch, and StoreSection accepts this
  // row from now on.
  shownRow_ = index;
  loadedRow_ = index;
  sectionShown_ = true;
  UpdateFormatButtons();
  return true;
}

bool TextEditorDlg::SwitchSection(int from, int to) {
  if (!IsShownOnScreen()) return false;
  // Store before load, because both use the one control. from is written only if it is still the
  // row whose text is loaded.
  StoreSection(from);
  LoadSection(to);
  SaveBook();
  return true;
}

bool TextEditorDlg::SaveBook() {
  // No book, or a book whose first section is not loaded yet, has nothing to save and counts as
  // success.
  if (model_.BookId() == 0 || !sectionShown_) return true;
  wxBusyCursor busy;
  BookInfo* book = GlobalFindBookByUniqueId(model_.BookId());
  if (!book || !book->owner) {
    Tell(kSaveFailed);
    return false;
  }
  // A book whose sections are as they were read or last written is not written again, so that
  // looking through it makes no backups.
  const std::string unmarked = model_.Format(-1);
  if (unmarked == savedBytes_) return true;
  const std::string& path = book->owner->path;
  // The written text carries the selected row, while the comparison above leaves it out. Moving
  // the selection alone therefore writes no file, but the next real change records the row too.
  switch (WriteUserBookFile(path, model_.Format(SelectedRow()), &backups_, Setting("TextEditorBackupSize", "1000"))) {
    case UserBookSaveResult::kSaved:
      // Must be the unmarked form, or the next comparison would find a difference each time a row
      // is selected.
      savedBytes_ = unmarked;
      // The book's page, where one is shown, follows the save.
      if (host_) host_->RefreshBookPage(book->title);
      return true;
    case UserBookSaveResult::kNoTempName: Tell("פעולת שמירת העריכה נכשלה - 3"); return false;
    case UserBookSaveResult::kWriteFailed: Tell("פעולת שמירת העריכה נכשלה - 2"); return false;
  }
  return false;
}

// ---- Titles -------------------------------------------------------------------------------

std::string TextEditorDlg::TitleLabel(const std::string& title) {
  std::string label = StripNiqqud(title);
  // Breaks a long title at the last blank at or before the limit. If the limit were 10, "abcdefgh
  // ijklm" would break at position 8. The blank becomes a backslash and an n, two characters and
  // not a line feed. A title without a blank there stays on one line.
  if (label.size() > static_cast<std::size_t>(kTitleLineLength)) {
    std::size_t blank = label.rfind(' ', kTitleLineLength);
    if (blank != std::string::npos) label.replace(blank, 1, "\\n");
  }
  return label;
}

// Rebuilds every row from the model. The selection goes with the old rows, so callers select again
// afterwards. Freezing holds back the repaints until the list is full.
void TextEditorDlg::FillTitles() {
  if (!titles_) return;
  titles_->Freeze();
  titles_->DeleteAllItems();
  for (int i = 0; i < model_.Count(); ++i) {
    titles_->AddItem(-1);
    titles_->InsertItem(i, wxEmptyString);
    ShowTitleRow(i);
  }
  titles_->Thaw();
}

void TextEditorDlg::ShowTitleRow(int row) {
  EditorSection* s = model_.Section(row);
  if (!s || !titles_ || row >= titles_->GetItemCount()) return;
  // Four blanks for each level show the nesting, so a title of level 2 starts after 8.
  std::string text(4u * s->level, ' ');
  text += s->title;
  titles_->SetText(0, row, text);
  titles_->SetItemText(row, plat::ToWx(text));
  // Font and colour go back to the default first, so that a row whose level has changed does not
  // keep the look of the old one.
  titles_->SetCellFont(0, row, 0);
  titles_->SetCellTextColor(0, row, RGB(0, 0, 0));
  if (s->level == 0) titles_->SetCellFont(0, row, level0Font_);
  if (s->level == 1) {
    titles_->SetCellFont(0, row, level1Font_);
    titles_->SetCellTextColor(0, row, RGB(50, 100, 255));
  }
  titles_->InvalidateRow(row);
}

void TextEditorDlg::OnAddTitle() {
  if (model_.BookId() == 0) {
    Tell("לפני הוספת כותרות יש ליצור או לבחור ספר");
    return;
  }
  if (model_.Count() >= UserBookEditor::kMaxSections) {
    Tell("לא ניתן להגדיר כותרת נוספת בגלל מגבלת הכמות");
    return;
  }
  // Read before the question appears, since the key may be released while the user types the
  // title. With Ctrl the selected row is given to the model as the place; without it -1 is.
  const bool ctrl = CtrlHeld();
  const int selected = SelectedRow();
  if (ctrl && selected < 0) return;
  std::string title = W("כותרת חדשה");
  if (!Ask("הכנס טקסט כותרת חדשה", title)) return;
  // The section shown keeps its place in the table whatever is inserted before it.
  StoreSection(loadedRow_);
  int at = -1;
  if (model_.AddTitle(title, ctrl ? selected : -1, &at) != UserBookEditor::AddResult::kAdded) {
    Tell("תקלה פנימית");
    return;
  }
  // Rows from the new one on have moved down by one: with the insert at 2, a loaded section 3 is
  // now 4. Without this its text would later be stored into its neighbour.
  if (shownRow_ >= at) ++shownRow_;
  if (loadedRow_ >= at) ++loadedRow_;
  FillTitles();
  SelectRow(shownRow_);
  // After the shift shownRow_ cannot equal the new row, so the next tick sees a change and loads
  // the new section.
  SelectRow(at);
  FocusEditor(true);
  html_.SetModified(true);
}

void TextEditorDlg::ShowTitleMenu() {
  // The menu handles events while it is open, so the flag stops a second one from opening on top.
  // Holding Ctrl when choosing to delete skips the confirmation.
  if (titleMenuUp_ || model_.BookId() == 0 || SelectedRow() < 0) return;
  titleMenuUp_ = true;
  const int chosen = Choose({W("שנה את שם הכותרת"), W("מחוק את הכותרת ואת כל הטקסט השייך אליה")});
  titleMenuUp_ = false;
  if (chosen == 0) RenameTitle(SelectedRow());
  else if (chosen == 1) DeleteTitle(SelectedRow(), !CtrlHeld());
}

void TextEditorDlg::RenameTitle(int row) {
  EditorSection* s = model_.Section(row);
  if (!s) return;
  std::string title = s->title;
  // An empty name is treated like a cancel, so a title cannot be renamed to nothing.
  if (!Ask("הכנס שם חדש לכותרת", title) || title.empty()) return;
  model_.RenameTitle(row, title);
  ShowTitleRow(row);
  if (row == loadedRow_) SetObjectLabel("title", TitleLabel(title));
  html_.SetModified(true);
}

void TextEditorDlg::DeleteTitle(int row, bool confirm) {
  // Checked before the question, which shows the title; a row without a section ends here.
  EditorSection* s = model_.Section(row);
  if (!s) return;
  if (confirm) {
    char text[2048];
    std::snprintf(
        text, sizeof text,
        W("האם אתה בטוח שברצונך למחוק את הכותרת\r\n\r\n%s\r\n\r\nואת כל הטקסט הנלווה אליה\r\n\r\nאם כן לחץ YES")
            .c_str(),
        s->title.c_str());
    if (ShowUserMessage(text, W("שים לב"), kMsgYesNoCancel | kMsgIconQuestion | kMsgRightToLeft) != kIdYes) return;
  }
  // The text of the section shown is kept first, unless it is the one that goes.
  if (row != loadedRow_) StoreSection(loadedRow_);
  // Gives the row to select next, or a negative number when no title is left. loadedRow_ may be
  // out of date from here until LoadSection sets it, so nothing may be stored in between.
  const int select = model_.DeleteTitle(row);
  FillTitles();
  SelectRow(select);
  html_.SetModified(true);
  // The section now at the selection is shown (none: an empty text) and the book saved.
  shownRow_ = select;
  // Loads at once instead of leaving it to the timer, whose switch would first try to store under
  // the old row number.
  if (select < 0 || !LoadSection(select)) ClearEditor(true, false);
  // Set even when no title is left, because SaveBook does nothing while it is false and the
  // deletion would not reach the file.
  sectionShown_ = true;
  SaveBook();
}

void TextEditorDlg::OnTitleUp() {
  const int row = SelectedRow();
  StoreSection(loadedRow_);
  // A negative result means that the row could not move. Otherwise the two rows have changed
  // places: when row 4 goes up to 3, a loaded 4 becomes 3 and a loaded 3 becomes 4, so the
  // control's text stays with its section.
  const int moved = model_.MoveUp(row);
  if (moved < 0) return;
  if (loadedRow_ == row) loadedRow_ = moved;
  else if (loadedRow_ == moved) loadedRow_ = row;
  ShowTitleRow(row);
  ShowTitleRow(moved);
  // Follows the moved title, so that the timer does not take the new selection for a switch.
  shownRow_ = moved;
  SelectRow(moved);
  html_.SetModified(true);
}

void TextEditorDlg::OnTitleDown() {
  const int row = SelectedRow();
  // As in OnTitleUp, the text is stored while the row numbers still match the model.
  StoreSection(loadedRow_);
  const int moved = model_.MoveDown(row);
  if (moved < 0) return;
  if (loadedRow_ == row) loadedRow_ = moved;
  else if (loadedRow_ == moved) loadedRow_ = row;
  ShowTitleRow(row);
  ShowTitleRow(moved);
  shownRow_ = moved;
  SelectRow(moved);
  html_.SetModified(true);
}

void TextEditorDlg::OnTitleRight() {
  const int row = SelectedRow();
  // Only the level changes and no row moves, so the row numbers stay valid and redrawing this one
  // row is enough.
  if (!model_.LevelRight(row)) return;
  ShowTitleRow(row);
  html_.SetModified(true);
}

void TextEditorDlg::OnTitleLeft() {
  const int row = SelectedRow();
  if (!model_.LevelLeft(row)) return;
  ShowTitleRow(row);
  html_.SetModified(true);
}

// ---- The open-book menu -------------------------------------------------------------------

std::vector<TextEditorDlg::MenuEntry> TextEditorDlg::OpenBookMenuEntries(int offset) const {
  // Lists recent books first, then a page of the user's other books after skipping offset of them.
  // An entry with id 0 is a separator and one with -1 asks for the next page.
  std::vector<MenuEntry> entries;
  std::vector<int> fromHistory;
  for (int id : model_.History()) {
    if (static_cast<int>(fromHistory.size()) >= kMenuBooks) break;
    // History may name books that are no longer known; they are passed over and take none of the
    // places.
    if (BookInfo* book = GlobalFindBookByUniqueId(id)) {
      fromHistory.push_back(id);
      entries.push_back({id, book->title});
    }
  }
  if (!entries.empty()) entries.push_back({0, {}});
  int skipped = 0, listed = 0;
  const int count = GetUserBookCount();
  for (int i = 0; i < count; ++i) {
    std::string name;
    int id = 0;
    if (!GetUserBook(i, name, id) || name.empty()) continue;
    BookInfo* book = GlobalFindBookByUniqueId(id);
    if (!book || !book->owner) continue;
    const BookRecord& r = *book->owner;
    // Offers plain .txt books that are in the tree, leaving out HTML books and paths with "(##)".
    if (r.path.find(".txt") == std::string::npos || r.isHtmlBook || book->treeItem == kNoTreeItem ||
        r.path.find("(##)") != std::string::npos)
      continue;
    if (std::find(fromHistory.begin(), fromHistory.end(), id) != fromHistory.end()) continue;
    // Counted after the filters, so the offset is a number of books that could be listed and not
    // of registry places.
    if (skipped < offset) {
      ++skipped;
      continue;
    }
    // Reached only when one more book fits the filters after a full page. If exactly kMenuBooks
    // are left, no entry for further books appears.
    if (listed == kMenuBooks) {
      entries.push_back({0, {}});
      entries.push_back({-1, W(kNextBooks)});
      break;
    }
    entries.push_back({id, book->title});
    ++listed;
  }
  return entries;
}

void TextEditorDlg::OnOpenBookMenu() {
  while (true) {
    std::vector<MenuEntry> entries = OpenBookMenuEntries(menuOffset_);
    std::vector<std::string> items;
    for (const MenuEntry& e : entries) items.push_back(e.title);
    const int chosen = Choose(items);
    if (chosen < 0 || chosen >= static_cast<int>(entries.size()) || entries[chosen].bookId == 0) return;
    if (entries[chosen].bookId == -1) {
      // Goes round again with a later page; the menu closes on a choice, so it has to be opened
      // anew.
      menuOffset_ += kMenuPageStep;
      continue;
    }
    OpenBook(entries[chosen].bookId, true);
    RequestReload();
    return;
  }
}

// ---- Called by the main window --------------------------------------------------------------

void TextEditorDlg::RestoreCursor() {
  if (!text_) return;
  long from = 0, to = 0;
  text_->GetSelection(&from, &to);
  const long last = text_->GetLastPosition();
  // Acts only if the whole text is selected, so that a selection the user made is left alone. With
  // 100 characters selected from 0 to 100 and 40 remembered, the caret goes to 40; with nothing
  // remembered it goes to 0.
  if (last > 0 && from == 0 && to == last) {
    const long at = caretToRestore_ >= 0 ? std::min<long>(caretToRestore_, last) : 0;
    text_->SetSelection(at, at);
  }
}

// Gives the text the focus now and has the timer repeat it until the panel has been visible for a
// few ticks, since focus set on a hidden window may not hold.
void TextEditorDlg::FocusEditor(bool restore) {
  SetFocus();
  if (titles_ && titles_->IsShown()) titles_->SetFocus();
  if (text_) text_->SetFocus();
  if (restore) RestoreCursor();
  SetDialogTimer(kFocusTimerId, kTimerMs);
  focusPending_ = true;
}

void TextEditorDlg::RequestReload() {
  reloadRequested_ = true;
  // Makes the timer load the selected row again even if it has not changed.
  shownRow_ = -1;
}

// Only notes the time; OnTimer repaints once more than 100 ms have passed, and a new call in the
// meantime starts the wait again.
void TextEditorDlg::ScheduleRepaint() { repaintStamp_ = plat::NowMs(); }

void TextEditorDlg::Shutdown() {
  // Stores while the control and model still exist; the timers are stopped after that.
  StoreSection(loadedRow_);
  KillDialogTimer(kFocusTimerId);
  KillDialogTimer(kPollTimerId);
}

bool TextEditorDlg::RenameNewUserBooks() { return RecoverInterruptedUserBookSaves(); }

void TextEditorDlg::OnRefresh() {
  Save();
  BookInfo* book = model_.BookId() ? GlobalFindBookByUniqueId(model_.BookId()) : nullptr;
  // SaveBook refreshes the page only after a real write, so an unchanged book needs this call.
  if (book && host_) host_->RefreshBookPage(book->title);
}

void TextEditorDlg::OnShowTitles() {
  const bool hide = Box(kShowTitlesId) && Box(kShowTitlesId)->GetValue();
  ShowObject("ChapterSelection", !hide);
  ShowObject("spliter", !hide);
  // The text's frame takes the list's room while the list is hidden.
  if (XDialogObject* cascade = FindObject("cascade", false))
    if (XDialogObjectLook* look = cascade->GetStateLook(0, false))
      look->location = hide ? "4,120,4*,4*" : "4,120,240*,4*";
  InvalidateAll(true);
  LayoutControls();
  Refresh();
}

void TextEditorDlg::OnFormatButton(int id) {
  switch (id) {
    case kBoldId: html_.ToggleFormat(kRichCmdBold, 0); break;
    case kItalicId: html_.ToggleFormat(kRichCmdItalic, 0); break;
    case kUnderlineId: html_.ToggleFormat(kRichCmdUnderline, 0); break;
    case kSmallId: html_.ToggleFormat(kRichCmdSmall, 0); break;
    case kNormId: html_.ToggleFormat(kRichCmdNormal, 0); break;
    case kBigId: html_.ToggleFormat(kRichCmdBig, 0); break;
    default:
      if (id >= kFirstColorId && id <= kLastColorId - 3)
        html_.ToggleFormat(kRichCmdColor, static_cast<int>(BoxColor(id)));
      break;
  }
  // A click has already flipped the box by itself, so all boxes are set again from the format the
  // text really has.
  UpdateFormatButtons();
  // A click on the ticked box would clear it, but normal size is left only by choosing another
  // size, so it is ticked again.
  if (id == kNormId) SetBox(kNormId, true);
}

void TextEditorDlg::UpdateFormatButtons() {
  if (!text_) return;
  long from = 0, to = 0;
  text_->GetSelection(&from, &to);
  // Remembered so that OnTimer calls this again only when the selection moves.
  lastSelFrom_ = from;
  lastSelTo_ = to;
  SetLabel(wxString::Format("%ld ... %ld", from, to));
  // The flag is kept and put back around the format queries, since StoreSection relies on it to
  // tell a real edit.
  const bool modified = html_.IsModified();
  SetBox(kBoldId, html_.IsFormatOn(kRichCmdBold, 0));
  SetBox(kItalicId, html_.IsFormatOn(kRichCmdItalic, 0));
  SetBox(kUnderlineId, html_.IsFormatOn(kRichCmdUnderline, 0));
  for (int id = kFirstColorId; id <= kFirstColorId + 4; ++id)
    SetBox(id, html_.IsFormatOn(kRichCmdColor, static_cast<int>(BoxColor(id))));
  SetBox(kSmallId, html_.IsFormatOn(kRichCmdSmall, 0));
  SetBox(kNormId, html_.IsFormatOn(kRichCmdNormal, 0));
  SetBox(kBigId, html_.IsFormatOn(kRichCmdBig, 0));
  // Looking at the format changes nothing in the text.
  html_.SetModified(modified);
}

// ---- Keys ---------------------------------------------------------------------------------

bool TextEditorDlg::HandleKey(const wxKeyEvent& event) {
  // A hidden panel takes no keys of its own and offers them to the main window.
  if (!IsShown()) return host_ && host_->HandleEditorKey(event);
  const int key = event.GetKeyCode();
  const bool ctrl = event.ControlDown();
  const bool shift = event.ShiftDown();
  wxWindow* focus = FindFocus();
  const bool inText = focus == text_;
  if (ctrl && (key == 'S' || key == 's')) {
    Save();
    return true;
  }
  // Tab moves between the panes, forwards to the text and with Shift to the titles, and so does
  // not get into the text as a character.
  if (key == WXK_TAB && !ctrl) {
    if (shift) {
      if (titles_) titles_->SetFocus();
    } else {
      FocusEditor(true);
      html_.Invalidate();
    }
    return true;
  }
  if (inText && (key == WXK_BACK || key == WXK_DELETE)) {
    // Keeps the state before the deletion, then returns false so that the control does the
    // deleting itself.
    html_.RememberForUndo(true);
    return false;
  }
  const bool paste = (ctrl && (key == 'V' || key == 'v')) || (shift && key == WXK_INSERT);
  // Taken away from the control, whose own paste could bring in foreign formatting. If the
  // clipboard cannot be opened the text stays empty and nothing is pasted, but the key is still
  // used up.
  if (paste && inText) {
    wxString text;
    if (wxTheClipboard->Open()) {
      wxTextDataObject data;
      if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT))
        if (wxTheClipboard->GetData(data)) text = data.GetText();
      wxTheClipboard->Close();
    }
    PasteAsPlainText(text);
    return true;
  }
  if (ctrl && inText) {
    if (key == 'B' || key == 'b') {
      html_.RememberForUndo(false);
      html_.ToggleFormat(kRichCmdBold, 0);
      UpdateFormatButtons();
      return true;
    }
    if (key == 'U' || key == 'u') {
      html_.RememberForUndo(false);
      html_.ToggleFormat(kRichCmdUnderline, 0);
      UpdateFormatButtons();
      return true;
    }
    // Without the setting the key is not taken here and goes on like any other.
    if ((key == 'Z' || key == 'z') && Setting("TextEditorEnableControlZ", "0") != 0) {
      html_.Undo();
      UpdateFormatButtons();
      return true;
    }
  }
  // Everything else goes on to the main window's key handling, and from there to the control.
  return false;
}

// Typed characters and Enter go in through the HTML helper. Those branches do not call Skip, or
// the control would insert the same character a second time.
void TextEditorDlg::OnTextChar(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  const wxChar uc = event.GetUnicodeKey();
  if (event.ControlDown() || event.AltDown()) {
    event.Skip();
    return;
  }
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    html_.RememberForUndo(false);
    html_.TypeText(wxString("\n"));
    return;
  }
  // Leaves out control characters below 32 and 127; arrows and other keys without a character are
  // skipped on to the control.
  if (uc != WXK_NONE && uc >= 32 && uc != 127) {
    html_.RememberForUndo(true);
    html_.TypeText(wxString(uc));
    return;
  }
  event.Skip();
}

// Pastes by changing the typing format, typing the text and then setting the format back, so what
// is typed next does not look like the pasted text.
void TextEditorDlg::PasteAsPlainText(const wxString& text) {
  RichDocument* doc = html_.Document();
  if (!doc || text.empty()) return;
  html_.RememberForUndo(false);
  const RichFormat before = doc->TypingFormat();
  RichFormat pasted = before;
  // These settings only switch a format on; 0 keeps what typing already had at this place.
  if (Setting("TextEditorPastedTextBold", "0")) pasted.bold = true;
  if (Setting("TextEditorPastedTextItalic", "1")) pasted.italic = true;
  if (Setting("TextEditorPastedTextUnderline", "0")) pasted.underline = true;
  // 2 to 5 take the colours of the boxes, and 1 and 6 to 8 give black. The default 3 gives RGB(41,
  // 107, 196), and other values keep the current colour.
  switch (Setting("TextEditorPastedTextColor", "3")) {
    case 1:
    case 6:
    case 7:
    case 8: pasted.color = RGB(0, 0, 0); break;
    case 2: pasted.color = BoxColor(1140); break;
    case 3: pasted.color = BoxColor(1141); break;
    case 4: pasted.color = BoxColor(1142); break;
    case 5: pasted.color = BoxColor(1143); break;
    default: break;
  }
  switch (Setting("TextEditorPastedTextSize", "0")) {
    case 1: pasted.height = kRichSmallHeight; break;
    case 2: pasted.height = kRichBigHeight; break;
    default: break;
  }
  doc->SetTypingFormat(kRichAll, pasted);
  wxString plain = text;
  // The pair has to be replaced first: "a\r\nb" gives one break this way, while replacing "\r"
  // first would give two.
  plain.Replace("\r\n", "\n");
  plain.Replace("\r", "\n");
  html_.TypeText(plain);
  // Typing afterwards has the formats that were in force before (the size small, big or
  // normal as it was).
  RichFormat after = before;
  // Any height that is neither small nor big becomes the normal one, so 280 twips turn into 300.
  if (after.height != kRichSmallHeight && after.height != kRichBigHeight) after.height = kRichNormalHeight;
  doc->SetTypingFormat(kRichAll, after);
  html_.SetModified(true);
}

// ---- Timers and showing -------------------------------------------------------------------

void TextEditorDlg::OnTimer(unsigned id) {
  // While the program closes, the globals and the host may be going away, so the timers stop
  // without touching the book.
  if (g_AppClosing) {
    KillDialogTimer(kFocusTimerId);
    KillDialogTimer(kPollTimerId);
    return;
  }
  if (id == kFocusTimerId || id == kPollTimerId) {
    const bool visible = IsShownOnScreen();
    const int selected = SelectedRow();
    // A hidden tick sets the counter to 2. The next two visible ticks count it down to 0, and only
    // the one after them may switch sections, so a panel that has just appeared settles first.
    if (selected != shownRow_ && visibilityCounter_ == 0) {
      const int old = shownRow_;
      // Set before the switch, so that a selection without a section is not tried again on every
      // tick.
      shownRow_ = selected;
      if (SwitchSection(old, selected) && reloadRequested_) {
        FocusEditor(true);
        reloadRequested_ = false;
      }
    }
    if (!visible) visibilityCounter_ = 2;
    else if (visibilityCounter_ > 0) --visibilityCounter_;
    if (focusPending_ && visible) {
      SetFocus();
      if (text_) text_->SetFocus();
      RestoreCursor();
      // Until the counter reaches 0 the focus is set again on each tick; then the focus timer ends
      // and the poll timer goes on alone.
      if (visibilityCounter_ == 0) {
        focusPending_ = false;
        html_.Invalidate();
        KillDialogTimer(kFocusTimerId);
      }
    }
    if (repaintStamp_ != 0 && plat::NowMs() - repaintStamp_ > 100) {
      repaintStamp_ = 0;
      html_.Invalidate();
    }
    if (visible && text_) {
      long from = 0, to = 0;
      text_->GetSelection(&from, &to);
      // The selection is compared on each tick, so the format boxes follow the caret however it
      // was moved.
      if (from != lastSelFrom_ || to != lastSelTo_) UpdateFormatButtons();
    }
  }
  XDialogPanel::OnTimer(id);
}

void TextEditorDlg::OnShowEvent(wxShowEvent& event) {
  event.Skip();
  const std::int64_t now = plat::NowMs();
  if (event.IsShown()) {
    // Only the first showing is noted, and later ones do not restart the time used below.
    if (firstShownMs_ == 0) firstShownMs_ = now;
    return;
  }
  visibilityCounter_ = 2;
  // Hiding saves the book, but not within 3000 ms of the first showing: a panel hidden after 2
  // seconds saves nothing here, one hidden after 10 does.
  if (firstShownMs_ != 0 && now - firstShownMs_ > 3000) {
    Refresh();
    Save();
  }
}
