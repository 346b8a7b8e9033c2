// The pick lists, the tree selection, the font picker and the colour picker as windows, with
// their skins from resources/skins. With DI7_DIALOGS2_SHOTS set to a folder, each test saves a
// picture of its dialog there; with DI7_DIALOGS2_HOLD set to a number of seconds, the colour
// picker stays open that long for clicks from outside (xdotool).
#include <gtest/gtest.h>

#include "tests/support/WxTestSupport.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/lists/MyList.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "skin/dialogs/FontPreviewComboUi.h"
#include "skin/dialogs/GenSelectionListUi.h"
#include "skin/dialogs/SelectColorDlg.h"
#include "skin/dialogs/SelectFontDlg.h"
#include "skin/dialogs/SelectionListDlg.h"
#include "skin/dialogs/TreeSelectionListDlg.h"

using cp1255::W;

namespace {

using wxtest::Pump;
using wxtest::WaitFor;

// Waits for the condition with a limit of 5000 and records a timeout as a non-fatal failure, so
// the test runs on. Where later lines depend on the outcome, check it again with an ASSERT, as the
// font and colour tests do.
template <class Done>
void PumpUntil(Done done) {
  EXPECT_TRUE(WaitFor(done, 5000));
}

// Does nothing unless the folder variable is set, so ordinary runs need no screenshot tool. The
// window is raised, repainted and given time first, because the picture is of the whole screen and
// a window lying on top would be in it.
void Shot(wxWindow* w, const char* name) {
  const char* folder = std::getenv("DI7_DIALOGS2_SHOTS");
  if (!folder) return;
  w->Raise();
  w->Refresh();
  w->Update();
  Pump(300);
  // The whole screen as the X server has it.
  wxArrayString out, err;
  // The synchronous call returns only when the picture has been taken, so the test cannot change
  // the dialog meanwhile.
  wxExecute(wxString::Format("import -window root %s/%s.png", wxString::FromUTF8(folder), name), out, err, wxEXEC_SYNC);
}

std::string Label(wxWindow* dlg, int id) {
  wxWindow* w = dlg->FindWindow(id);
  return w ? plat::FromWx(w->GetLabel()) : std::string("<none>");
}

// Gives each test a temp folder named after the process id, so test processes running side by side
// do not share files. The program path and skin folders are static settings of XDialogCore, which
// is why they are set before each test and cleared after it.
class Dialogs2 : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = plat::JoinPath(plat::SystemTempFolder(), "dialogs2_ui_" + std::to_string(::getpid()));
    plat::MakeFolders(root_);
    XDialogCore::SetProgramPath(plat::JoinPath(root_, "di7"));
    XDialogCore::SetSkinFolders(std::string(DI7_SOURCE_DIR) + "/resources/skins", root_);
  }
  void TearDown() override {
    // The loop goes one level deep and calls RemoveFile on each entry, so tests should put plain
    // files directly into root_ and make no subfolders.
    for (const auto& e : plat::ListFolder(root_)) plat::RemoveFile(plat::JoinPath(root_, e.name));
    plat::RemoveFolder(root_);
    XDialogCore::SetSkinFolders("", "");
    XDialogCore::SetProgramPath("");
  }
  std::string root_;
};

}  // namespace

// Covers reorder mode, where the dialog works on the caller's own arrays: a move is visible in
// them at once, before OK. They therefore have to outlive the dialog, and count must match their
// length.
TEST_F(Dialogs2, SelectionListReordersTheCallersArraysOnItsSkin) {
  std::string names[] = {W("בראשית"), W("שמות"), W("ויקרא"), W("במדבר"), W("דברים")};
  std::int32_t values[] = {1, 2, 3, 4, 5};
  SelectionListDlg dlg(nullptr);
  dlg.mode = SelectionListCore::kReorder;
  dlg.names = names;
  dlg.values = values;
  dlg.count = 5;
  dlg.title = W("סדר הלימוד");
  dlg.Show();
  PumpUntil([&] { return dlg.IsShownOnScreen(); });
  EXPECT_EQ(plat::FromWx(dlg.GetTitle()), W("סדר הלימוד"));
  EXPECT_EQ(Label(&dlg, wxID_OK), W("אשר"));
  EXPECT_EQ(Label(&dlg, wxID_CANCEL), W("בטל"));
  EXPECT_TRUE(dlg.FindWindow(SelectionListCore::kUpId)->IsShown());
  ASSERT_EQ(dlg.List()->GetItemCount(), 5);
  // The second argument is the row: 4 is the last of the five names.
  EXPECT_EQ(dlg.List()->GetText(0, 4), W("דברים"));
  // Row 1 moves to row 0, so the values go from 1,2,3,4,5 to 2,1,3,4,5, with the names moving in
  // step. The selection follows the moved row, which makes the second call start from row 0 and
  // change nothing.
  dlg.List()->SelectItem(1);
  dlg.OnMoveUp();
  dlg.OnMoveUp();  // the first row up: nothing
  EXPECT_EQ(names[0], W("שמות"));
  EXPECT_EQ(values[0], 2);
  EXPECT_EQ(dlg.List()->GetText(0, 0), W("שמות"));
  EXPECT_TRUE(dlg.List()->IsSelected(0));
  // The skin places the list inside its frame as it paints.
  PumpUntil([&] { return dlg.List()->GetRect().x > 0; });
  const wxRect list = dlg.List()->GetRect();
  EXPECT_EQ(list.x, 11);
  EXPECT_EQ(list.y, 11);
  Shot(&dlg, "SelectionListDlg");
  dlg.OnListDoubleClick();  // nothing in mode 1
  EXPECT_TRUE(dlg.IsShown());
  // The dialog was opened with Show and not as a modal one, so OK has to hide it and leave its
  // result in the return code.
  dlg.OnOK();
  EXPECT_FALSE(dlg.IsShown());
  EXPECT_EQ(dlg.GetReturnCode(), wxID_OK);
  dlg.Destroy();
}

// Covers the two picking modes, one filled from a file and one from an array. In both, the result
// is left in chosenText when the dialog closes.
TEST_F(Dialogs2, SelectionListPickModesHideTheMoveButtonsAndNeedARow) {
  const std::string path = plat::JoinPath(root_, "records.txt");
  // The file has to exist before Show, which fills the list. The heading line gives no row; the
  // two lines that begin with # do, without their # and ^^ marks. Hence the list has 2 rows, and
  // the initial selection, matched by text, lands on row 1.
  ASSERT_TRUE(plat::WriteFileAtomic(path, W("כותרת\n#ראשון^^\n#שני^^\n")));
  SelectionListDlg dlg(nullptr);
  dlg.mode = SelectionListCore::kPickRecord;
  dlg.filePath = path;
  dlg.initialSelection = W("שני");
  dlg.Show();
  EXPECT_EQ(dlg.GetTitle(), wxString());
  EXPECT_FALSE(dlg.FindWindow(SelectionListCore::kUpId)->IsShown());
  EXPECT_FALSE(dlg.FindWindow(SelectionListCore::kDownId)->IsShown());
  ASSERT_EQ(dlg.List()->GetItemCount(), 2);
  EXPECT_TRUE(dlg.List()->IsSelected(1));
  // In this mode a double click accepts the selected row and closes the dialog, unlike in reorder
  // mode.
  dlg.OnListDoubleClick();
  EXPECT_FALSE(dlg.IsShown());
  EXPECT_EQ(dlg.chosenText, W("שני"));
  EXPECT_EQ(dlg.chosenRow, 1);
  dlg.Destroy();

  // Here names alone fill the list; no values array is given. OK is refused until a row is
  // selected, so the same call is made twice, before and after SelectItem.
  std::string names[] = {"a", "b"};
  SelectionListDlg pick(nullptr);
  pick.mode = SelectionListCore::kPickEntry;
  pick.names = names;
  pick.count = 2;
  pick.Show();
  pick.OnOK();
  EXPECT_TRUE(pick.IsShown());  // no row selected
  pick.List()->SelectItem(0);
  pick.OnOK();
  EXPECT_FALSE(pick.IsShown());
  EXPECT_EQ(pick.chosenText, "a");
  pick.Destroy();
}

// Follows the check flags through two dialogs that share one array: the first changes it by
// copying to all and is then cancelled, the second by saving.
TEST_F(Dialogs2, GenSelectionListAtThePointerWithItsChecksAndOptions) {
  std::vector<std::pair<int, std::vector<bool>>> copies;
  // The handler is global and this one refers to a local vector, so the previous one is kept and
  // put back at the end. The flags are copied into a new vector because the caller's array changes
  // again later in the test.
  CopyToAllHandler previous = SetCopyToAllHandler(
      [&](const std::string*, const bool* f, int n, int id) { copies.push_back({id, std::vector<bool>(f, f + n)}); });
  std::string names[] = {W("רש\"י"), W("תוספות"), W("רמב\"ן")};
  bool flags[] = {true, false, true};
  // The pointer is put there by the server's own tool: the simulator takes its scale from a
  // window, and there is none yet.
  wxArrayString moveOut, moveErr;
  // The pointer has to be in place before Show, since the dialog takes its position from it. The
  // wait that follows makes sure the toolkit reports the new position too.
  ASSERT_EQ(wxExecute("xdotool mousemove --sync 600 300", moveOut, moveErr, wxEXEC_SYNC), 0);
  ASSERT_TRUE(WaitFor([] { return wxGetMousePosition() == wxPoint(600, 300); }));
  GenSelectionList dlg(nullptr);
  dlg.title = W("פרשנים");
  dlg.names = names;
  dlg.checked = flags;
  dlg.count = 3;
  dlg.optionFlag = true;
  dlg.bookId = 12;
  dlg.Show();
  PumpUntil([&] { return dlg.IsShownOnScreen(); });
  const wxPoint cursor = wxGetMousePosition();
  // The expected place is worked out with the dialog's real size, so a skin of another size does
  // not break the test.
  const CursorPlacement expected =
      PlaceAtCursor(dlg.GetSize().x, dlg.GetSize().y, cursor.x, cursor.y, wxDisplay(0u).GetGeometry().height);
  EXPECT_EQ(dlg.GetPosition(), wxPoint(expected.left, expected.top));
  EXPECT_EQ(plat::FromWx(dlg.GetTitle()), W("פרשנים"));
  EXPECT_TRUE(dlg.FindWindow(GenSelectionListCore::kCopyToAllId)->IsShown());
  EXPECT_TRUE(dlg.List()->GetCheck(0));
  EXPECT_FALSE(dlg.List()->GetCheck(1));
  EXPECT_EQ(dlg.List()->GetBackgroundColour(), wxColour(220, 233, 255));
  Shot(&dlg, "GenSelectionList");
  // None, All and SetCheck change only the list. With row 1 checked again the list holds false,
  // true, false; OnCopyToAll writes that to flags, calls the handler with book 12 and leaves the
  // dialog open. OnAll then checks all three rows, but Cancel drops that, so flags still holds
  // false, true, false.
  dlg.OnNone();
  for (int r = 0; r < 3; ++r) EXPECT_FALSE(dlg.List()->GetCheck(r));
  dlg.List()->SetCheck(1, true);
  dlg.OnCopyToAll();
  EXPECT_TRUE(dlg.IsShown());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].first, 12);
  EXPECT_EQ(copies[0].second, (std::vector<bool>{false, true, false}));
  dlg.OnAll();
  dlg.OnCancel();  // keeps what "Copy to all" wrote
  EXPECT_EQ((std::vector<bool>(flags, flags + 3)), (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(dlg.saveAndExit);
  dlg.Destroy();

  // A second dialog with no title, option flag or book id: the extra buttons stay hidden.
  // InitDialog alone sets up the controls, so they can be checked before the window is shown.
  GenSelectionList plain(nullptr);
  plain.names = names;
  plain.checked = flags;
  plain.count = 3;
  plain.InitDialog();
  EXPECT_FALSE(plain.FindWindow(GenSelectionListCore::kSaveAndExitId)->IsShown());
  EXPECT_FALSE(plain.FindWindow(GenSelectionListCore::kCopyToAllId)->IsShown());
  EXPECT_EQ(plain.GetTitle(), wxString());
  plain.Show();
  // flags comes in as false, true, false from the first dialog. All followed by save and exit
  // turns it to true three times, which shows that this way out does write the list back.
  plain.OnAll();
  plain.OnSaveAndExit();
  EXPECT_TRUE(plain.saveAndExit);
  EXPECT_EQ(plain.GetReturnCode(), wxID_OK);
  EXPECT_TRUE(flags[0] && flags[1] && flags[2]);
  plain.Destroy();
  SetCopyToAllHandler(std::move(previous));
}

// Drives the tree by key events alone. The check state lives in two places, the mark at the start
// of an item's text and the caller's flags array, and the test looks at both.
TEST_F(Dialogs2, TreeSelectionWithChecksByKeys) {
  bool flags[] = {true, false};
  TreeSelectionListDlg dlg(nullptr);
  dlg.texts[0] = W("[x] א");
  // Two apostrophes in a row are shown in the tree as one double quote, which the check of the
  // second item's text relies on.
  dlg.texts[1] = W("[ ] ב''ג");
  dlg.count = 2;
  dlg.checkedMark = "[x]";
  dlg.uncheckedMark = "[ ]";
  dlg.checkFlags = flags;
  dlg.Show();
  PumpUntil([&] { return dlg.IsShownOnScreen(); });
  // No title was given, so the dialog's own default is expected here.
  EXPECT_EQ(plat::FromWx(dlg.GetTitle()), W("בחר חלון"));
  EXPECT_EQ(Label(&dlg, wxID_OK), W("בצע"));
  EXPECT_EQ(Label(&dlg, TreeSelectionCore::kAllId), W("הכל"));
  EXPECT_TRUE(dlg.FindWindow(TreeSelectionCore::kStatusId)->IsShown());
  EXPECT_EQ(dlg.Tree()->GetLayoutDirection(), wxLayout_RightToLeft);
  EXPECT_EQ(dlg.SelectedIndex(), 0);
  EXPECT_EQ(plat::FromWx(dlg.Tree()->GetItemText(dlg.Tree()->GetSelection())), W("[x] א"));

  // The event is built by hand and sent to the tree, with the tree as its source, as if it had the
  // keyboard. Ctrl+Space flips the current item only: flags goes from true, false to false, false.
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = WXK_SPACE;
  key.SetControlDown(true);
  key.SetEventObject(dlg.Tree());
  dlg.Tree()->GetEventHandler()->ProcessEvent(key);
  EXPECT_FALSE(flags[0]);
  EXPECT_FALSE(flags[1]);
  // The waiting text is still there right after the key and is cleared later from the event loop,
  // so the test has to pump before going on. Afterwards the focus must be back on the tree, or
  // further keys would go elsewhere.
  EXPECT_EQ(plat::FromWx(dlg.StatusField()->GetValue()), W("המתן"));
  PumpUntil([&] { return dlg.StatusField()->GetValue().empty(); });
  EXPECT_TRUE(dlg.StatusField()->GetValue().empty());
  EXPECT_EQ(wxWindow::FindFocus(), dlg.Tree());
  // The plain letter A checks all items, so both flags become true and the second item's mark
  // turns from [ ] to [x].
  wxKeyEvent all(wxEVT_CHAR_HOOK);
  all.m_keyCode = 'A';
  dlg.GetEventHandler()->ProcessEvent(all);
  EXPECT_TRUE(flags[0] && flags[1]);
  Shot(&dlg, "TreeSelectionListDlg");
  dlg.Tree()->SelectItem(dlg.Tree()->GetNextSibling(dlg.Tree()->GetSelection()));
  wxTreeItemId second = dlg.Tree()->GetSelection();
  EXPECT_EQ(plat::FromWx(dlg.Tree()->GetItemText(second)), W("[x] ב\"ג"));
  // Enter accepts the dialog and stores the selected index in initialIndex, which serves as input
  // and as result; here it becomes 1.
  wxKeyEvent enter(wxEVT_CHAR_HOOK);
  enter.m_keyCode = WXK_RETURN;
  dlg.GetEventHandler()->ProcessEvent(enter);
  EXPECT_EQ(dlg.EndedWith(), kIdOk);
  EXPECT_EQ(dlg.initialIndex, 1);
  dlg.Destroy();

  // Without check flags the All button and the status field are hidden.
  TreeSelectionListDlg single(nullptr);
  single.texts[0] = "one";
  single.count = 1;
  single.title = "T";
  single.InitDialog();
  EXPECT_FALSE(single.FindWindow(TreeSelectionCore::kAllId)->IsShown());
  EXPECT_FALSE(single.FindWindow(TreeSelectionCore::kStatusId)->IsShown());
  EXPECT_EQ(single.GetTitle(), "T");
  single.Destroy();
}

// Covers the font list and the rule for cancelling by a press outside. The mouse is replaced by
// two functions, so no real pointer is involved.
TEST_F(Dialogs2, FontPickerListsTheInstalledHebrewFontsWithTheirSamples) {
  ForgetInstalledFonts();
  // The foundation installs the culmus faces.
  EXPECT_TRUE(IsFontInstalled("david clm", true));
  EXPECT_TRUE(IsFontInstalled("Frank Ruehl CLM"));
  EXPECT_TRUE(IsFontInstalled("Miriam Mono CLM"));

  SelectFontDlg dlg(nullptr);
  dlg.title = W("גופן");
  // Given in lower case on purpose: the face is matched without regard to case, and the combo
  // shows the installed spelling, "David CLM".
  dlg.currentFace = "david clm";
  // The star entry is a pattern for installed names. The entry with the exclamation mark is listed
  // even though no such face is installed, without its mark and flagged as missing.
  dlg.preferredNames = {"*CLM", "!NoSuchFace"};
  // The button starts as held down, like the press that opened the dialog. The dialog's timer asks
  // both functions again and again, so changing these locals is enough to move the mouse or press
  // it.
  bool button = true;
  XPoint cursor{0, 0};
  dlg.leftButtonDown = [&] { return button; };
  dlg.cursorPosition = [&] { return cursor; };
  dlg.Show();
  PumpUntil([&] { return dlg.IsShownOnScreen(); });
  EXPECT_EQ(plat::FromWx(dlg.GetTitle()), " " + W("גופן"));
  EXPECT_EQ(Label(&dlg, wxID_OK), W("בחר"));
  EXPECT_EQ(dlg.Combo()->sample, W("אבג"));
  EXPECT_EQ(dlg.Combo()->previewHeight, 24);
  EXPECT_EQ(dlg.Combo()->GetText(), "David CLM");
  EXPECT_TRUE(dlg.IsDialogTimerRunning(SelectFontCore::kTimerId));
  bool missing = false, separator = false;
  for (const FontItem& i : dlg.Combo()->Items()) {
    missing |= i.data == kFontItemMissing && i.text == "NoSuchFace";
    separator |= i.data == kFontItemSeparator;
  }
  EXPECT_TRUE(missing);
  EXPECT_TRUE(separator);
  Shot(&dlg, "SelectFontDlg");

  // The press that opened it does not count; a press well outside cancels.
  const XRect client = dlg.ClientOnScreen();
  // Even 60 pixels outside, a button held since the opening must not cancel. Only its release arms
  // the dialog. After that a press 20 pixels to the right is still tolerated, while 40 pixels
  // cancels, so the margin lies between the two. The button stays down during that last move: no
  // new press is needed.
  cursor = XPoint{client.right + 60, client.top + 10};
  // No change is expected here, so there is nothing to wait for; the pause gives the timer time to
  // act wrongly if it would.
  Pump(100);
  EXPECT_EQ(dlg.EndedWith(), 0);
  button = false;
  PumpUntil([&] { return dlg.armed; });
  ASSERT_TRUE(dlg.armed);
  cursor = XPoint{client.right + 20, client.top + 10};
  button = true;
  Pump(100);
  EXPECT_EQ(dlg.EndedWith(), 0);
  cursor = XPoint{client.right + 40, client.top + 10};
  PumpUntil([&] { return dlg.EndedWith() != 0; });
  EXPECT_EQ(dlg.EndedWith(), kIdCancel);
  EXPECT_EQ(dlg.chosenFace, "");
  dlg.Destroy();
}

// Clicks for real in the picture and follows the colour from the painted surface to the sample
// field and then to the dialog's result.
TEST_F(Dialogs2, ColourPickerTakesTheColourUnderAClickInItsPicture) {
  SelectColorDlg dlg(nullptr);
  dlg.color = RGB(255, 0, 0);
  dlg.Move(100, 100);
  dlg.Show();
  // The surface becomes active only through painting, and the object rectangles used below are
  // those of the placed skin, so both have to be there first.
  PumpUntil([&] { return dlg.LastSurface().IsActive(); });
  ASSERT_TRUE(dlg.LastSurface().IsActive());
  XDialogObject* picture = dlg.FindObject("picture1", false, true);
  XDialogObject* sample = dlg.FindObject("ColorExample", false, true);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(sample, nullptr);
  ASSERT_TRUE(picture->IsPlaced());
  // Opened with red: the sample shows red.
  const XPoint inSample{(sample->rect.left + sample->rect.right) / 2, (sample->rect.top + sample->rect.bottom) / 2};
  EXPECT_EQ(dlg.LastSurface().GetPixel(inSample.x, inSample.y), RGB(255, 0, 0));
  Shot(&dlg, "SelectColorDlg-before");

  // A real click a third of the way across, at mid height: a green hue.
  const XPoint at{picture->rect.left + 1 + (picture->rect.right - picture->rect.left - 2) / 3,
                  (picture->rect.top + picture->rect.bottom) / 2};
  const wxPoint screen = dlg.ClientToScreen(wxPoint(at.x, at.y));
  // The colour is read from the surface before the click, so the test does not depend on the exact
  // shades of the picture.
  const COLORREF expected = dlg.LastSurface().GetPixel(at.x, at.y);
  wxUIActionSimulator sim;
  sim.MouseMove(screen);
  // The pointer must have arrived before the button is pressed, or the click would land at its old
  // position.
  ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == screen; }));
  sim.MouseClick();
  PumpUntil([&] { return ColorPickerCore::LastSampleColor() == expected; });
  EXPECT_EQ(ColorPickerCore::LastSampleColor(), expected);
  EXPECT_GT(GetGValue(expected), 200);
  // The stored colour changes first and the sample field follows with a repaint, hence a second
  // wait.
  PumpUntil([&] { return dlg.LastSurface().GetPixel(inSample.x, inSample.y) == expected; });
  EXPECT_EQ(dlg.LastSurface().GetPixel(inSample.x, inSample.y), expected);
  Shot(&dlg, "SelectColorDlg-after");

  // The value is in seconds; text that is not a number counts as 0 and does not hold.
  if (const char* hold = std::getenv("DI7_DIALOGS2_HOLD")) Pump(std::atoi(hold) * 1000);
  dlg.OnOK();
  EXPECT_EQ(dlg.GetReturnCode(), wxID_OK);
  // Compared with the last sample and not with expected, because clicks made during the hold may
  // have picked another colour.
  EXPECT_EQ(dlg.color, ColorPickerCore::LastSampleColor());
  dlg.Destroy();
}

// Tests the combo alone, in a host dialog that is never shown. The host owns the combo, so it is
// created with new and not deleted here.
TEST_F(Dialogs2, PreviewComboDrawsItsItemsAndWidensItsDropDown) {
  ForgetInstalledFonts();
  wxDialog host(nullptr, wxID_ANY, "combo", wxDefaultPosition, wxSize(400, 120));
  auto* combo = new CFontPreviewCombo(&host, wxID_ANY, wxPoint(10, 10), wxSize(300, 32));
  EXPECT_EQ(combo->previewStyle, 2);
  EXPECT_EQ(combo->previewHeight, 16);
  combo->AddPreferredName("!NoSuchFace");
  combo->SetPreviewHeight(20, true);
  ASSERT_GT(combo->GetCount(), 3u);
  // Items runs parallel to the rows of the combo, so an index means the same in both. Row 1 is the
  // missing face and row 2 the separator, which the drawing and measuring below count on.
  EXPECT_EQ(combo->GetCount(), combo->Items().size());
  EXPECT_EQ(combo->GetSelection(), 0);
  EXPECT_EQ(combo->Items()[1].data, kFontItemMissing);
  EXPECT_EQ(combo->Items()[2].data, kFontItemSeparator);
  // The widths measured with the names and samples widen the drop-down.
  EXPECT_GT(combo->widestName, 0);
  EXPECT_GT(combo->widestSample, 0);
  // The extra width is the widest name plus the widest sample plus 4 pixels.
  EXPECT_EQ(combo->DropDownExtraWidth(), combo->widestName + combo->widestSample + 4);
  combo->OnDropDown();
  // Each item is drawn into a bitmap without a failure, the separator as its coloured line.
  wxBitmap bmp(300, 30, 24);
  {
    // The inner block ends the drawing context, which releases the bitmap before it is turned into
    // an image.
    wxMemoryDC dc(bmp);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // Row 2 is the separator. Its line is looked for in the middle of the 300 by 30 area, at
    // 150,15.
    combo->DrawItem(dc, wxRect(0, 0, 300, 30), 2, false, false, combo->GetFont(), *wxWHITE);
  }
  wxImage img = bmp.ConvertToImage();
  EXPECT_EQ(img.GetRed(150, 15), 145);
  EXPECT_EQ(img.GetGreen(150, 15), 187);
  EXPECT_EQ(img.GetBlue(150, 15), 242);
  // A face that is not installed is measured and drawn with the context's font.
  EXPECT_GT(combo->MeasureItem(1), 4);
  host.Destroy();
}
