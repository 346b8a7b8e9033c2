// The pictures of the program's own pages when the program folder's path holds a '#' and a
// blank: the contents page (Ctrl+Z) names its button pictures by escaped file URLs, so that
// every picture and background it names loads.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/Di7Dlg.h"
#include "foundation/browser/PageCommand.h"
#include "tests/app/ui/MainWindowFixture.h"

namespace {

using namespace mainwin;

void CopyTree(const std::string& from, const std::string& to) {
  plat::MakeFolders(to);
  for (const plat::FolderEntry& e : plat::ListFolder(from)) {
    if (e.name == "." || e.name == "..") continue;
    if (e.isFolder) CopyTree(plat::JoinPath(from, e.name), plat::JoinPath(to, e.name));
    else plat::CopyFile(plat::JoinPath(from, e.name), plat::JoinPath(to, e.name));
  }
}

class PagePicturesUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    lib_ = WriteSampleLibrary(temp_.Sub("my #1 lib"));
    userData_ = plat::JoinPath(lib_.program, kUserDataFolderName);
    ASSERT_TRUE(plat::RenameFile(lib_.userData, userData_));
    CopyTree(std::string(DI7_SOURCE_DIR) + "/samples/pics", plat::JoinPath(lib_.program, "Pics"));
    ResetProgramSwitches();
  }
};

TEST_F(PagePicturesUi, TheContentsPageShowsItsPicturesUnderAFolderWithHashAndBlank) {
  ASSERT_NE(lib_.program.find("my #1 lib"), std::string::npos);
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  dlg->ShowContentsPage();
  ASSERT_TRUE(WaitFor([&] { return pane->GetTabTitle(-1) == H("תוכן המאגר"); }, 5000));
  CHHCtrl* view = CurrentView(pane);
  ASSERT_TRUE(
      WaitFor([&] { return view->IsLoadDone(100000) && Script(view, "document.readyState") == "complete"; }, 10000));
  // Every picture loaded; every background named (one a line) for the test to look up.
  const std::string broken = Script(view,
                                    "(function(){var o=[];var im=document.images;for(var i=0;i<im.length;i++)"
                                    "if(!im[i].complete||im[i].naturalWidth==0)o.push(im[i].getAttribute('src'));"
                                    "return im.length+'|'+o.join(' ');})()");
  const int images = std::atoi(broken.c_str());
  EXPECT_GT(images, 0) << broken;
  EXPECT_EQ(broken.substr(broken.find('|') + 1), "") << broken;
  const std::string backgrounds = Script(
      view,
      "(function(){var o=[];var all=document.getElementsByTagName('*');for(var i=0;i<all.length;i++){"
      "var b=getComputedStyle(all[i]).backgroundImage;var m=/url\\(\"?([^\")]*)\"?\\)/.exec(b);if(m)o.push(m[1]);}"
      "return o.join('\\n');})()");
  std::istringstream lines(backgrounds);
  int named = 0;
  for (std::string url; std::getline(lines, url);) {
    if (url.empty()) continue;
    ++named;
    const std::string path = UrlToFilePath(FromBrowserUrl(url));
    EXPECT_NE(path.find("my #1 lib"), std::string::npos) << url;
    EXPECT_TRUE(plat::FileExists(path)) << url;
  }
  EXPECT_GT(named, 0) << backgrounds;
}

}  // namespace
