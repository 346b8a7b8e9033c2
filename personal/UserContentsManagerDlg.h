// The organiser of the personal contents subjects as a skinned dialog: the subject's name, its
// entries with check boxes, moving an entry up or down, deleting or moving the ticked ones to
// another subject. Every change is saved at once.
#pragma once

#include <functional>

#include "personal/UserContentsOrganizer.h"
#include "skin/XDialog.h"

class MyList;
class wxTextCtrl;

class UserContentsManagerDlg : public XDialog, public UserContentsOrganizer {
 public:
  static constexpr unsigned kDialogId = 241;
  static constexpr int kPrevSubjectId = 1568;
  static constexpr int kNextSubjectId = 1569;
  static constexpr int kNameId = 1085;
  static constexpr int kNumberId = 1567;
  static constexpr int kListId = 1182;
  static constexpr int kCheckAllId = 1004;
  static constexpr int kCheckNoneId = 1003;
  static constexpr int kEntryUpId = 1307;
  static constexpr int kEntryDownId = 1308;
  static constexpr int kDeleteId = 1566;
  static constexpr int kMoveId = 1546;
  static constexpr int kShowId = 1104;
  static constexpr int kColumnWidth = 220;
  static constexpr int kMaxNameLength = 32;

  explicit UserContentsManagerDlg(wxWindow* parent);
  ~UserContentsManagerDlg() override;

  // What rebuilds the open contents pages ("הצג", "סיים" and Escape).
  void SetRefreshHandler(std::function<void()> refresh) { m_refresh = std::move(refresh); }
  // The choice of the move menu (tests answer it): the chosen subject, or -1.
  void SetMoveChooser(std::function<int()> chooser) { m_chooser = std::move(chooser); }

  MyList* List() const { return m_list; }
  wxTextCtrl* NameEdit() const { return m_nameEdit; }
  // The handlers, also for tests.
  void FillList();
  void OnEntryUp();
  void OnEntryDown();
  void ShowMovedRow(int s, int to);
  void OnDelete();
  void OnMove();
  void OnNameChanged();
  void OnFinish();  // "סיים" and Escape: rebuild, then close
  void OnEnter();   // Enter: close without a rebuild

 private:
  void OnInit(wxInitDialogEvent& event);
  std::vector<bool> Checks() const;
  void Finish(int code);
  MyList* m_list = nullptr;
  wxTextCtrl* m_nameEdit = nullptr;
  wxTextCtrl* m_numberEdit = nullptr;
  bool m_filling = false;
  std::function<void()> m_refresh;
  std::function<int()> m_chooser;
};
