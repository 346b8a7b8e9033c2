// The peer of the start-up benchmark: a wx program that opens a window and paints it.
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/wx.h>

namespace {

class PeerFrame : public wxFrame {
 public:
  PeerFrame() : wxFrame(nullptr, wxID_ANY, "peer", wxDefaultPosition, wxSize(1200, 800)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxAutoBufferedPaintDC dc(this);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      dc.DrawText("peer", 20, 20);
    });
  }
};

class PeerApp : public wxApp {
 public:
  bool OnInit() override {
    (new PeerFrame)->Show();
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(PeerApp);
