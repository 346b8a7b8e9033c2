// The link settings window (dialog 167, "Link - style - settings"): the editor of one link
// escape of a book file. It is modeless and lives as long as the main window; a line is loaded
// into it from the page's edit links, and every change of a style box or of one of its three
// texts is written into the book at once.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "authoring/LinkEscapeEdit.h"

class ToolHost;
class wxCheckBox;
class wxTextCtrl;
class wxToggleButton;

class LinkSettingsDlg : public wxDialog {
 public:
  static constexpr int kDialogId = 167;
  static constexpr int kItalicId = 1127, kUnderlineId = 1128, kBoldId = 1126, kBigId = 1138, kSmallId = 1134;
  static constexpr int kRedId = 1139, kBlueId = 1141, kGreenId = 1140;
  static constexpr int kEnableBasicTextId = 1130, kCaptureId = 1131, kAutoId = 1143;
  static constexpr int kBasicTextId = 1129, kLinkId = 1132, kTooltipId = 1133, kPlainFormId = 1136,
                       kEncodedFormId = 1137;
  static constexpr int kRedrawId = 1135, kRemoveLinkId = 1001, kAddLinkId = 1142;

  // What the window asks of the main window: refresh the page of the last edit link, and run
  // the link block edit on the page's selection ("Add link").
  struct Services {
    std::function<void()> refreshPage;
    std::function<void()> addLink;
  };

  LinkSettingsDlg(wxWindow* parent, ToolHost& host, Services services);

  // Loads line `line` of a book file and shows the window (caption "LinkSetting - title :
  // line  -  path,").
  void LinkSetting(const std::string& filePath, int line, const std::string& title);
  // Offered every new bookmark: true when the key became the link (no bookmark is to be made).
  bool TakeBookmarkLink(const std::string& locationKey);

  // The escape of the fields, plain or encoded.
  static std::string ComposeLinkEscape(const linkedit::LinkFields& fields, bool encoded) {
    return linkedit::ComposeLinkEscape(fields, encoded);
  }
  // The file's bytes with the loaded line rewritten (or its link removed).
  static std::optional<std::string> SaveLine(std::string_view bytes, int line, std::string_view encoded,
                                             std::string_view basicText, bool removeLink, char letter) {
    return linkedit::SaveLine(bytes, line, encoded, basicText, removeLink, letter);
  }
  static std::string RenderLinkEscape(std::string_view line);

  // The window's steps (public for the main window and for tests).
  void ApplyChanges();
  void OnRemoveLink();
  void OnEnableBasicText();
  void ResetFields();
  void OnRedraw();
  void OnAddLink();

  const linkedit::LinkFields& Fields() const { return m_fields; }
  bool CaptureOn() const;
  bool AutoOn() const;
  // Paints made while the flash flag was set (what a test sees of the red flash).
  int FlashPaints() const { return m_flashPaints; }

 private:
  void OnPaint();
  void OnCharHook(wxKeyEvent& event);
  // The fields into the controls and the controls into the fields; the forms recomputed.
  void ShowFields();
  void ReadFields();
  void ShowForms();
  void Flash();

  ToolHost& m_host;
  Services m_services;
  linkedit::LinkEditSession m_session;
  linkedit::LinkFields m_fields;
  int m_flashPaints = 0;

  wxCheckBox* m_boxes[8] = {};
  wxToggleButton* m_enable = nullptr;
  wxToggleButton* m_capture = nullptr;
  wxToggleButton* m_auto = nullptr;
  wxTextCtrl* m_basic = nullptr;
  wxTextCtrl* m_link = nullptr;
  wxTextCtrl* m_tooltip = nullptr;
  wxTextCtrl* m_plain = nullptr;
  wxTextCtrl* m_encoded = nullptr;
};
