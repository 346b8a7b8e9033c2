/*
 * Edits the comment of one paragraph in a modal dialog: a text box, plus a picture held in a
 * CommentPictureState with a list of sizes. m_Text carries both in one string, the picture's
 * parameters, a \x03 mark and then the text; OnInit splits it and OnOK joins it again. The caller
 * sets the public members, runs DoModal and reads m_Text after wxID_OK. Picture commands come from
 * buttons or a file drop; a successful one changes picture_ and which buttons show, a failed one
 * is reported through Tell.
 */
#include "personal/EditUserCommentDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"
#include "render/ParagraphComments.h"
#include "skin/SkinBitmap.h"
#include "skin/dialogs/DialogCore.h"

namespace {

bool LoadEditUserCommentDlgResource() {
  return plat::LoadEmbeddedXrc(kEditUserCommentDlgXrc, "di7-edit-user-comment-dlg.xrc");
}

// Gives null both when the dialog has no window with this id and when that window is of another
// class, so text_ and sizes_ can be null after the constructor.
template <class T>
T* Item(wxWindow* dlg, int id) {
  return dynamic_cast<T*>(dlg->FindWindow(id));
}

void Message(const char* utf8, unsigned flags = kMsgOk | kMsgIconError) {
  ShowUserMessage(cp1255::W(utf8), FailureTitle(), flags);
}

// Trailing blanks, CRs and LFs.
void TrimEnd(std::string& text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) text.pop_back();
}

}  // namespace

std::string CommentPictureEditorSetting() {
  const char* program = g_UserConfig.GetString("General", "CommentPictureEditor", "");
  // A null result becomes an empty string here, since a std::string cannot be built from a null
  // pointer.
  return program ? program : "";
}

EditUserCommentDlg::EditUserCommentDlg(wxWindow* parent) : XDialog(kDialogId, parent) {
  if (LoadEditUserCommentDlgResource()) CreateFromResource("IDD_EDIT_USER_COMMENT");
  // If the resource gave no window, a plain one is made in code, so the bindings and DoModal still
  // have a dialog to work on.
  if (!GetHandle()) Create(wxString::FromUTF8("ערוך הערה "), wxDefaultPosition, wxSize(620, 430));
  text_ = Item<wxTextCtrl>(this, kTextId);
  sizes_ = Item<wxComboBox>(this, kSizeListId);
  // A multi-line box has no length limit of its own here: text beyond the limit is cut off as
  // it arrives.
  if (text_)
    text_->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
      event.Skip();
      if (text_->GetLastPosition() <= kMaxTextChars) return;
      // With 60,005 characters and the caret at 60,003, the last five go and the caret lands at
      // 60,000; a caret inside the limit keeps its place. A text event raised by the removal
      // itself finds the length at the limit and returns above.
      const long caret = text_->GetInsertionPoint();
      text_->Remove(kMaxTextChars, text_->GetLastPosition());
      text_->SetInsertionPoint(std::min<long>(caret, kMaxTextChars));
    });
  // The layout stands as the resource draws it; the texts run right to left.
  for (wxWindow* child : GetChildren()) child->SetLayoutDirection(wxLayout_RightToLeft);
  DragAcceptFiles(true);
  Bind(wxEVT_DROP_FILES, [this](wxDropFilesEvent& event) {
    std::vector<std::string> paths;
    for (int i = 0; i < event.GetNumberOfFiles(); ++i) paths.push_back(plat::FromWx(event.GetFiles()[i]));
    OnDropFiles(paths);
  });
  Bind(wxEVT_INIT_DIALOG, &EditUserCommentDlg::OnInit, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); }, kClearId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditPicture(); }, kEditPictureId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImportPicture(); }, kImportPictureId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCreatePicture(); }, kCreatePictureId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemovePicture(); }, kRemovePictureId);
  Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, kBoldId);
  // Raised by the user's choice, not by SetSelection, so code that selects an entry has to keep
  // m_SizeIndex in step itself.
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { m_SizeIndex = sizes_->GetSelection(); }, kSizeListId);
  // Enter in the text makes a new line, never the default button.
  if (text_) text_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { text_->WriteText("\n"); });
}

EditUserCommentDlg::~EditUserCommentDlg() { KillDialogTimer(kCaretTimerId); }

int EditUserCommentDlg::DoModal() { return ShowModal(); }

void EditUserCommentDlg::OnInit(wxInitDialogEvent&) {
  InitXDialog("EditUserCommentDlg", "Dialog", "Galery.xdl", true, false, kDialogId, "");
  // Replaces the empty state the member starts with, now that the caller has set the book and key.
  // It comes before caretToEnd and Parse, whose results the assignment would otherwise overwrite.
  picture_ = CommentPictureState(m_Book, m_Key);
  picture_.caretToEnd = true;
  SetTitle(plat::ToWx(m_Title));
  std::string params;
  // Only the first \x03 splits: "P\x03Hello" gives the parameters "P" and leaves "Hello" in
  // m_Text. Without a mark the whole string is comment text and Parse gets an empty string.
  if (std::size_t mark = m_Text.find('\x03'); mark != std::string::npos) {
    params = m_Text.substr(0, mark);
    m_Text.erase(0, mark + 1);
  }
  picture_.Parse(params);
  if (text_) text_->ChangeValue(plat::ToWx(m_Text));
  SetDialogTimer(kCaretTimerId, kCaretTimerMs);
  UpdatePictureButtons();
  if (sizes_) {
    sizes_->Clear();
    for (int i = 0; i < kCommentPictureSizeCount; ++i)
      sizes_->Append(wxString::FromUTF8(CommentPictureSizeLabelUtf8(i)));
    // Needs the size and mode that Parse has just read, so the list is filled after it. The
    // entries are added in index order, which makes a list position usable as an index into
    // CommentPictureSizes.
    m_SizeIndex = CommentPictureSizeEntry(picture_.hasPicture, picture_.size, picture_.sizeMode);
    sizes_->SetSelection(m_SizeIndex);
  }
  if (text_) text_->SetFocus();
  Refresh(false);
}

void EditUserCommentDlg::OnTimer(unsigned id) {
  if (g_AppClosing) {
    StopTimers();
    KillDialogTimer(kCaretTimerId);
    return;
  }
  // caretToEnd makes this happen once. Later ticks leave the caret and selection alone, so they do
  // not disturb the user's typing.
  if (id == kCaretTimerId && picture_.caretToEnd && text_) {
    const long end = text_->GetLastPosition();
    text_->SetSelection(end, end);
    picture_.caretToEnd = false;
  }
  XDialog::OnTimer(id);
}

std::string EditUserCommentDlg::BuildPictureParams() {
  // The list may have no selection, which gives -1; the range check below keeps that from indexing
  // CommentPictureSizes.
  if (sizes_) m_SizeIndex = sizes_->GetSelection();
  int width = 0;
  // The picture file is measured only for a size entry of mode 1; for the others the width passed
  // on stays 0.
  if (picture_.hasPicture && m_SizeIndex >= 0 && m_SizeIndex < kCommentPictureSizeCount &&
      CommentPictureSizes[m_SizeIndex].mode == 1)
    width = GetImageSize(picture_.PicturePath()).cx;
  const int before = m_SizeIndex;
  std::string params = BuildCommentPictureParams(picture_.hasPicture, m_SizeIndex, picture_.type, width);
  // The call above can change m_SizeIndex, so the list is moved to the entry that the parameters
  // were really built for.
  if (m_SizeIndex != before && sizes_) sizes_->SetSelection(m_SizeIndex);
  return params;
}

std::string EditUserCommentDlg::GetPictureFilePath() { return picture_.PicturePath(); }

void EditUserCommentDlg::Tell(CommentPictureState::Result result) {
  // Results without a case of their own, kDone among them, show nothing, so callers can pass on
  // every result unchecked.
  switch (result) {
    case CommentPictureState::Result::kUnsupported: Message("פורמט קובץ תמונה זה אינו נתמך"); break;
    case CommentPictureState::Result::kImportFailed: Message("אירעה תקלה ביבוא הקובץ!"); break;
    case CommentPictureState::Result::kCreateFailed: Message("יצירת התמונה נכשלה מסיבה כלשהי!"); break;
    default: break;
  }
}

void EditUserCommentDlg::ImportPictureFile(const std::string& source) {
  CommentPictureState::Result r = picture_.Import(source);
  if (r == CommentPictureState::Result::kDone) UpdatePictureButtons();
  Tell(r);
}

void EditUserCommentDlg::AcceptDroppedPicture(const std::string& path) {
  if (!CommentPictureState::AcceptsDrop(path)) return;
  // Asked only when a picture would be replaced. No, Cancel and closing the question all leave the
  // current picture as it is, since anything but Yes returns.
  if (picture_.hasPicture &&
      ShowUserMessage(cp1255::W("כרגע כבר מוגדרת תמונה להערה, האם להחליפה בתמונה החדשה"),
                      cp1255::W("האם להחליף את התמונה הקיימת"), kMsgYesNoCancel | kMsgIconQuestion) != kIdYes)
    return;
  RemovePicture();
  ImportPictureFile(path);
}

void EditUserCommentDlg::OnDropFiles(const std::vector<std::string>& paths) {
  if (!paths.empty()) AcceptDroppedPicture(paths.front());
}

void EditUserCommentDlg::RemovePicture() {
  picture_.Remove();
  UpdatePictureButtons();
}

void EditUserCommentDlg::UpdatePictureButtons() {
  // The two sets of controls exclude each other: size, remove and edit with a picture, import and
  // create without one. Each change of hasPicture must be followed by this call.
  const bool has = picture_.hasPicture;
  ShowItem(kSizeListId, has);
  ShowItem(kRemovePictureId, has);
  ShowItem(kEditPictureId, has);
  ShowItem(kImportPictureId, !has);
  ShowItem(kCreatePictureId, !has);
}

void EditUserCommentDlg::OnImportPicture() {
  std::optional<std::string> path =
      BrowseForFile(true, "*.*", cp1255::W("בחר קובץ תמונה ליבוא").c_str(), nullptr, nullptr);
  // No path means no file was chosen, and nothing changes.
  if (path) ImportPictureFile(*path);
}

void EditUserCommentDlg::OnCreatePicture() {
  CommentPictureState::Result r = picture_.Create(g_ProgramFolder, IsCtrlHeldNow());
  if (r == CommentPictureState::Result::kDone) {
    // A newly created picture starts at the first size entry, whatever was selected for an earlier
    // one. Member and list are set together because SetSelection raises no event.
    m_SizeIndex = 0;
    if (sizes_) sizes_->SetSelection(0);
    UpdatePictureButtons();
  }
  Tell(r);
}

void EditUserCommentDlg::OnEditPicture() {
  const std::string path = GetPictureFilePath();
  // All three are needed before a program is started: a picture in the comment, a file name for
  // it, and an extension that is a known picture type.
  if (!picture_.hasPicture || path.empty() || !IsCommentPictureType(LowerExtension(path))) {
    Message("תקלה פנימית - לא נמצאה תמונה לעריכה");
    return;
  }
  // The program the settings name, or the desktop's application for the picture's type.
  const std::string editor = CommentPictureEditorSetting();
  if (!editor.empty()) plat::RunProcess({editor, path});
  else plat::OpenDocument(path);
}

void EditUserCommentDlg::OnClear() {
  // Clears the text only; the picture and its size stay and are still stored on OK.
  m_Text.clear();
  if (!text_) return;
  text_->ChangeValue(wxString());
  text_->SetFocus();
}

void EditUserCommentDlg::OnOK() {
  if (text_) m_Text = plat::FromWx(text_->GetValue());
  // Trimmed before the parameters go in front, so only the comment itself loses its end: "Hello
  // \r\n" becomes "Hello", and with parameters "P" the result is "P\x03Hello".
  TrimEnd(m_Text);
  const std::string params = BuildPictureParams();
  // Without parameters no mark is written, and OnInit reads such a string back as text alone.
  if (!params.empty()) m_Text = params + '\x03' + m_Text;
  EndModal(wxID_OK);
}
