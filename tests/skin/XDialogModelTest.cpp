// The skinned dialog without a window: loading its XDL over the gallery, the template of a new
// XDL, the [General] settings, and the object model (keys, state variants, parameters, sons,
// the table of 512, clearing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "skin/XDialogCore.h"

namespace {

// A dialog whose window operations are recorded.
class FakeDialog : public XDialogCore {
 public:
  using XDialogCore::ResetRecord;
  using XDialogCore::XDialogCore;

  // What WindowNormalRect reports, with inclusive edges, so the width is right - left + 1.
  XRect windowRect{};
  int timerStarts = 0;
  std::vector<int> frameTypes;
  std::vector<int> cornerSizes;
  int builds = 0;
  int initActionRuns = 0;
  std::vector<int> events;

  // Keeps just the code, in the order of arrival.
  void OnXDialogEvent(XDialogEvent* e) override { events.push_back(e->code); }

 protected:
  // No timer runs; the start is counted and the tests call OnTimer themselves.
  void StartSkinTimer(int) override { ++timerStarts; }
  XRect WindowNormalRect() override { return windowRect; }
  void ForceFrameType(int type) override { frameTypes.push_back(type); }
  void ApplyCornerSize(int size) override { cornerSizes.push_back(size); }
  // Replaces the building of the objects, so loading is tested without any layout or drawing.
  void BuildObjects(bool) override { ++builds; }
  void RunInitActions() override { ++initActionRuns; }
};

// Puts a program folder with a skin folder below it into the temporary folder. The paths are
// static settings of XDialogCore, so they hold for all dialogs in the process.
class SkinFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and the process number keep runs at the same time out of each other's files.
    root_ = plat::JoinPath(plat::SystemTempFolder(),
                           std::string("skin_model_") + info->name() + "_" + std::to_string(::getpid()));
    // An aborted run with the same process number may have left files, and several tests depend on
    // files being absent.
    Remove(root_);
    plat::MakeFolders(plat::JoinPath(root_, "prog"));
    // Set before a dialog is made: the skin folder is where names are resolved, and the program's
    // path supplies the resource file name. The user's folder stays empty here.
    XDialogCore::SetProgramPath(plat::JoinPath(root_, "prog/di7"));
    XDialogCore::SetSkinFolders(plat::JoinPath(root_, "prog/di7_XDL"), "");
  }
  void TearDown() override {
    Remove(root_);
    // Static settings would otherwise point later tests at a folder that no longer exists.
    XDialogCore::SetSkinFolders("", "");
    XDialogCore::SetProgramPath("");
  }
  // Works from the inside out, because a folder can be removed only when it is empty.
  static void Remove(const std::string& path) {
    for (const auto& e : plat::ListFolder(path)) {
      std::string p = plat::JoinPath(path, e.name);
      if (e.isFolder) Remove(p);
      else plat::RemoveFile(p);
    }
    plat::RemoveFolder(path);
  }
  // Ends with a slash, so a file name can be appended directly.
  std::string SkinDir() const { return plat::JoinPath(root_, "prog/di7_XDL/"); }
  // A failed assertion here leaves only this helper; the test itself runs on and fails at its own
  // checks.
  void Write(const std::string& name, const std::string& text) {
    plat::MakeFolders(SkinDir());
    ASSERT_TRUE(plat::WriteFileAtomic(SkinDir() + name, text));
  }
  // A file that cannot be read gives an empty text, so a caller has to rule that out before
  // looking for something absent.
  std::string Read(const std::string& path) {
    std::string s;
    plat::ReadFile(path, s);
    return s;
  }
  std::string root_;
};

using XDialogLoad = SkinFolder;

TEST_F(XDialogLoad, FirstStartCreatesTheFolderAndTheXdlFromTheTemplate) {
  // The test is about a first start, so the skin folder must not exist yet; neither does the
  // gallery that is named below.
  ASSERT_FALSE(plat::FolderExists(SkinDir()));
  FakeDialog dlg(0);
  dlg.windowRect = XRect{100, 50, 499, 349};  // 400 x 300
  ASSERT_TRUE(dlg.InitXDialog("BookPropertiesDlg", "Dialog", "Galery.xdl", true, false, 128, ""));
  EXPECT_TRUE(plat::FolderExists(SkinDir()));
  EXPECT_EQ(dlg.XdlPath(), SkinDir() + "BookPropertiesDlg.xdl");
  EXPECT_EQ(dlg.XdlFolder(), SkinDir());
  // The number passed to InitXDialog is used, although the constructor was given 0.
  EXPECT_EQ(dlg.ResourceId(), 128u);
  // The program's path has no extension; the resource file is its last part with .exe added.
  EXPECT_EQ(dlg.ResourceFileName(), "di7.exe");
  std::string file = Read(dlg.XdlPath());
  ASSERT_FALSE(file.empty());
  // No comments and no blank lines reach the file; lines end with CR LF.
  EXPECT_EQ(file.find("//"), std::string::npos);
  EXPECT_EQ(file.find("\r\n\r\n"), std::string::npos);
  // The section line is nine characters and its line end two, so these 11 are the very start of
  // the file.
  EXPECT_EQ(file.substr(0, 11), "[General]\r\n");
  EXPECT_NE(file.find("DlgResourceId=128\r\n"), std::string::npos);
  EXPECT_NE(file.find("DlgResourceFile=di7.exe\r\n"), std::string::npos);
  EXPECT_NE(file.find("DialogWidth=0\r\n"), std::string::npos);
  EXPECT_NE(file.find("DialogHeight=0\r\n"), std::string::npos);
  EXPECT_NE(file.find("IndirectType=\"GreyDialog\"\r\n"), std::string::npos);
  EXPECT_NE(file.find("[Locator]\r\n"), std::string::npos);
  // The loaded content holds the window's real size.
  EXPECT_STREQ(dlg.Content().GetString("General", "DialogWidth"), "400");
  EXPECT_STREQ(dlg.Content().GetString("General", "DialogHeight"), "300");
  // The template's settings are in force.
  EXPECT_EQ(dlg.Settings().swapOutMode, 2);
  EXPECT_EQ(dlg.Settings().eraseColor, SkinSysColor(kColorBtnFace));
  EXPECT_TRUE(dlg.ActionsEnabled());
  EXPECT_TRUE(dlg.Initialised());
  // One start and one build for the whole initialisation, even though the file was created and
  // then loaded.
  EXPECT_EQ(dlg.timerStarts, 1);
  EXPECT_EQ(dlg.builds, 1);
  // The OnInit actions run after the off-screen layout and again at the end of initialisation.
  EXPECT_EQ(dlg.initActionRuns, 2);
  // The file reads back with every section of the template.
  ConfigFile back;
  // Read with the plain configuration reader and not through the dialog, so this checks the file
  // itself and not what the dialog holds in memory.
  ASSERT_TRUE(back.Load(dlg.XdlPath()));
  for (const char* s : {"General", "Dialog", "GreyDialog", "UserDialog", "Locator"})
    EXPECT_GE(back.SectionIndex(s), 0) << s;
  EXPECT_STREQ(back.GetString("UserDialog", "Setting2"),
               "UserDialog|RectType|RectType|1|0|0.OFF,1.3D,2.Simple,3.THICK");
  EXPECT_STREQ(back.GetString("Locator", "Text"), "<Text>:Locator2");
  EXPECT_STREQ(back.GetString("GreyDialog", "Font"), "Ariel");
}

TEST_F(XDialogLoad, AGalleryWithGeneralKeepsTheNewFileWithoutOne) {
  // The gallery brings its own [General], which makes a second one in the new file unnecessary.
  Write("Galery.xdl", "[General]\r\nEraseColor=10,20,30\r\n[Button]\r\nBgColor1=1,2,3\r\n");
  // The constructor's number counts here, since InitXDialog gets 0.
  FakeDialog dlg(7);
  dlg.InitXDialog("SearchDlg", "Dialog", "Galery.xdl", true, false, 0, "");
  std::string file = Read(SkinDir() + "SearchDlg.xdl");
  // The new file leaves out [General] and its resource keys, and it does not copy the gallery's
  // sections either; it holds only what belongs to the dialog.
  EXPECT_EQ(file.find("[General]"), std::string::npos);
  EXPECT_EQ(file.find("DlgResourceId"), std::string::npos);
  EXPECT_EQ(file.find("[Button]"), std::string::npos);
  EXPECT_NE(file.find("[Dialog]"), std::string::npos);
  // In memory the template's [General] keys were merged into the gallery's section.
  EXPECT_STREQ(dlg.Content().GetString("General", "DlgResourceId"), "7");
  // EraseColor comes from the gallery: merging adds the keys it lacks and does not replace those
  // it has.
  EXPECT_EQ(dlg.Settings().eraseColor, RGB(10, 20, 30));
  EXPECT_EQ(dlg.GalleryPath(), SkinDir() + "Galery.xdl");
  EXPECT_NE(dlg.GalleryWriteTime(), 0);
}

TEST_F(XDialogLoad, TheGallerysValueWinsInASectionBothHave) {
  Write("Galery.xdl", "[Shared]\r\nColour=1,1,1\r\n");
  Write("MyDlg.xdl", "[Shared]\r\nColour=2,2,2\r\nOwn=5\r\n[Dialog]\r\nText=x\r\n");
  FakeDialog dlg(0);
  dlg.InitXDialog("MyDlg", "Dialog", "Galery.xdl", true, false, 0, "");
  // Both files have this key and the gallery's value is kept. The dialog's file adds its other
  // keys to the same section and brings whole sections of its own.
  EXPECT_STREQ(dlg.Content().GetString("Shared", "Colour"), "1,1,1");
  EXPECT_STREQ(dlg.Content().GetString("Shared", "Own"), "5");
  EXPECT_STREQ(dlg.Content().GetString("Dialog", "Text"), "x");
  // An existing file is not rewritten.
  EXPECT_EQ(Read(SkinDir() + "MyDlg.xdl"), "[Shared]\r\nColour=2,2,2\r\nOwn=5\r\n[Dialog]\r\nText=x\r\n");
}

TEST_F(XDialogLoad, GeneralSettingsAndTheirEffects) {
  // The period is the time divided by the 50 ms of a tick and rounded up: 51 and 75 both give 2. A
  // time of 0 switches the animation off with 0, while a missing key gives 1.
  struct Case {
    const char* general;
    int animTicks;
  } anim[] = {{"AnimCycleMs=75", 2}, {"AnimCycleMs=0", 0}, {"AnimCycleMs=100", 2}, {"AnimCycleMs=50", 1}, {"", 1},
              {"AnimCycleMs=51", 2}};
  // The same file is written anew and read by a new dialog, so no setting carries over from the
  // case before.
  for (const Case& k : anim) {
    Write("A.xdl", std::string("[General]\r\n") + k.general + "\r\n");
    FakeDialog dlg(0);
    dlg.InitXDialog("A", "Dialog", "", false, false, 0, "");
    EXPECT_EQ(dlg.Settings().animPeriodTicks, k.animTicks) << k.general;
  }
  // Three ways to the same colour: -1, the system colour with number 15, and no key at all.
  for (const char* erase : {"EraseColor=-1", "EraseColor=s15", ""}) {
    Write("E.xdl", std::string("[General]\r\n") + erase + "\r\n");
    FakeDialog dlg(0);
    dlg.InitXDialog("E", "Dialog", "", false, false, 0, "");
    EXPECT_EQ(dlg.Settings().eraseColor, SkinSysColor(kColorBtnFace)) << erase;
  }
  // Some values have a word after the number, such as 0.OFF; reading stops at the number, so the
  // word serves only the reader of the file.
  Write("F.xdl",
        "[General]\r\nForceDialogFrameType=2\r\nCornerSize=-1\r\nGlobalBaseColor=255,0,0\r\nGlobalBaseColor2=0,0,255,"
        "50\r\n"
        "ActionsEnable=0.OFF\r\nSmartRadioUncheckLogic=0\r\nDragDialogHeight=30\r\nMaximizeDlgHeight=12\r\n"
        "HideDialogItems=1\r\nMultipleParentsRadioGroup=1.ON\r\n");
  FakeDialog f(0);
  f.InitXDialog("F", "Dialog", "", false, false, 0, "");
  EXPECT_EQ(f.frameTypes, std::vector<int>{2});
  EXPECT_TRUE(f.cornerSizes.empty());  // -1 leaves the window region alone
  EXPECT_EQ(f.Settings().baseColors[0], RGB(255, 0, 0));
  // The fourth number of a colour is the share of the base colour in percent: half of 255,0,0 and
  // half of 0,0,255, with fractions cut, is 127,0,127.
  EXPECT_EQ(f.Settings().baseColors[1], RGB(127, 0, 127));  // mixed half toward the first
  EXPECT_EQ(f.Settings().baseColors[2], RGB(255, 0, 0));    // empty: the first
  EXPECT_FALSE(f.ActionsEnabled());
  EXPECT_FALSE(f.Settings().smartRadioUncheck);
  EXPECT_EQ(f.Settings().dragHeight, 30);
  EXPECT_EQ(f.Settings().maximizeHeight, 12);
  EXPECT_TRUE(f.Settings().hideDialogItems);
  EXPECT_TRUE(f.Settings().multipleParentsRadioGroup);
  // Without settings the base colour is the button face and the corners are applied as 0.
  Write("G.xdl", "[Dialog]\r\n");
  FakeDialog g(0);
  g.InitXDialog("G", "Dialog", "", false, false, 0, "");
  EXPECT_EQ(g.Settings().baseColors[0], SkinSysColor(kColorBtnFace));
  // A missing corner size is applied as 0, unlike -1, for which the window region is not touched
  // at all.
  EXPECT_EQ(g.cornerSizes, std::vector<int>{0});
  // Without the key the frame type is not forced, so the window keeps the one it has.
  EXPECT_TRUE(g.frameTypes.empty());
}

TEST_F(XDialogLoad, DialogSizeKeepsTheMinimumOfTheLastLoadThatGaveOne) {
  // The second number of a size is the minimum for the layout. A negative height is passed on
  // unchanged and not cut to 0.
  Write("S.xdl", "[General]\r\nDialogWidth=800,600\r\nDialogHeight=-50\r\n");
  FakeDialog dlg(0);
  dlg.InitXDialog("S", "Dialog", "", true, false, 0, "");
  EXPECT_EQ(dlg.Settings().dialogWidth, 800);
  EXPECT_EQ(dlg.Settings().minLayoutWidth, 600);
  EXPECT_EQ(dlg.Settings().dialogHeight, -50);
  EXPECT_EQ(dlg.Settings().minLayoutHeight, 0);
  Write("S.xdl", "[General]\r\nDialogWidth=800\r\n");
  // The same dialog loads again, so values that this file does not give can survive from the first
  // load.
  dlg.LoadXdl(true);
  EXPECT_EQ(dlg.Settings().dialogWidth, 800);
  // The new text has no second number, and the 600 of the first load stays in force.
  EXPECT_EQ(dlg.Settings().minLayoutWidth, 600);
}

TEST_F(XDialogLoad, SkinSwitchedOffStopsAfterTheTwoFlags) {
  Write("Off.xdl", "[General]\r\nEnableXDialog=0\r\nEnableEDialog=0\r\nSwapOutMode=1\r\n");
  FakeDialog dlg(0);
  dlg.InitXDialog("Off", "Dialog", "", true, false, 0, "");
  EXPECT_FALSE(dlg.SkinActive());
  EXPECT_FALSE(dlg.WatchXdl());
  // The file says 1, but reading ended at the two flags, so the setting still has its starting
  // value.
  EXPECT_EQ(dlg.Settings().swapOutMode, 0);
  // With the skin off no objects are built, and the file is not watched either.
  EXPECT_EQ(dlg.builds, 0);
  // Its ticks still raise the tick event.
  dlg.OnTimer(XDialogCore::kSkinTimerId);
  // A number that is not the skin timer's is ignored, so the list holds one tick and not two.
  dlg.OnTimer(0);
  EXPECT_EQ(dlg.events, std::vector<int>{XDialogEvent::kTick});
}

TEST_F(XDialogLoad, AnEmptyNameLoadsNothingAndStartsNoTimer) {
  FakeDialog dlg(0);
  // The null text argument has to be accepted too. The call returns before anything is resolved,
  // so not even the skin folder is made.
  dlg.InitXDialog("", "Dialog", "Galery.xdl", true, false, 0, nullptr);
  EXPECT_TRUE(dlg.XdlPath().empty());
  EXPECT_EQ(dlg.timerStarts, 0);
  EXPECT_EQ(dlg.initActionRuns, 0);
  EXPECT_FALSE(plat::FolderExists(SkinDir()));
}

TEST_F(XDialogLoad, ResolvingNamesAndPaths) {
  FakeDialog dlg(0);
  // A path with a drive is reduced to its file name and looked for in the skin folder, so a path
  // stored on another computer still works.
  EXPECT_EQ(dlg.ResolveXdlPath("D:\\x\\Main.xdl", false), SkinDir() + "Main.xdl");
  EXPECT_EQ(dlg.ResolveXdlPath("C:\\Old\\Skins\\X.xdl", true), SkinDir() + "X.xdl");
  // A relative path that names a folder is taken as it stands, with either kind of slash.
  EXPECT_EQ(dlg.ResolveXdlPath("Sub\\Main.xdl", false), "Sub\\Main.xdl");
  EXPECT_EQ(dlg.ResolveXdlPath("Sub/Main.xdl", false), "Sub/Main.xdl");
  // A bare name gets both the folder and the extension.
  EXPECT_EQ(dlg.ResolveXdlPath("BookPropertiesDlg", false), SkinDir() + "BookPropertiesDlg.xdl");
  EXPECT_EQ(dlg.ResolveXdlPath("Galery.xdl", true), SkinDir() + "Galery.xdl");
  EXPECT_EQ(dlg.ResolveXdlPath("", false), "");
  // The separator stays at the end so that a name can be appended, and the last one counts
  // whichever kind it is. Without a separator the whole text comes back, so the result need not be
  // a folder.
  EXPECT_EQ(XDialogCore::FolderOfPath("a/b\\c.xdl"), "a/b\\");
  EXPECT_EQ(XDialogCore::FolderOfPath("c.xdl"), "c.xdl");
  // Only the gallery's file name is used; the folder is that of the XDL given first.
  EXPECT_EQ(dlg.ResolveGalleryPath("/p/q/X.xdl", "C:\\old\\Galery.xdl"), "/p/q/Galery.xdl");
  EXPECT_EQ(dlg.MakeXdlFolderPath("C:\\a.bmp"), "C:\\a.bmp");
  // The extension is compared without case and must be the last part after a dot, so a file called
  // just "bmp" does not count.
  EXPECT_TRUE(XDialogCore::IsBmpFile("pics/A.BMP"));
  EXPECT_FALSE(XDialogCore::IsBmpFile("bmp"));
  EXPECT_FALSE(XDialogCore::IsBmpFile("a.bmpx"));
  EXPECT_TRUE(XDialogCore::IsDirectory(root_ + "/"));
  EXPECT_FALSE(XDialogCore::IsDirectory(root_ + "/none"));
}

TEST_F(XDialogLoad, TheUserFolderIsSearchedFirstAndGetsNewFiles) {
  std::string user = plat::JoinPath(root_, "user/di7_XDL") + "/";
  // Replaces the folders from SetUp and has to come before the first InitXDialog, which already
  // resolves names with them.
  XDialogCore::SetSkinFolders(plat::JoinPath(root_, "prog/di7_XDL"), user);
  Write("Galery.xdl", "[Button]\r\nBgColor1=1,2,3\r\n");
  Write("Shipped.xdl", "[Dialog]\r\nText=shipped\r\n");
  FakeDialog a(0);
  a.InitXDialog("Shipped", "Dialog", "Galery.xdl", true, false, 0, "");
  // The user's folder has no such file, so the search goes on to the program's.
  EXPECT_EQ(a.XdlPath(), SkinDir() + "Shipped.xdl");
  EXPECT_STREQ(a.Content().GetString("Button", "BgColor1"), "1,2,3");
  // A missing XDL is created in the user's folder, over the program's gallery.
  FakeDialog b(0);
  // Creating this file also makes the user's folder, into which a copy is written further down.
  b.InitXDialog("NewDlg", "Dialog", "Galery.xdl", true, false, 0, "");
  EXPECT_EQ(b.XdlPath(), user + "NewDlg.xdl");
  EXPECT_TRUE(plat::FileExists(user + "NewDlg.xdl"));
  // The gallery is searched for by itself: it is found in the program's folder although the XDL
  // lies in the user's.
  EXPECT_EQ(b.GalleryPath(), SkinDir() + "Galery.xdl");
  EXPECT_STREQ(b.Content().GetString("Button", "BgColor1"), "1,2,3");
  // The program's folder stays untouched; an installed program may have no right to write there.
  EXPECT_FALSE(plat::FileExists(SkinDir() + "NewDlg.xdl"));
  // A copy in the user's folder wins over the program's.
  ASSERT_TRUE(plat::WriteFileAtomic(user + "Shipped.xdl", "[Dialog]\r\nText=mine\r\n"));
  // A new dialog is needed, because the first one has already loaded the program's file.
  FakeDialog c(0);
  c.InitXDialog("Shipped", "Dialog", "Galery.xdl", true, false, 0, "");
  EXPECT_STREQ(c.Content().GetString("Dialog", "Text"), "mine");
}

// ---- Objects ----

class XDialogObjects : public ::testing::Test {
 protected:
  // Puts the text straight into the dialog's content, replacing what was there. No file is read
  // and InitXDialog does not run, so settings keep their starting values unless a test sets them.
  void Load(const std::string& text) { dlg.Content().LoadFromText(text); }
  // An object drawn from section S as the son of the root.
  XDialogObject* Object(const std::string& path, const std::string& section, const std::string& instance = "") {
    XDialogObject* o = dlg.FindObject(path, true);
    // ObjSection names the section of the type, ObjLink the section of the single son, from which
    // its own keys such as UserID are read.
    o->ObjSection = section;
    o->ObjLink = instance;
    return o;
  }
  // Reads the look of one state as the paint would, and returns the bitmap's name or else the
  // text.
  std::string StateText(XDialogObject* o, int state, const char* key) {
    // The base look has to be read first: ReadStateLook gets it along with the state look that it
    // fills.
    XDialogObjectLook* base = dlg.BaseLook(o);
    XDialogObjectLook* look = o->GetStateLook(state, true);
    dlg.ReadStateLook(o, base, look, XRect{0, 0, 99, 49}, nullptr);
    return std::string(key) == "BmpFile" ? look->bmpFile : look->text;
  }
  FakeDialog dlg{0};
};

TEST_F(XDialogObjects, StateVariantsOfAKey) {
  Load("[Btn]\r\nBmpFile=a.bmp\r\nBmpFile[3]=b.bmp\r\nBmpFile[5]=\r\n");
  XDialogObject* o = Object("Dialog.Btn", "Btn");
  // State 3 has its own value. State 1 has none and falls back to the plain key.
  EXPECT_EQ(StateText(o, 3, "BmpFile"), "b.bmp");
  EXPECT_EQ(StateText(o, 1, "BmpFile"), "a.bmp");
  EXPECT_EQ(StateText(o, 5, "BmpFile"), "a.bmp");  // present but empty: the plain key
  EXPECT_EQ(StateText(o, 0, "BmpFile"), "a.bmp");
  // Outside a state look the plain key is read; the state key only selects variants while set.
  dlg.SetCurrentStateKey(3);
  EXPECT_EQ(dlg.GetObjectString("Btn", "BmpFile"), "b.bmp");
  // The state key belongs to the dialog, not to the object, so it stays in force for later reads
  // until it is set back to 0.
  dlg.SetCurrentStateKey(0);
  EXPECT_EQ(dlg.GetObjectString("Btn", "BmpFile"), "a.bmp");
  EXPECT_EQ(dlg.GetObjectString("Btn", "Missing", "dflt"), "dflt");
  EXPECT_EQ(dlg.GetObjectString("Btn", "BmpFile[5]", "dflt"), "dflt");  // empty is missing
}

TEST_F(XDialogObjects, ParametersQuotesAndFallbacks) {
  // A name in angle brackets is replaced by the parameter's value, and the text after the colon
  // applies when there is none. An apostrophe at the start makes the rest literal, so brackets
  // behind it are not looked up.
  Load(
      "[Type]\r\nText=<Text>:None\r\nBare=<Text>\r\nQuoted='<b>\r\nQuotedFallback=<Nope>:'x\r\n"
      "Icon=<Icon>:none.bmp\r\n"
      "[Dialog_Son1]\r\nName=A\r\nType=Type\r\nParam1Name=Text\r\nParam1Value=Hello\r\n"
      "Param2Name=Icon\r\nParam2Value=\r\nParam3Name=Other\r\nParam3Value=1\r\n"
      "[Dialog_Son2]\r\nName=B\r\nType=Type\r\n");
  // No parameter set is on the stack yet, so the fallback applies, and the form without a fallback
  // gives an empty text.
  EXPECT_EQ(dlg.GetObjectString("Type", "Text"), "None");
  EXPECT_EQ(dlg.GetObjectString("Type", "Bare"), "");
  EXPECT_EQ(dlg.GetObjectString("Type", "Quoted"), "<b>");
  EXPECT_EQ(dlg.GetObjectString("Type", "QuotedFallback"), "x");
  std::string set = dlg.BuildParameterSet("Dialog_Son1");
  // Names in brackets alternate with values, all separated by a caret. Icon has an empty value and
  // is left out, which is why its fallback still works below.
  EXPECT_EQ(set, "<Text>^Hello^<Other>^1");  // a name with an empty value is skipped
  EXPECT_EQ(dlg.BuildParameterSet("Dialog_Son2"), "");
  ASSERT_TRUE(dlg.PushParameterSet(set));
  EXPECT_EQ(dlg.GetObjectString("Type", "Text"), "Hello");
  EXPECT_EQ(dlg.GetObjectString("Type", "Bare"), "Hello");
  EXPECT_EQ(dlg.GetObjectString("Type", "Icon"), "none.bmp");
  // An inner set wins inside its subtree; popping returns to the outer one.
  int height = dlg.ParameterStackHeight();
  ASSERT_TRUE(dlg.PushParameterSet("<Text>^Inner"));
  EXPECT_EQ(dlg.GetObjectString("Type", "Text"), "Inner");
  dlg.PopParameterSets(height);
  EXPECT_EQ(dlg.GetObjectString("Type", "Text"), "Hello");
  // Empties the stack, so that the loop below counts its capacity from zero.
  dlg.ClearParameterStack();
  EXPECT_EQ(dlg.GetObjectString("Type", "Text"), "None");
  // The stack holds 512 sets.
  for (int i = 0; i < XDialogCore::kParamStackCapacity; ++i) ASSERT_TRUE(dlg.PushParameterSet("<X>^1"));
  // A full stack refuses the set and reports it; a caller has to check the result, because the
  // parameters are then not in force.
  EXPECT_FALSE(dlg.PushParameterSet("<X>^2"));
}

TEST_F(XDialogObjects, TypedReadersAndBaseColours) {
  Load(
      "[General]\r\n[S]\r\nI=1.ON\r\nD=12.7\r\nR=1,2,3,4\r\nC=10,20,30,50\r\nBaseColor=0,0,255\r\n"
      "TextColor=255,255,255,50\r\nText=x\r\nRectType=4\r\nRectCornerRadius=10%\r\nMiddleColor=0,0,0,100\r\n"
      "[T]\r\nBaseColor=-2\r\nText=y\r\nTextColor=-1\r\nTextXPercent=-1\r\nTextXAlign=6\r\nTextYAlign=1\r\n"
      "TextYPercent=50\r\nFontHeightRelative=50\r\n");
  // Set by hand because no [General] is evaluated here; four different colours show which one a
  // key refers to.
  dlg.MutableSettings().baseColors = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(1, 1, 1), RGB(2, 2, 2)};
  EXPECT_EQ(dlg.GetObjectInt("S", "I"), 1);
  // The fraction is cut and not rounded, although the reader returns a double.
  EXPECT_EQ(dlg.GetObjectDouble("S", "D"), 12);
  EXPECT_EQ(dlg.GetObjectRect("S", "R"), (XRect{1, 2, 3, 4}));
  // The fourth number, 50, mixes the colour halfway toward the given black: 10, 20, 30 becomes 5,
  // 10, 15.
  EXPECT_EQ(dlg.GetObjectColor("S", "C", nullptr, RGB(0, 0, 0)), RGB(5, 10, 15));
  XDialogObject* s = Object("Dialog.S", "S");
  XDialogObjectLook* look = s->GetStateLook(1, true);
  // The rectangle is 200 x 40 pixels, and the values in percent are worked out against it during
  // the read.
  dlg.ReadStateLook(s, dlg.BaseLook(s), look, XRect{0, 0, 199, 39}, nullptr);
  EXPECT_EQ(look->baseColor, RGB(0, 0, 255));
  // The look's own BaseColor is read before the colours mixed with it: 255 halfway to 0 is 127,
  // while blue stays 255.
  EXPECT_EQ(look->textColor, RGB(127, 127, 255));  // mixed half toward the state's base colour
  EXPECT_EQ(look->cornerRadius, 4);                // 10 % of the smaller side
  // At 100 percent nothing of the written black is left, and the base colour is stored.
  EXPECT_EQ(look->middleColor, static_cast<int>(RGB(0, 0, 255)));
  XDialogObject* t = Object("Dialog.T", "T");
  XDialogObjectLook* tl = t->GetStateLook(2, true);
  dlg.ReadStateLook(t, dlg.BaseLook(t), tl, XRect{0, 0, 99, 29}, nullptr);
  EXPECT_EQ(tl->baseColor, RGB(255, 255, 255));  // -2: GlobalBaseColor2
  EXPECT_EQ(tl->textColor, RGB(0, 0, 0));        // -1 is black
  // TextXPercent=-1 leaves the choice to the alignment, and the centred one gives the middle.
  EXPECT_EQ(tl->textXPercent, 50);               // from the centred alignment
  EXPECT_EQ(tl->textYAlign, 0);
  // The value as written is kept beside the one in effect, which is 0 here.
  EXPECT_EQ(tl->textYAlignWritten, 1);
  EXPECT_DOUBLE_EQ(tl->fontHeight, 15);  // 50 % of 30 pixels
  // Half of 15 with the fraction cut is 7, taken upwards from the middle of the area.
  EXPECT_EQ(tl->textY, -7);              // centred: half the font height up
}

TEST_F(XDialogObjects, TheTableHoldsFiveHundredAndTwelve) {
  for (int i = 0; i < XDialogCore::kMaxObjects; ++i)
    ASSERT_NE(dlg.FindObject("Dialog.O" + std::to_string(i), true), nullptr) << i;
  // A full table gives null even when creation is asked for. No older record is dropped to make
  // room, so pointers already handed out stay valid.
  EXPECT_EQ(dlg.FindObject("Dialog.Extra", true), nullptr);
  EXPECT_EQ(dlg.FindObject("Dialog.Extra", false), nullptr);
  EXPECT_EQ(dlg.ObjectCount(), 512);
  XDialogObject* first = dlg.FindObject("Dialog.O0", false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, dlg.ObjectAt(0));
  // The name exists, so asking for creation returns its record and needs no free place.
  EXPECT_EQ(dlg.FindObject("Dialog.O511", true), dlg.ObjectAt(511));
  EXPECT_EQ(first->rect, (XRect{-1, -1, -1, -1}));
}

TEST_F(XDialogObjects, FindingByNameOrUserId) {
  XDialogObject* o = dlg.FindObject("Dialog.Panel.Ok", true);
  o->UserID = "OkButton";
  // The third argument allows a match by UserID as well; without it only the full path counts.
  EXPECT_EQ(dlg.FindObject("OkButton", false, true), o);
  EXPECT_EQ(dlg.FindObject("OkButton", false), nullptr);
  EXPECT_EQ(dlg.FindObject("Dialog.Panel.Ok", false, true), o);
  EXPECT_EQ(dlg.FindObject("dialog.panel.ok", false), nullptr);  // names compare with case
  o->LocalRelativeId = "ok";
  XDialogObject* panel = dlg.FindObject("Dialog.Panel", true);
  // The links are made by hand because no sons were loaded: the panel has two sons, and only the
  // first carries the relative name.
  panel->firstSon = o;
  o->parent = panel;
  XDialogObject* other = dlg.FindObject("Dialog.Panel.Other", true);
  o->nextSibling = other;
  other->parent = panel;
  // The search works from a sibling as well as from the parent itself, and gives null when the
  // name is not found.
  EXPECT_EQ(dlg.FindRelativeObject(other, "ok"), o);
  EXPECT_EQ(dlg.FindRelativeObject(panel, "ok"), o);
  EXPECT_EQ(dlg.FindRelativeObject(other, "none"), nullptr);
  o->dlgItemId = 1001;
  EXPECT_EQ(dlg.FindObjectByItemId(1001), o);
  EXPECT_EQ(dlg.FindObjectByItemId(1002), nullptr);
}

// The object's keys come from three sections: its own, the indirect type X and the son's instance.
TEST_F(XDialogObjects, BaseLookTakesTypeKeysFromTheIndirectType) {
  Load(
      "[Own]\r\nIndirectType=X\r\nCascadeSonsDirection=2\r\nObjType=3\r\nObjRadioGroup=4\r\nText=hi\r\n"
      "Panel=1\r\nEnableSensor=1\r\n"
      "[X]\r\nEnableSensor=2\r\nStateMaskBits=5\r\nCascadeSize=-40,10,300\r\nObjType=1\r\nJob=2\r\n"
      "[Inst]\r\nUserID=mine\r\nDlgItemId=1001\r\nTooltip=tip\r\nPagesMask=2\r\nAutoShiftMode=1\r\n"
      "AutoShiftXFactor=-3\r\nAction1_OnEvent=3,x\r\nAction2_OnEvent=0\r\nAction3_OnInit=1\r\nAction4_OnEvent=35\r\n"
      "Action6_OnEvent=7\r\n");
  XDialogObject* o = Object("Dialog.Own", "Own", "Inst");
  XDialogObjectLook* b = dlg.BaseLook(o);
  EXPECT_TRUE(b->sectionExists);
  EXPECT_EQ(b->indirectType, "X");
  // Own has the value 2 here, but with an indirect type this key is taken from X, which does not
  // have it, so the result is 0.
  EXPECT_EQ(b->cascadeDirection, 0);  // the cascade keys come from X
  EXPECT_EQ(b->sensor, 2);
  EXPECT_EQ(b->stateMask, 5);
  EXPECT_EQ(b->objectType, 1);
  EXPECT_EQ(b->radioGroup, 0);  // the own section's group counts for radios only
  // The text is not one of the type keys and still comes from the object's own section.
  EXPECT_EQ(b->text, "hi");
  EXPECT_TRUE(o->panel);
  EXPECT_TRUE(o->notCollapsible);
  // The written size is -40,10,300: the amount is stored without its sign, followed by the
  // smallest and the largest size.
  EXPECT_EQ(o->cascadeSize, 40);
  EXPECT_EQ(o->minSize, 10);
  EXPECT_EQ(o->maxSize, 300);
  EXPECT_TRUE(o->scrollPart);
  EXPECT_EQ(b->userId, "mine");
  EXPECT_EQ(b->dlgItemId, 1001);
  EXPECT_EQ(o->tooltip, "tip");
  EXPECT_EQ(o->PgMsk, 2u);
  // The base look keeps the sign as written.
  EXPECT_EQ(b->autoShiftX, -3);
  // Actions 1 to 4 count (bit 3, nothing, OnInit's bit value 2, bit 35 mod 32); the list stops at 5.
  EXPECT_EQ(b->eventMask, (1u << 3) | 2u | (1u << 3));
  // These fields reach the object only through this copy. The shift factor loses its sign on the
  // way: -3 becomes 3.
  dlg.CopyBaseLookToObject(o, b);
  EXPECT_EQ(o->autoShiftX, 3);
  EXPECT_EQ(o->UserID, "mine");
  EXPECT_EQ(o->ObjType2, 1);
  // A section that is not in the content is noted as missing.
  XDialogObject* gone = Object("Dialog.Gone", "Gone");
  // A missing section still gives a usable look, so a caller tells by this flag and not by a null
  // pointer.
  EXPECT_FALSE(dlg.BaseLook(gone)->sectionExists);
}

TEST_F(XDialogObjects, ReadLooksAreKeptUntilCleared) {
  Load("[S]\r\nText=one\r\n");
  XDialogObject* o = Object("Dialog.S", "S");
  EXPECT_EQ(dlg.BaseLook(o)->text, "one");
  dlg.Content().SetString("S", "Text", "two");
  // The look is read once and then reused, so a changed key alone has no effect on the drawing.
  EXPECT_EQ(dlg.BaseLook(o)->text, "one");  // a changed key shows only after a reset
  // With false only the looks go and the object still knows its section, so the next request reads
  // the new text. With true the section is forgotten as well.
  dlg.ClearObject(o, 0, false);
  EXPECT_EQ(o->ObjSection, "S");
  EXPECT_EQ(dlg.BaseLook(o)->text, "two");
  dlg.ClearObject(o, 0, true);
  EXPECT_EQ(o->ObjSection, "");
  // Null is accepted and does nothing.
  dlg.ClearObject(nullptr, 0, true);
}

TEST_F(XDialogObjects, ResettingKeepsWhatTheProgramSet) {
  XDialogObject* o = Object("Dialog.S", "S", "Inst");
  // The first group, down to scroll, was set by the running program and must outlive a reload. The
  // rest came from the skin file or from the last drawing and is read again.
  o->runtimeText = "set";
  o->runtimeTextSet = true;
  o->UsrVsbl = false;
  o->shift = XPoint{3, 4};
  o->scroll = XPoint{0, -20};
  o->ObjState = StateChecked | StateHover;
  o->ObjType2 = 2;
  o->sonsLoaded = true;
  o->sonCount = 3;
  // The path stays too, since it is what the object is found by in the table.
  dlg.ResetRecord(o);
  EXPECT_EQ(o->runtimeText, "set");
  EXPECT_FALSE(o->UsrVsbl);
  EXPECT_EQ(o->shift, (XPoint{3, 4}));
  EXPECT_EQ(o->scroll, (XPoint{0, -20}));
  EXPECT_EQ(o->ObjPath, "Dialog.S");
  // The state goes back to 0, so a checked object has to be checked again after this.
  EXPECT_EQ(o->ObjState, 0u);
  EXPECT_EQ(o->ObjType2, 0);
  EXPECT_EQ(o->ObjLink, "");
  EXPECT_FALSE(o->sonsLoaded);
  EXPECT_EQ(o->sonCount, 0);
}

TEST_F(XDialogObjects, PlacementLookReadsTheSonsInstanceSection) {
  Load(
      "[Dialog_Son1]\r\nName=A\r\nType=Btn\r\nLocation=0,0,50%,20\r\nDlgItemId=7\r\nDlgItemLocation=1.Relocated\r\n"
      "PagesMask=6\r\nParam1Name=Text\r\nParam1Value=OK\r\n[Dialog]\r\n");
  XDialogObject* root = Object("Dialog", "Dialog");
  // Loading creates the record of A and links it to its instance section, which the placement look
  // is read from.
  ASSERT_EQ(dlg.LoadSons(root), 1);
  XDialogObject* a = root->firstSon;
  // The placement has a look of its own under a special key, beside those of the states.
  XDialogObjectLook* p = a->GetStateLook(kPlacementLookKey, true);
  dlg.ReadPlacementLook(a, p);
  EXPECT_EQ(p->type, "Btn");
  EXPECT_EQ(p->location, "0,0,50%,20");
  EXPECT_EQ(p->dlgItemId, 7);
  EXPECT_EQ(p->dlgItemLocation, 1);
  // 6 is bits 1 and 2, so the son is on pages 1 and 2.
  EXPECT_EQ(p->pagesMask, 6u);
  EXPECT_EQ(p->parameterSet, "<Text>^OK");
  Load("[Dialog_Son1]\r\nName=A\r\n[Dialog]\r\n");
  // The same look is filled again: every key that is now missing has to return to its default and
  // not keep the value from before. A missing mask means all pages.
  dlg.ReadPlacementLook(a, p);
  EXPECT_EQ(p->location, "10,10,80,300");
  EXPECT_EQ(p->pagesMask, 0xFFFFFFFFu);
  EXPECT_EQ(p->dlgItemLocation, 0);
}

TEST_F(XDialogObjects, SonsAreNumberedWithoutGaps) {
  // Number 3 is missing, so the search ends there and the fourth section is not reached.
  Load("[Dialog]\r\n[Dialog_Son1]\r\nName=A\r\n[Dialog_Son2]\r\nName=B\r\n[Dialog_Son4]\r\nName=D\r\n");
  XDialogObject* root = Object("Dialog", "Dialog");
  EXPECT_EQ(dlg.LoadSons(root), 2);
  ASSERT_NE(root->firstSon, nullptr);
  EXPECT_EQ(root->firstSon->ObjPath, "Dialog.A");
  EXPECT_EQ(root->firstSon->shortName, "A");
  EXPECT_EQ(root->firstSon->ObjLink, "Dialog_Son1");
  EXPECT_EQ(root->firstSon->nextSibling->ObjPath, "Dialog.B");
  // The list is linked both ways and ends with null.
  EXPECT_EQ(root->firstSon->nextSibling->prevSibling, root->firstSon);
  EXPECT_EQ(root->firstSon->nextSibling->nextSibling, nullptr);
  EXPECT_TRUE(root->sonsLoaded);
  EXPECT_EQ(dlg.FindObject("Dialog.D", false), nullptr);
  // A son without a Name ends the list even when later sons exist.
  Load("[Dialog]\r\n[Dialog_Son1]\r\nName=A\r\n[Dialog_Son2]\r\nType=X\r\n[Dialog_Son3]\r\nName=C\r\n");
  EXPECT_EQ(dlg.LoadSons(root), 1);
}

TEST_F(XDialogObjects, ARepeatedSonNameNeverMakesTheSiblingListARing) {
  Load(
      "[Dialog]\r\n[Dialog_Son1]\r\nName=A\r\n[Dialog_Son2]\r\nName=B\r\n[Dialog_Son3]\r\nName=A\r\n"
      "[Dialog_Son4]\r\nName=C\r\n");
  XDialogObject* root = Object("Dialog", "Dialog");
  // The third section leads to the record that A already has. Linking it after B would make B
  // point back to A, so it is passed over and C follows B.
  EXPECT_EQ(dlg.LoadSons(root), 3);
  std::vector<std::string> names;
  int steps = 0;
  // The limit of ten ends the loop even if the list were a ring, so a fault shows as a failed
  // comparison and not as a hang.
  for (XDialogObject* s = root->firstSon; s && steps < 10; s = s->nextSibling, ++steps) names.push_back(s->shortName);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
  // Loading again gives the same list.
  EXPECT_EQ(dlg.LoadSons(root), 3);
  steps = 0;
  for (XDialogObject* s = root->firstSon; s; s = s->nextSibling) ASSERT_LT(++steps, 10);
}

TEST_F(XDialogObjects, SpinTypesAndTheLastSonLookedFor) {
  // Sons 1 to 9,998 repeat one name, so that the table has room for what follows.
  std::string text = "[Spin]\r\nObjType=4\r\n[Dialog]\r\n";
  // Distinct names would fill the table of 512 long before the highest number; a repeated name
  // takes one place.
  for (int n = 1; n <= 10000; ++n) {
    const char* name = n == 9999 ? "Last" : n == 10000 ? "Beyond" : "S";
    text += "[Dialog_Son" + std::to_string(n) + "]\r\nName=" + name + "\r\n";
  }
  Load(text);
  XDialogObject* spin = dlg.FindObject("Dialog.S", true);
  // Loading sons looks at the section a son already has, which is how the type is known before the
  // son is drawn.
  spin->ObjSection = "Spin";  // as the last drawing left it
  XDialogObject* root = Object("Dialog", "Dialog");
  // The repeated name counts once and number 9999 is the second son. Number 10000 is past the last
  // one looked for, so no record is made for it.
  EXPECT_EQ(dlg.LoadSons(root), 2);
  EXPECT_EQ(root->firstSon, spin);
  ASSERT_NE(spin->nextSibling, nullptr);
  EXPECT_EQ(spin->nextSibling->ObjPath, "Dialog.Last");
  EXPECT_EQ(dlg.FindObject("Dialog.Beyond", false), nullptr);
  // The type 4 is turned into 1 with a separate mark, so code that asks for type 1 covers spin
  // objects too.
  EXPECT_EQ(spin->ObjType2, 1);
  EXPECT_TRUE(spin->spin);
}

TEST_F(XDialogObjects, SonsBeyondAFullTableAreSkipped) {
  std::string text = "[Dialog]\r\n";
  for (int n = 1; n <= 600; ++n) text += "[Dialog_Son" + std::to_string(n) + "]\r\nName=S" + std::to_string(n) + "\r\n";
  Load(text);
  XDialogObject* root = Object("Dialog", "Dialog");
  // The root itself takes one of the 512 places, so 511 of the 600 sons fit. The others are left
  // out without an error.
  EXPECT_EQ(dlg.LoadSons(root), 511);
  EXPECT_EQ(dlg.ObjectCount(), 512);
}

TEST_F(XDialogObjects, UnplacingReachesEveryLoadedSon) {
  Load("[Dialog]\r\n[Dialog_Son1]\r\nName=A\r\n[Dialog_Son2]\r\nName=B\r\n[AType]\r\n[AType_Son1]\r\nName=X\r\n");
  XDialogObject* root = Object("Dialog", "Dialog");
  root->rect = XRect{0, 0, 10, 10};
  dlg.LoadSons(root);
  XDialogObject* a = root->firstSon;
  // The son's type section decides where its own sons are looked for, so it is set before they are
  // loaded.
  a->ObjSection = "AType";
  dlg.LoadSons(a);
  // One object on each level below the root and a sibling get a rectangle, to show that the walk
  // goes both down and across.
  for (XDialogObject* o : {a, a->nextSibling, a->firstSon}) o->rect = XRect{1, 1, 5, 5};
  dlg.UnplaceSons(root);
  // The root keeps its rectangle: the call is about the sons of the object, not the object itself.
  EXPECT_TRUE(root->IsPlaced());
  EXPECT_FALSE(a->IsPlaced());
  EXPECT_FALSE(a->nextSibling->IsPlaced());
  EXPECT_FALSE(a->firstSon->IsPlaced());
  EXPECT_EQ(a->firstSon->ObjPath, "Dialog.A.X");
}

// Uses the temporary folder of SkinFolder under a name of its own.
class FileCompare : public SkinFolder {};

TEST_F(FileCompare, ComparesByteByByteInBlocks) {
  std::string a = plat::JoinPath(root_, "a"), b = plat::JoinPath(root_, "b");
  ASSERT_TRUE(plat::WriteFileAtomic(a, ""));
  ASSERT_TRUE(plat::WriteFileAtomic(b, ""));
  // Two empty files are equal, while a missing one is equal to nothing.
  EXPECT_TRUE(XDialogCore::FilesAreIdentical(a, b));
  EXPECT_FALSE(XDialogCore::FilesAreIdentical(a, plat::JoinPath(root_, "missing")));
  // Large enough to span several blocks, with the difference in the very last byte, so a
  // comparison that stops after the first block would be wrong.
  std::string big(120000, 'x');
  ASSERT_TRUE(plat::WriteFileAtomic(a, big));
  big.back() = 'y';
  ASSERT_TRUE(plat::WriteFileAtomic(b, big));
  EXPECT_FALSE(XDialogCore::FilesAreIdentical(a, b));
  big.back() = 'x';
  ASSERT_TRUE(plat::WriteFileAtomic(b, big));
  EXPECT_TRUE(XDialogCore::FilesAreIdentical(a, b));
  // Same start but one byte more: the lengths have to be compared as well.
  ASSERT_TRUE(plat::WriteFileAtomic(b, big + "z"));
  EXPECT_FALSE(XDialogCore::FilesAreIdentical(a, b));
  EXPECT_FALSE(XDialogCore::FilesAreIdentical(root_, root_));  // a folder is no file
}

}  // namespace

namespace {

// Records the window operations as words in one list, so a test can check their order and not just
// their number.
class WindowDialog : public XDialogCore {
 public:
  WindowDialog() : XDialogCore(0) {}
  std::vector<std::string> calls;

 protected:
  void RestoreWindow() override { calls.push_back("restore"); }
  void MaximizeWindow() override { calls.push_back("maximize"); }
  void RedrawFrame() override { calls.push_back("frame"); }
  void ApplyCornerSize(int size) override { calls.push_back("corners " + std::to_string(size)); }
  void InvalidateObjectRect(const XDialogObject* o) override { calls.push_back("invalidate " + o->ObjPath); }
};

TEST(XDialogWindow, MaximizingSquaresTheCornersAndRestoringRoundsThemAgain) {
  WindowDialog dlg;
  // Set directly, since no skin file is loaded here.
  dlg.MutableSettings().cornerSize = 12;
  dlg.MaximizeDialog();
  dlg.RestoreDialog();
  // The size of the window changes first and the corners follow, because their region depends on
  // it. Maximized the corners are 0; restored they get the set 12, and the frame is redrawn last.
  EXPECT_EQ(dlg.calls, (std::vector<std::string>{"maximize", "corners 0", "restore", "corners 12", "frame"}));
  dlg.calls.clear();
  dlg.MutableSettings().cornerSize = 0;
  dlg.RestoreDialog();
  // With a corner size of 0 there is nothing to round again, so that step is left out and the
  // frame is still redrawn.
  EXPECT_EQ(dlg.calls, (std::vector<std::string>{"restore", "frame"}));
  dlg.calls.clear();
  // Clearing an object also asks for its area to be repainted, so the window does not go on
  // showing the old look.
  dlg.ClearObject(dlg.FindObject("Dialog.X", true), 0, false);
  EXPECT_EQ(dlg.calls, (std::vector<std::string>{"invalidate Dialog.X"}));
}

}  // namespace
