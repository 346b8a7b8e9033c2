// The comment editor (dialog 148): the comment of one paragraph, and its picture, for the
// main window's comment store. The picture commands work on a CommentPictureState; this dialog
// shows their results and messages.
#pragma once

#include <string>
#include <vector>

#include "personal/CommentPictures.h"
#include "skin/XDialog.h"

class wxComboBox;
class wxTextCtrl;
struct BookInfo;

class EditUserCommentDlg : public XDialog {
 public:
  static constexpr unsigned kDialogId = 148;
  static constexpr int kTextId = 1024;
  static constexpr int kBoldId = 1076;
  static constexpr int kClearId = 1080;
  static constexpr int kEditPictureId = 1560;
  static constexpr int kImportPictureId = 1561;
  static constexpr int kSizeListId = 1562;
  static constexpr int kCreatePictureId = 1563;
  static constexpr int kRemovePictureId = 1565;
  static constexpr unsigned kCaretTimerId = 111;
  static constexpr int kCaretTimerMs = 10;
  static constexpr int kMaxTextChars = 60000;

  explicit EditUserCommentDlg(wxWindow* parent);
  ~EditUserCommentDlg() override;
  // wxID_OK with m_Text the comment to store, or wxID_CANCEL.
  int DoModal();

  // The members (Windows-1255), set before the dialog runs.
  std::string m_Title;
  const BookInfo* m_Book = nullptr;
  std::string m_Key;
  std::string m_Text;
  int m_SizeIndex = 0;

  // The picture's parameter text for the selected size ("" without a picture).
  std::string BuildPictureParams();
  // The picture file for the current type ("" when none can be named).
  std::string GetPictureFilePath();
  void ImportPictureFile(const std::string& source);
  void AcceptDroppedPicture(const std::string& path);
  void RemovePicture();
  void UpdatePictureButtons();
  // The commands of the buttons.
  void OnImportPicture();
  void OnCreatePicture();
  void OnEditPicture();
  void OnClear();
  // A drop of files on the dialog (only the first counts).
  void OnDropFiles(const std::vector<std::string>& paths);

  // For tests.
  const CommentPictureState& Picture() const { return picture_; }
  wxTextCtrl* TextEdit() const { return text_; }
  wxComboBox* SizeList() const { return sizes_; }

 protected:
  void OnTimer(unsigned id) override;

 private:
  void OnInit(wxInitDialogEvent& event);
  void OnOK();
  // Shows the message of a failed picture command.
  void Tell(CommentPictureState::Result result);

  CommentPictureState picture_{nullptr, {}};
  wxTextCtrl* text_ = nullptr;
  wxComboBox* sizes_ = nullptr;
};

// The outside program that opens a comment picture for editing ([General] CommentPictureEditor
// of the user settings); empty: the desktop's application for the picture's type.
std::string CommentPictureEditorSetting();

// Generated at configure time from resources/dialogs/EditUserCommentDlg.xrc.
extern const char* const kEditUserCommentDlgXrc;
