// The font preview list: each installed Hebrew-capable font drawn with a sample in its own font,
// the caller's preferred fonts first. CFontPreviewCombo is the drop-down combo; CFontPreviewList
// is the same list always open (the simple style of the font picker). Both draw their items
// through FontPreviewDrawing.
#pragma once

#include <wx/font.h>
#include <wx/odcombo.h>
#include <wx/vlbox.h>

#include <map>
#include <string>
#include <vector>

#include "skin/dialogs/FontList.h"

class FontPreviewDrawing : public FontPreviewCore {
 public:
  virtual ~FontPreviewDrawing();

  // Fills the items again (installed fonts refreshed) and creates their preview fonts.
  void BuildItems();
  const std::vector<FontItem>& Items() const { return items_; }
  const FontItem* ItemAt(int index) const;

  // A font of the preview height for the face (none with style 1), kept under the face.
  void CacheFont(const std::string& face);
  void DeleteCachedFonts();
  const wxFont* PreviewFont(const std::string& face) const;

  // The height of an item (its face's font height + 4); notes the widths for the drop-down.
  int MeasureItem(int index);
  // Draws an item; editField for the combo's field (the sample directly after the name).
  void DrawItem(wxDC& dc, const wxRect& rect, int index, bool selected, bool editField, const wxFont& contextFont,
                const wxColour& background) const;

 private:
  std::vector<FontItem> items_;
  std::map<std::string, wxFont> fonts_;
};

class CFontPreviewCombo : public wxOwnerDrawnComboBox, public FontPreviewDrawing {
 public:
  CFontPreviewCombo(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
  ~CFontPreviewCombo() override;

  void BuildList();
  void SetPreviewHeight(int height, bool rebuild);
  void SetPreviewStyle(int style, bool rebuild);
  // The drop-down list's width: a vertical scroll bar plus what the style adds.
  void OnDropDown();

  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
  wxCoord OnMeasureItem(size_t item) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;
};

class CFontPreviewList : public wxVListBox, public FontPreviewDrawing {
 public:
  CFontPreviewList(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);
  ~CFontPreviewList() override;

  void BuildList();
  void SetPreviewHeight(int height, bool rebuild);
  void SetPreviewStyle(int style, bool rebuild);
  // The selected item's text (the field of the simple combo), empty for none.
  std::string GetText() const;
  std::int32_t SelectedData() const;

 protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
};
