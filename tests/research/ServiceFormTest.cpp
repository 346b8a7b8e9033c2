// The plug-in files and the form: saved-values names, the rows a definition builds and the
// values they pass, saving and loading values, request files and their book lists, runs.
#include <gtest/gtest.h>

#include <climits>

#include "library/BookLibrary.h"
#include "research/ServiceExecutor.h"
#include "tests/research/ServiceTestSupport.h"

using namespace stest;

namespace {

// Builds a definition whose Input_0 is the main box and whose Input_1 holds the given keys, which
// go in unchanged, so an embedded newline starts another key. The size counts Input_0 too: 2 gives
// one grid row, and a test that appends its own [Input_2] passes 3. The text ends with a newline
// so that further sections can be added directly behind it.
std::string OneInput(std::string_view input, int size = 2) {
  return "[Interface]\nServiceType=1\n[General]\nServiceName=x\nInputDlgDataSize=" + std::to_string(size) +
         "\n[Input_0]\nType=edit\nParamName=SearchedValue\n[Input_1]\n" + std::string(input) + "\n";
}

}  // namespace

TEST(PlugInFilesTest, SavedValuesPathFollowsTheDefinitionsName) {
  g_UserDataFolder = "/u";
  g_PlugInConfig.Clear();
  // The service type and version in the expected names come from the global configuration, not
  // from the path argument, so it has to be loaded before the calls.
  g_PlugInConfig.LoadFromText("[Interface]\nServiceType=1\nExecVerion=0\n");
  EXPECT_EQ(PlugInsSetFilePath("/p/PlugIns/01_Gematria.cfg"), "/u/PlugInsSet_h01_Gematria_s1_v0.txt");
  EXPECT_EQ(PlugInsSetFilePath("C:\\p\\01_Gematria.cfg"), "/u/PlugInsSet_h01_Gematria_s1_v0.txt");
  // The extension is cut off only when the path has a folder separator; a bare file name keeps it,
  // giving hname.cfg. With a separator but no dot, or nothing before the dot, the result is an
  // empty path.
  EXPECT_EQ(PlugInsSetFilePath("name.cfg"), "/u/PlugInsSet_hname.cfg_s1_v0.txt");
  EXPECT_EQ(PlugInsSetFilePath("/p/noext"), "");
  EXPECT_EQ(PlugInsSetFilePath("/p/.cfg"), "");
  g_PlugInConfig.Clear();
}

TEST(PlugInFilesTest, RunFileNamesCountFromTheirOwnCounter) {
  // The first number is written as eight lower-case hex digits, padded with zeros, and the counter
  // in decimal with at least two digits: 0x12 gives 00000012, 1 gives 01 and 100 keeps its three
  // digits.
  const ServiceRunFiles a = MakeServiceRunFiles("/t", 0x5f3a1b2c, 1);
  EXPECT_EQ(a.request, "/t/5f3a1b2c_01_ext_request.txt");
  EXPECT_EQ(a.report, "/t/5f3a1b2c_01_ext_report.txt");
  EXPECT_EQ(MakeServiceRunFiles("/t", 0x12, 100).request, "/t/00000012_100_ext_request.txt");
}

TEST(PlugInFilesTest, InputTypesOptionsGroupsAndBooks) {
  EXPECT_EQ(ClassifyPlugInInput("checkbox-book 12"), PlugInInputKind::kCheckBox);
  EXPECT_EQ(ClassifyPlugInInput("combo-numbers"), PlugInInputKind::kCombo);
  // The beginning of the type decides: spacer-edit is a spacer although it contains edit, and what
  // follows the known word, such as book numbers or a radio's group, does not disturb the match.
  EXPECT_EQ(ClassifyPlugInInput("spacer-edit"), PlugInInputKind::kSpacer);
  EXPECT_EQ(ClassifyPlugInInput("radio2e"), PlugInInputKind::kRadio);
  EXPECT_EQ(ClassifyPlugInInput("unknown"), PlugInInputKind::kNone);
  EXPECT_EQ(NumberAtFirstDigit("radio12e"), 12);
  EXPECT_EQ(NumberAtFirstDigit("radio"), 0);
  EXPECT_EQ(PlugInBookIds("checkbox-book 12, 340"), (std::vector<int>{12, 340}));
  EXPECT_EQ(PlugInBookIds("checkbox-book 721,722 723"), (std::vector<int>{721, 722, 723}));
  // The empty entry between the two commas is dropped. With true, an option takes its number from
  // the front of its text, so b gets 25; with false it takes its zero-based position among the
  // entries kept, so b gets 1, not 2.
  const std::vector<GridOption> numbered = PlugInOptions("10 a,,25 b", true);
  ASSERT_EQ(numbered.size(), 2u);
  EXPECT_EQ(numbered[1].number, 25);
  EXPECT_EQ(PlugInOptions("10 a,,25 b", false)[1].number, 1);
}

class ServiceFormTest : public ServiceFixture {};

TEST_F(ServiceFormTest, RowsPassTheValuesTheirTypesGive) {
  // combo-numbers passes the option's number, combo its position.
  Load("a.cfg", OneInput("Type=combo-numbers\nList=10 a,25 b\nParamName=p\nDefault=10"));
  grid.CommitCellValue(0, 0, "25 b", 25);
  EXPECT_EQ(form.GetRowValue(0, "combo-numbers"), "25");
  Load("a.cfg", OneInput("Type=combo\nList=10 a,25 b\nParamName=p"));
  grid.CommitCellValue(0, 0, "25 b", 1);
  EXPECT_EQ(form.GetRowValue(0, "combo"), "1");
  // A radio that may be cleared, clicked again.
  Load("a.cfg", OneInput("Type=radio2e\nDefault=1\nParamName=r"));
  EXPECT_EQ(form.GetRowValue(0, "radio2e"), "1");
  // The e in radio2e lets a second click clear the mark, so the row goes from its default 1 to 0
  // with no other radio taking over.
  grid.ClickMark(0, 0, false);
  EXPECT_EQ(form.GetRowValue(0, "radio2e"), "0");
  // A check box without a ParamName is shown but neither saved nor passed.
  Load("a.cfg", OneInput("Type=checkbox\nText=c\nDefault=1"));
  EXPECT_EQ(grid.GetItemCount(), 1);
  // Without an argument the values go to the path that loading the definition put in
  // g_PlugInValuesPath, which is why the file is read back from there.
  ASSERT_TRUE(form.SavePlugInValues());
  ConfigFile saved;
  ASSERT_TRUE(saved.Load(g_PlugInValuesPath));
  EXPECT_EQ(saved.SectionCount(), 1);
  EXPECT_EQ(saved.SectionAt(0)->entries.size(), 1u);  // the main box alone
}

TEST_F(ServiceFormTest, RadioGroupsAreIndependent) {
  Load("r.cfg",
       "[General]\nInputDlgDataSize=4\n[Input_1]\nType=radio1\nDefault=1\nParamName=a\n"
       "[Input_2]\nType=radio1\nParamName=b\n[Input_3]\nType=radio2\nDefault=1\nParamName=c\n");
  // Row 1 is Input_2, since the grid starts at Input_1. The click moves the mark from a to b
  // because both are radio1, while c, in group 2, keeps its default.
  grid.ClickMark(0, 1, false);
  ConfigFile out;
  ASSERT_TRUE(form.SavePlugInValues(plat::JoinPath(dir.Path(), "v.txt")));
  ASSERT_TRUE(out.Load(plat::JoinPath(dir.Path(), "v.txt")));
  EXPECT_STREQ(out.GetString("Parameters", "a", ""), "0");
  EXPECT_STREQ(out.GetString("Parameters", "b", ""), "1");
  EXPECT_STREQ(out.GetString("Parameters", "c", ""), "1");
}

TEST_F(ServiceFormTest, ListsJoinUpToTheFirstEmptyContinuation) {
  // List gives two options and List2 one. The empty List3 ends the joining, so List4 is not read
  // and three options remain.
  Load("l.cfg", OneInput("Type=combo\nList=א,ב\nList2=ג\nList3=\nList4=ד\nParamName=p"));
  const std::vector<GridOption> options = GridParseOptions(grid.GetCell(0, 0)->options);
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[2].name, H("ג"));
}

TEST_F(ServiceFormTest, SavedValuesReplaceDefaultsExceptEmptyOnesAndTheMainBox) {
  const std::string def = Write("s.cfg", OneInput("Type=edit\nDefault=dflt\nParamName=e", 3) +
                                             "[Input_2]\nType=checkbox\nDefault=0\nParamName=k\n");
  bool menu = false;
  // This first load is only needed to learn where the form's values are kept, so that a prepared
  // file can be put there before the second load.
  form.LoadPlugIn(def, &menu);
  const std::string values = g_PlugInValuesPath;
  ASSERT_FALSE(values.empty());
  // Each entry tests one rule: SearchedValue must not replace the main box text, the empty e
  // leaves the default dflt, k turns the default 0 into 1, and none matches no input and is passed
  // over.
  plat::WriteFileAtomic(values, "[Parameters]\nSearchedValue=typed\ne=\nk=1\nnone=5\n");
  view.mainText = "kept";
  g_PlugInValuesPath.clear();  // nothing of this form is saved over the prepared file
  form.LoadPlugIn(def, &menu);
  EXPECT_EQ(view.mainText, "kept");
  EXPECT_EQ(form.GetRowValue(0, "edit"), "dflt");
  EXPECT_EQ(form.GetRowValue(1, "checkbox"), "1");
}

TEST_F(ServiceFormTest, LoadingAnotherPlugInSavesTheFirstFormFirst) {
  bool menu = false;
  const std::string a = Write("A.cfg", OneInput("Type=checkbox\nDefault=0\nParamName=k"));
  const std::string b = Write("B.cfg", OneInput("Type=edit\nParamName=e"));
  form.LoadPlugIn(a, &menu);
  // Copied because loading the second definition puts its own path into the global, while the
  // first form's values must still be found under the old one.
  const std::string aValues = g_PlugInValuesPath;
  grid.ClickMark(0, 0, false);
  view.mainText = "word";
  form.LoadPlugIn(b, &menu);
  ConfigFile saved;
  ASSERT_TRUE(saved.Load(aValues));
  EXPECT_STREQ(saved.GetString("Parameters", "k", ""), "1");
  EXPECT_STREQ(saved.GetString("Parameters", "SearchedValue", ""), "word");
  EXPECT_NE(g_PlugInValuesPath, aValues);
}

TEST_F(ServiceFormTest, SmallInputCountsGiveNoRows) {
  // Input_0 uses up one of the count, so with 0 or 1 the [Input_1] section present in the text
  // gives no row. The main box value is passed all the same, and without a book row the request
  // has no BooksList section.
  for (int size : {0, 1}) {
    Load("z.cfg", OneInput("Type=edit\nParamName=e", size));
    EXPECT_EQ(grid.GetItemCount(), 0) << size;
    view.mainText = "v";
    const ServiceRunFiles files = MakeServiceRunFiles(g_TempFolder, 1, 90 + size);
    ASSERT_TRUE(form.WriteServiceRequest(files.request, files.report));
    ConfigFile request;
    ASSERT_TRUE(request.Load(files.request));
    EXPECT_STREQ(request.GetString("Parameters", "SearchedValue", ""), "v");
    EXPECT_EQ(request.SectionIndex("BooksList"), -1);
  }
}

TEST_F(ServiceFormTest, RequestsListTheBooksOfCheckedBookRows) {
  // Book numbers are looked up in the loaded library, which supplies the names and files written
  // to the request; 999999 is not found there.
  ASSERT_TRUE(
      BookLibrary::Instance().Load({DI7_SOURCE_DIR "/samples", g_UserDataFolder, g_UserDataFolder + "/MyBooks"}));
  Load("b.cfg", OneInput("Type=checkbox-book 721, 999999, 722\nParamName=books\nDefault=0"));
  const ServiceRunFiles files = MakeServiceRunFiles(g_TempFolder, 1, 1);
  ASSERT_TRUE(form.WriteServiceRequest(files.request, files.report));
  ConfigFile request;
  ASSERT_TRUE(request.Load(files.request));
  // An unchecked book row still produces the section, with a size of 0, unlike a form that has no
  // book row.
  EXPECT_STREQ(request.GetString("BooksList", "BooksListSize", "x"), "0");
  grid.ClickMark(0, 0, false);
  ASSERT_TRUE(form.WriteServiceRequest(files.request, files.report));
  ASSERT_TRUE(request.Load(files.request));
  // Three numbers are given but the unknown one is left out of the count and leaves no gap: 721
  // becomes book_0 and 722 becomes book_1, with the ids padded to seven digits.
  EXPECT_EQ(request.GetInt("BooksList", "BooksListSize"), 2);
  EXPECT_STREQ(request.GetString("BooksList", "book_0_id", ""), "0000721");
  EXPECT_STREQ(request.GetString("BooksList", "book_1_id", ""), "0000722");
  EXPECT_STREQ(request.GetString("BooksList", "book_0_name", ""), H("בראשית").c_str());
  EXPECT_TRUE(plat::FileExists(request.GetString("BooksList", "book_1_file", "")));
  // The sections in their order.
  ASSERT_EQ(request.SectionCount(), 3);
  EXPECT_EQ(request.SectionAt(0)->name, "General");
  EXPECT_EQ(request.SectionAt(1)->name, "Parameters");
  EXPECT_EQ(request.SectionAt(2)->name, "BooksList");
  EXPECT_STREQ(request.GetString("General", "OutputFile", ""), files.report.c_str());
}

TEST_F(ServiceFormTest, RunsCountRequestsAndTheMenuCountsItsOwn) {
  Load("d.cfg", OneInput("Type=edit\nParamName=e") +
                    "[Debug]\nOnlyShowRequest=1\nLeaveRequestAfterExec=1\n"
                    "[Menu]\nSize=1\nText0=go\nCode0=7\n");
  std::vector<std::string> handled;
  SetServiceMenuHandler(
      [&](const std::string& r, int code, int) { handled.push_back(r + "|" + std::to_string(code)); });
  // A fixed time makes the file names predictable: 0x10 becomes the prefix 00000010, shared by the
  // three calls, so only the counters can tell their requests apart.
  const std::time_t now = 0x10;
  ASSERT_TRUE(form.RunService(now));
  ASSERT_TRUE(form.RunService(now));
  ASSERT_TRUE(form.RunMenuCommand(7, now));
  // The handler holds a reference to the local vector, so it has to be removed before the test
  // returns.
  SetServiceMenuHandler({});
  const std::vector<std::string> requests = TempFiles("_ext_request.txt");
  // Two files remain from three calls because the menu counts from 1 by itself: its request has
  // the same name as that of the first run. The requests are still there to list because the
  // definition asks to leave them.
  EXPECT_EQ(requests, (std::vector<std::string>{"00000010_01_ext_request.txt", "00000010_02_ext_request.txt"}));
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_NE(handled[0].find("00000010_01_ext_request.txt|7"), std::string::npos);
  // The request is shown left to right with breaks; nothing ran, so no report.
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_NE(host.shown[0].page.find("<div style='direction:ltr'>"), std::string::npos);
  EXPECT_NE(host.shown[0].page.find("[General]\r\n<BR>ServiceName="), std::string::npos) << host.shown[0].page;
  EXPECT_NE(host.shown[0].page.find("\n<BR>"), std::string::npos);
  EXPECT_TRUE(TempFiles("_ext_report.txt").empty());
}

TEST_F(ServiceFormTest, ReportsAreRewrittenShownAndDeleted) {
  const std::string report = dir.Write("r.txt", "[[a]] [b]\n");
  ASSERT_TRUE(ShowServiceReport(report, false, true, true, true));
  ASSERT_EQ(host.shown.size(), 1u);
  // Double brackets turn into big text, single ones into bold, and a line end gets a break after
  // it.
  EXPECT_NE(host.shown[0].page.find("<big>a</big> <b>b</b>\n<BR>"), std::string::npos);
  EXPECT_NE(host.shown[0].url.find("#entry_point"), std::string::npos);
  // An empty report and a missing one both return false and show no page, so the count of shown
  // pages reaches 2 only through the run below.
  EXPECT_FALSE(ShowServiceReport(dir.Write("empty.txt", ""), false, false, false, false));
  EXPECT_FALSE(ShowServiceReport(plat::JoinPath(dir.Path(), "missing.txt"), false, false, false, false));
  // A run keeps the request on request but always deletes the report.
  Load("k.cfg", OneInput("Type=edit\nParamName=e") + "[Interface]\nServiceType=5\n[Debug]\nLeaveRequestAfterExec=1\n");
  view.mainText = H("שלום");
  ASSERT_TRUE(form.RunService(0x20));
  EXPECT_EQ(TempFiles("_ext_request.txt").size(), 1u);
  EXPECT_TRUE(TempFiles("_ext_report.txt").empty());
  ASSERT_EQ(host.shown.size(), 2u);
}

TEST_F(ServiceFormTest, ExecFilePlugInsOfferNoMenuButRun) {
  bool menu = false;
  Load("e.cfg", OneInput("Type=edit\nParamName=e") + "[General]\nExecFile=/bin/sh\n[Menu]\nSize=2\nText0=a\n", &menu);
  // Loading reports that the definition has a menu, but with an ExecFile the form does not offer
  // it and refuses menu commands; only the plain run works.
  EXPECT_TRUE(menu);
  EXPECT_FALSE(ServiceForm::PlugInOffersMenu());
  EXPECT_FALSE(form.RunMenuCommand(1, 1));
  EXPECT_TRUE(form.RunService(1));
}

TEST_F(ServiceFormTest, PreviewsFollowTheMainBoxAndTheWatchedMode) {
  Load("g.cfg", OneInput("Type=combo\nList=a,b\nParamName=mode\nDefault=0"));
  view.mainText = H("שלום, עולם");
  form.OnMainTextChanged();
  // 376 is 300 + 30 + 6 + 40, the letters before the comma with the final mem counted as 40. The
  // word after the comma, worth 146, is not added to this preview.
  EXPECT_EQ(view.preview1, "376");
  // Small gematria through the watched slot; the timer notices the change.
  form.PollWatchedSlots();
  // A combo passes its position, so choosing b sets the mode to 1. The poll after it returns true
  // once, and the next returns false because nothing has changed since.
  grid.CommitCellValue(0, 0, "b", 1);
  EXPECT_TRUE(form.PollWatchedSlots());
  EXPECT_EQ(view.preview1, "7");  // 376 mod 9
  EXPECT_FALSE(form.PollWatchedSlots());
  // A definition without a mode input reads 0 again, whatever the last one had.
  Load("h.cfg", OneInput("Type=edit\nParamName=e"));
  // With no such input the slot is -1 and the mode counts as 0. Loading also refreshes the
  // preview, so 376 returns without a change of the main text.
  EXPECT_EQ(form.WatchedSlot(ServiceForm::kWatchMode), -1);
  EXPECT_EQ(view.preview1, "376");
}

// ---- Bad input ------------------------------------------------------------------------------

TEST_F(ServiceFormTest, UnusableDefinitionsGiveTheEmptyFormAndAreNamed) {
  bool menu = false;
  const std::string good = Write("good.cfg", OneInput("Type=checkbox\nDefault=1\nParamName=k"));
  static constexpr char kNul[] = "[General]\nInputDlgDataSize=2\n[Input_1]\0Type=edit\n";
  // The explicit length keeps the NUL inside the text and leaves out the terminator. Built from
  // the bare pointer, the string would end at [Input_1] and hold no NUL to reject.
  const std::string nul = dir.Write("nul.cfg", std::string(kNul, sizeof kNul - 1));
  for (const std::string& bad : {nul, plat::JoinPath(dir.Path(), "missing.cfg")}) {
    form.LoadPlugIn(good, &menu);
    const std::string goodValues = g_PlugInValuesPath;
    messages.clear();
    // The file may exist from the previous round; with it removed, finding it again proves that
    // the failed load saved the good form first.
    plat::RemoveFile(goodValues);
    EXPECT_EQ(form.LoadPlugIn(bad, &menu), "");
    EXPECT_TRUE(plat::FileExists(goodValues)) << "the previous form is saved first";
    EXPECT_EQ(grid.GetItemCount(), 0);
    EXPECT_FALSE(menu);
    EXPECT_EQ(g_PlugInConfig.GetInt("Interface", "ServiceType"), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(bad), std::string::npos);
    // An empty path keeps the empty form from being saved over the good form's values by a later
    // load.
    EXPECT_TRUE(g_PlugInValuesPath.empty());
  }
}

TEST_F(ServiceFormTest, HugeInputCountsReadOnlyTheSectionsPresent) {
  Load("huge.cfg",
       "[General]\nInputDlgDataSize=2000000000\n[Input_1]\nType=edit\nParamName=a\n"
       "[Input_2]\nType=checkbox\nParamName=b\n");
  // The count of two billion is only an upper limit: rows come from the two sections that exist,
  // so neither time nor memory may grow with the number in the file.
  EXPECT_EQ(grid.GetItemCount(), 2);
}

TEST_F(ServiceFormTest, FormsBeyondTheSlotCapacityStayUnboundPastIt) {
  std::string def = "[General]\nInputDlgDataSize=4100\n";
  for (int n = 1; n < 4100; ++n)
    def += "[Input_" + std::to_string(n) + "]\nType=edit\nDefault=d\nParamName=p" + std::to_string(n) + "\n";
  Load("big.cfg", def);
  // The count of 4100 includes Input_0, leaving 4099 rows. The first 4096 are bound to the slot of
  // their own index, so row 4095 has the last slot and the three rows from 4096 on are shown
  // without one.
  EXPECT_EQ(grid.GetItemCount(), 4099);
  EXPECT_EQ(form.SlotCount(), kPlugInSlotCapacity);
  EXPECT_EQ(grid.GetCell(0, 4095)->boundVariable, &g_PlugInStringValues[4095]);
  EXPECT_EQ(grid.GetCell(0, 4096)->boundVariable, nullptr);
}

TEST_F(ServiceFormTest, OutsideTextsAreNeverFormats) {
  bool menu = false;
  const std::string name = Load("f.cfg", "[General]\nServiceName=%s%n%x\n[Interface]\nServiceType=5\n", &menu);
  EXPECT_EQ(name, "%s%n%x");
  // The name passes through the loaded title, the host's title and the page's title tag; used as a
  // format anywhere on the way, its percent signs would call for arguments that are not there.
  ASSERT_TRUE(form.RunService(5));
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].title, "%s%n%x");
  EXPECT_NE(host.shown[0].page.find("<title>%s%n%x</title>"), std::string::npos);
}

TEST_F(ServiceFormTest, AnUnwritableTempFolderFailsTheRunAndKeepsTheValues) {
  Load("t.cfg", OneInput("Type=edit\nDefault=old\nParamName=e"));
  ASSERT_TRUE(form.SavePlugInValues());
  // The good save before this gives the content to compare with, since a failed replacing write
  // must leave the old file as it was.
  const std::string before = ReadAll(g_PlugInValuesPath);
  g_TempFolder = plat::JoinPath(dir.Path(), "no/such/folder");
  messages.clear();
  plat::FailReplacingWrite(1);  // the values file's own save fails too
  EXPECT_FALSE(form.RunService(1));
  // The simulated failure is switched off again so that it does not reach later writes.
  plat::FailReplacingWrite(0);
  EXPECT_EQ(ReadAll(g_PlugInValuesPath), before);
  // The order of the messages shows the order of the run: values are saved first, and a failure
  // there is reported without stopping it; the request that cannot be written then ends the run
  // before a page is shown.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find(g_PlugInValuesPath), std::string::npos);
  EXPECT_EQ(messages[1], ServiceTempFileFailureText());
  EXPECT_TRUE(host.shown.empty());
}
