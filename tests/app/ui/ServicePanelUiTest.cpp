// The service panel in the main window's right panel: the definitions of the program folder
// offered in the drop-down, a chosen plug-in's caption, menu button and form, the gematria
// preview of the main box, a run whose report page appears in the active pane, and the values
// saved when another plug-in is chosen and at shutdown.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>

#include "app/Di7Dlg.h"
#include "app/PlugInPanelUi.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/lists/MyListCtrl.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "research/MiscDlg.h"
#include "research/PlugInFiles.h"
#include "tests/app/ui/MainWindowFixture.h"

namespace {

using namespace mainwin;

class ServicePanelUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    const std::string folder = plat::JoinPath(lib_.program, "PlugIns");
    plat::MakeFolders(folder);
    gematria_ = plat::JoinPath(folder, "01_Gematria.cfg");
    count_ = plat::JoinPath(folder, "05_Count.cfg");
    plat::WriteFileAtomic(gematria_, cp1255::W("[Interface]\r\nServiceType=1\r\n[General]\r\nServiceName=גימטריה\r\n"
                                               "InputDlgDataSize=3\r\n[Input_0]\r\nText=ערך\r\nType=edit\r\n"
                                               "ParamName=SearchedValue\r\n[Input_1]\r\nType=combo\r\nText=שיטה\r\n"
                                               "List=פשוטה,קטנה\r\nParamName=mode\r\n[Input_2]\r\nType=checkbox\r\n"
                                               "Text=מילים\r\nDefault=1\r\nParamName=SearchedWords\r\n"));
    plat::WriteFileAtomic(count_,
                          cp1255::W("[Interface]\r\nServiceType=5\r\n[General]\r\nServiceName=ספירה\r\n"
                                    "InputDlgDataSize=2\r\n[Input_0]\r\nType=edit\r\nParamName=SearchedValue\r\n"
                                    "[Input_1]\r\nType=checkbox-book 1001\r\nText=ספר\r\nDefault=1\r\n"
                                    "ParamName=Books\r\n[Menu]\r\nSize=1\r\nText0=פקודה\r\n"));
  }
  std::string gematria_, count_;
};

TEST_F(ServicePanelUi, APlugInChosenShowsItsFormPreviewsAndRuns) {
  CDi7Dlg* dlg = Start();
  MiscDlg* panel = dlg->ServicePanel().Form();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(dlg->ServicePanel().PlugInDefinitions().size(), 2u);
  // The list stands in the service panel's place until a plug-in is chosen.
  EXPECT_FALSE(dlg->ServicePanel().IsShown());
  EXPECT_TRUE(dlg->SettingsListCtrl()->IsShown());
  EXPECT_EQ(dlg->ServicePanel().PlugInChoice()->GetCount(), 2u);
  // Each listed under its own title, not its file name.
  EXPECT_EQ(plat::FromWx(dlg->ServicePanel().PlugInChoice()->GetString(0)), cp1255::W("גימטריה"));
  EXPECT_EQ(plat::FromWx(dlg->ServicePanel().PlugInChoice()->GetString(1)), cp1255::W("ספירה"));
  dlg->ServicePanel().ChoosePlugIn(gematria_);
  dlg->ServicePanel().Show(true);
  Pump(50);
  EXPECT_FALSE(dlg->SettingsListCtrl()->IsShown());
  EXPECT_TRUE(panel->IsShownOnScreen());
  EXPECT_EQ(plat::FromWx(dlg->ServicePanel().PlugInTitle()->GetLabel()), cp1255::W("גימטריה"));
  EXPECT_FALSE(dlg->ServicePanel().PlugInMenuButton()->IsShown());
  EXPECT_EQ(dlg->ServicePanel().PlugInChoice()->GetSelection(), 0);
  EXPECT_EQ(panel->Grid()->GetItemCount(), 2);
  EXPECT_EQ(panel->MainTitleText(), cp1255::W("ערך"));
  panel->MainBox()->SetValue(wxString::FromUTF8("שלום"));
  Pump(50);
  EXPECT_EQ(panel->PreviewText(0), "376");
  // Enter in the main box runs the service; its report page appears in the active pane.
  panel->MainBox()->SetFocus();
  Pump(30);
  wxUIActionSimulator sim;
  sim.Char(WXK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return panel->Form().PanelRunCount() == 1; }, 5000)) << "Enter did not run the service";
  EXPECT_TRUE(WaitFor(
      [&] { return PageText(CurrentView(dlg->GetActivePane())).find(cp1255::W("גימטריה פשוטה")) != std::string::npos; },
      15000))
      << "no report page";
  // The other plug-in: the first one's form is saved, its menu button appears.
  const std::string values = g_PlugInValuesPath;
  dlg->ServicePanel().ChoosePlugIn(count_);
  Pump(30);
  ConfigFile saved;
  ASSERT_TRUE(saved.Load(values));
  EXPECT_STREQ(saved.GetString("Parameters", "SearchedValue", ""), cp1255::W("שלום").c_str());
  EXPECT_STREQ(saved.GetString("Parameters", "SearchedWords", ""), "1");
  EXPECT_TRUE(dlg->ServicePanel().PlugInMenuButton()->IsShown());
  EXPECT_EQ(g_CurrentPlugInPath, count_);
  // Values from a file become the plug-in's own.
  const std::string file = plat::JoinPath(lib_.program, "values.txt");
  plat::WriteFileAtomic(file, "[Parameters]\r\nBooks=0\r\n");
  ASSERT_TRUE(dlg->ServicePanel().LoadPlugInValuesFrom(file));
  EXPECT_EQ(panel->GetRowValue(0, "checkbox-book 1001"), "0");
  ASSERT_TRUE(saved.Load(g_PlugInValuesPath));
  EXPECT_STREQ(saved.GetString("Parameters", "Books", ""), "0");
  EXPECT_TRUE(dlg->ServicePanel().SavePlugInValuesTo(plat::JoinPath(lib_.program, "out.txt")));
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(lib_.program, "out.txt")));
}

// A plug-in chosen before the program folder moved is found again under the folder's PlugIns by
// its file name; one that is not there any more is forgotten, and the settings list shows.
TEST_F(ServicePanelUi, APlugInStoredUnderAnOldProgramFolderIsFoundInTheNewOne) {
  const struct {
    const char* stored;
    bool found;
  } cases[] = {
      {"/old/place/PlugIns/05_Count.cfg", true},
      {"C:\\Program Files\\old\\PlugIns\\05_count.CFG", true},
      {"/old/place/PlugIns/09_Gone.cfg", false},
  };
  const std::string userConfig = plat::JoinPath(userData_, "UserConfig.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ConfigFile cfg;
    cfg.Load(userConfig);
    cfg.SetString("General", "CurrentExtentionFile", c.stored);
    ASSERT_TRUE(cfg.Save(userConfig));
    CDi7Dlg* dlg = Start();
    if (c.found) {
      EXPECT_EQ(g_CurrentPlugInPath, count_);
      EXPECT_TRUE(dlg->ServicePanel().IsShown());
      EXPECT_EQ(dlg->ServicePanel().PlugInChoice()->GetSelection(), 1);
      EXPECT_EQ(plat::FromWx(dlg->ServicePanel().PlugInTitle()->GetLabel()), cp1255::W("ספירה"));
    } else {
      EXPECT_EQ(g_CurrentPlugInPath, "");
      EXPECT_FALSE(dlg->ServicePanel().IsShown());
      EXPECT_TRUE(dlg->SettingsListCtrl()->IsShown());
    }
    dlg_->Destroy();
    dlg_ = nullptr;
    Pump(50);
  }
}

}  // namespace
