// The rich-text bridge on the real multi-line text control: formats set through the commands
// come back in the book dialect and in general HTML, and edits made in the control itself
// keep the formats of the characters around them.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <string>

#include "personal/RichEditHtmlUi.h"
#include "platform/CodePage.h"
#include "tests/support/WxTestSupport.h"

namespace {

class RichEditHtmlUi : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "rich", wxDefaultPosition, wxSize(500, 300));
    text_ = new wxTextCtrl(frame_, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(480, 280),
                           wxTE_MULTILINE | wxTE_RICH2);
    frame_->Show();
    wxtest::Pump(30);
  }
  void TearDown() override {
    frame_->Destroy();
    wxtest::Pump(20);
  }
  std::string Book() {
    std::string out;
    html_.ToBookHtml(out, false);
    return out;
  }
  wxFrame* frame_ = nullptr;
  wxTextCtrl* text_ = nullptr;
  RichEditHtml html_;
};

TEST_F(RichEditHtmlUi, NothingWithoutAControl) {
  std::string out = "x";
  EXPECT_FALSE(html_.ToBookHtml(out, false));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(html_.GetHtml(out, true));
  EXPECT_FALSE(html_.IsFormatOn(kRichCmdBold, 0));
}

TEST_F(RichEditHtmlUi, FormatsRoundTripThroughTheControl) {
  html_.Attach(text_, frame_);
  EXPECT_EQ(Book(), "");
  const std::string book = "<span style='color:#ff0000;'><b>ab</b></span>c\r\n" + cp1255::W("שלום") +
                           "<big><big>d</big></big><small><small>e</small></small>&lt;&amp;";
  html_.SetBookText(book, false);
  EXPECT_FALSE(html_.IsModified());
  EXPECT_EQ(Book(), book);
  text_->SetSelection(0, 2);
  EXPECT_TRUE(html_.IsFormatOn(kRichCmdBold, 0));
  EXPECT_TRUE(html_.IsFormatOn(kRichCmdColor, static_cast<int>(RGB(255, 0, 0))));
  EXPECT_EQ(html_.GetColor(), RGB(255, 0, 0));
  // Toggling the colour it has makes it black; italic added on the same characters.
  html_.ToggleFormat(kRichCmdColor, static_cast<int>(RGB(255, 0, 0)));
  html_.ToggleFormat(kRichCmdItalic, 0);
  EXPECT_EQ(Book().substr(0, 16), "<i><b>ab</b></i>");
  std::string general;
  html_.GetHtml(general, false);
  EXPECT_EQ(general.rfind("<span style='color:#000000; font-size:15px; font-family:Arial;'><i><b>ab", 0), 0u)
      << general;
}

// What the control itself holds after a load: a second bridge on the same control, which knows
// nothing of the first one's formats, reads every run back from the control.
TEST_F(RichEditHtmlUi, TheLoadedFormatsAreTheControlsOwn) {
  html_.Attach(text_, frame_);
  std::string book;
  const char* opens[] = {"<b>", "<i>", "<span style='color:#00ff00;'>", "<big><big>", "<u>", "<small><small>"};
  const char* closes[] = {"</b>", "</i>", "</span>", "</big></big>", "</u>", "</small></small>"};
  for (int r = 0; r < 24; ++r) {
    // Formatted runs side by side, and between plain runs; a line break now and then.
    const int k = r % 6;
    book += opens[k];
    book += cp1255::W("אב") + std::to_string(r);
    book += closes[k];
    if (r % 3 == 2) book += r % 2 ? "\r\n" : "plain";
  }
  html_.SetBookText(book, false);
  ASSERT_EQ(Book(), book);
  RichEditHtml second;
  second.Attach(text_, frame_);
  std::string out;
  ASSERT_TRUE(second.ToBookHtml(out, false));
  EXPECT_EQ(out, book);
}

// A load over a formatted text, and a format command over runs of several formats after it:
// what the control holds (read back by a second bridge) is what the bridge keeps each time.
TEST_F(RichEditHtmlUi, TheControlHoldsTheFormatsAfterReloadsAndCommands) {
  html_.Attach(text_, frame_);
  auto section = [](int runs, int shift) {
    const char* opens[] = {"<b>", "<i>", "<span style='color:#00ff00;'>", "<big><big>", "<u>", "<i><b>"};
    const char* closes[] = {"</b>", "</i>", "</span>", "</big></big>", "</u>", "</b></i>"};
    std::string book;
    for (int r = 0; r < runs; ++r) {
      const int k = (r + shift) % 7;
      if (k < 6) book += opens[k];
      book += cp1255::W("שלום") + std::to_string(r);
      if (k < 6) book += closes[k];
      if (r % 5 == 4) book += "\r\n";
    }
    return book;
  };
  auto readBack = [&] {
    RichEditHtml second;
    second.Attach(text_, frame_);
    std::string out;
    second.ToBookHtml(out, false);
    return out;
  };
  for (const auto& [runs, shift] : {std::pair{40, 0}, std::pair{33, 3}, std::pair{1, 5}, std::pair{12, 6}}) {
    SCOPED_TRACE(runs);
    const std::string book = section(runs, shift);
    html_.SetBookText(book, false);
    ASSERT_EQ(Book(), book);
    EXPECT_EQ(readBack(), book);
  }
  html_.SetBookText(section(40, 1), false);
  text_->SetSelection(7, 60);
  html_.ToggleFormat(kRichCmdBold, 0);
  html_.SetColor(RGB(0, 0, 255));
  text_->SetSelection(0, 0);
  const std::string changed = Book();
  EXPECT_NE(changed, section(40, 1));
  EXPECT_EQ(readBack(), changed);
}

TEST_F(RichEditHtmlUi, EditsInTheControlKeepTheFormatsAround) {
  html_.Attach(text_, frame_);
  html_.SetBookText("<b>abc</b>xyz", false);
  text_->Remove(1, 2);  // "ac" bold, "xyz" plain
  text_->SetInsertionPoint(text_->GetLastPosition());
  html_.TypeText(std::string("!"));  // typing continues the plain text
  EXPECT_EQ(Book(), "<b>ac</b>xyz!");
  text_->SetSelection(0, 1);
  html_.TypeText(std::string("a"));  // the same character typed over it, in the typing format
  EXPECT_EQ(Book(), "<b>ac</b>xyz!");
}

}  // namespace
