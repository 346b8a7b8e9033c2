#include "downloads/UpdateChecker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "downloads/Sha256.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "tests/support/LocalServer.h"

namespace {

// The checker's clock: the wall time moves only when the test says so, and its sleeps are
// short real ones, so that the checker's turns and polls go on while the delays of minutes and
// days are stepped over.
class StepClock : public plat::Clock {
 public:
  std::atomic<std::int64_t> wall{1000000};
  std::int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  std::time_t WallTime() override { return static_cast<std::time_t>(wall.load()); }
  void SleepMs(int) override {
    ++sleeps;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::atomic<int> sleeps{0};  // the checker's pauses so far
};

bool WaitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 6000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

std::string Body(std::size_t n, char seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 13);
  return s;
}

std::string Read(const std::string& path) {
  std::string s;
  plat::ReadFile(path, s);
  return s;
}

void RemoveTree(const std::string& path) {
  for (const auto& e : plat::ListFolder(path)) {
    const std::string child = plat::JoinPath(path, e.name);
    if (e.isFolder && !e.isLink) RemoveTree(child);
    else plat::RemoveFile(child);
  }
  plat::RemoveFolder(path);
}

std::string Offer(int n) { return cp1255::W("עדכון מס ") + std::to_string(n); }

// ---- Reading the page ------------------------------------------------------------------------

TEST(UpdatePage, MarkersAndOffer) {
  const std::string hash(64, 'a');
  UpdatePageInfo info;
  EXPECT_EQ(
      ParseUpdatePage("<html>" + Offer(7) + " <!--MAIN_URL=https://h/i.exe--><!--MAIN_SHA256=" + hash + "-->", info),
      7);
  EXPECT_EQ(info.checkDelay, 3600);  // no CHECK_DELAY
  EXPECT_EQ(info.mainUrl, "https://h/i.exe");
  EXPECT_EQ(info.mainSha256, hash);
  EXPECT_FALSE(info.disableDownload);
  EXPECT_EQ(info.interruptCheckDelay, 0);

  EXPECT_EQ(ParseUpdatePage(Offer(12) + "<!--CHECK_DELAY=60--><!--CHECK_DELAY=5-->", info), 12);
  EXPECT_EQ(info.checkDelay, 60);  // the first occurrence counts
  ParseUpdatePage("<!--CHECK_DELAY=-->", info);
  EXPECT_EQ(info.checkDelay, 3600);  // an empty value keeps the default
  EXPECT_EQ(info.offer, 0);

  EXPECT_EQ(GetPageMarkerValue("MAIN_URL", "<!--MAIN_URL=https://a/b  -->"), "https://a/b");
  EXPECT_EQ(GetPageMarkerValue("MAIN_URL", "<!--MAIN_URL=https://a/b"), "");  // not closed
  EXPECT_EQ(GetPageMarkerValue("MAIN_URL", "<!-- MAIN_URL=https://a/b-->"), "");
  EXPECT_EQ(GetPageMarkerValue("CHECK_DELAY", "<!--CHECK_DELAY=60x-->"), "60x");
  EXPECT_EQ(ParseUpdatePage(Offer(0), info), 0);
  EXPECT_EQ(ParseUpdatePage(cp1255::W("עדכון מס x"), info), 0);
}

// Only an installer that can be fetched over HTTPS and checked is downloaded.
TEST(UpdatePage, AnInstallerThatCannotBeVerifiedIsNotDownloaded) {
  const std::string hash(64, 'F');
  struct Case {
    std::string markers;
    bool disabled;
  } cases[] = {
      {"<!--MAIN_URL=https://h/i.exe--><!--MAIN_SHA256=" + hash + "-->", false},
      {"<!--MAIN_URL=https://h/i.exe-->", true},                                           // no hash
      {"<!--MAIN_URL=https://h/i.exe--><!--MAIN_SHA256=" + hash.substr(1) + "-->", true},  // 63 digits
      {"<!--MAIN_URL=https://h/i.exe--><!--MAIN_SHA256=" + std::string(64, 'g') + "-->", true},
      {"<!--MAIN_URL=http://h/i.exe--><!--MAIN_SHA256=" + hash + "-->", true},
      {"<!--MAIN_URL=file:///bin/sh--><!--MAIN_SHA256=" + hash + "-->", true},
      {"<!--MAIN_URL=https://h/i.exe--><!--MAIN_SHA256=" + hash + "--><!--INTERRUPT_URL=http://h/stop-->", true},
      {"<!--MAIN_URL=https://h/i.exe--><!--MAIN_SHA256=" + hash + "--><!--DISABLE_DOWNLOAD=1-->", true},
      {"<!--MAIN_URL=https://h/i.exe--><!--MAIN_SHA256=" + hash + "--><!--DISABLE_DOWNLOAD=0-->", false},
  };
  for (const Case& c : cases) {
    UpdatePageInfo info;
    EXPECT_EQ(ParseUpdatePage(Offer(3) + c.markers, info), 3) << c.markers;
    EXPECT_EQ(info.disableDownload, c.disabled) << c.markers;
  }
}

TEST(UpdatePage, WhatsNewText) {
  struct Case {
    const char* html;
    const char* text;
  } cases[] = {
      {"a<BR>b<P>c <b>d</b>", "a\r\nb\r\n\r\nc d"},
      {"  \r\n\tone\r\ntwo  three", "one two three"},
  };
  for (const Case& c : cases) {
    UpdatePageInfo info;
    ParseUpdatePage(
        std::string("<p>before<!-- NEW-ON-THIS-VERSION-->") + c.html + "<!-- END-NEW-ON-THIS-VERSION-->after", info);
    EXPECT_EQ(info.whatsNew, c.text) << c.html;
  }
  UpdatePageInfo info;
  ParseUpdatePage("<!-- NEW-ON-THIS-VERSION-->no end", info);
  EXPECT_EQ(info.whatsNew, "");
}

TEST(Sha256, StandardVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_TRUE(SameSha256(Sha256Hex("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
  EXPECT_FALSE(SameSha256("", ""));
}

// Bytes that repeat only every 256, so that a piece taken from the wrong place changes the digest.
std::string DigestPattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + 7) & 0xff);
  return s;
}

// The digest of data given in pieces: every length around the 64-byte block and the 56 bytes
// after which the length no longer fits in the last block, cut into pieces of sizes that end
// before, at and after a block's end. The digests were computed elsewhere.
TEST(Sha256, PiecesOfAnySize) {
  const std::pair<std::size_t, const char*> lengths[] = {
      {0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {1, "ca358758f6d27e6cf45272937977a748fd88391db679ceda7dc7bf1f005ee879"},
      {55, "8aa994584139d128848eeebc4e815639ba5ab6e6e39574195a63ac4f14f7c43b"},
      {56, "ad574708f75c044c9b85de64cb568ee7711ff4f36448c6242f053ba8f6cc2b63"},
      {63, "280ed3e8ff1df845b2e7dfe6ac6cee817bef20e783cc65abc41b818b4d2fe076"},
      {64, "c6ab9724ade5b6a7a1edfffb12f3aa9181351355af8fd08c919952ad211339dd"},
      {65, "788367c73c7ddf4c53f65e68cc0d943e6227ab55b0e78ba63ace822b1c6301c0"},
      {119, "3d610547d68216dedf7435a4fb6260353911f6b3fd3f18805ddb8be285d726fe"},
      {120, "1f80156a804cb7862ad113e8200e9d74499723e7c7854d5f48776d3148e09656"},
      {127, "192409cd280e14b743642ad1343fbd3e82d9305de72c078117745a679210cc3d"},
      {128, "cc548ca2dec1f6fe4f58b2e27aa9c7521607df1130d140b55a4dad0665302356"},
      {1000, "5097e7d587352f5097062ae679f37bda5802d9f875aba14c8cb4d1a188ada179"},
      {4097, "bb37fb3430fb3bc003f70512ee0189aec84b029b221885c8f16280d1b935483e"},
  };
  const std::size_t pieces[] = {1, 3, 55, 63, 64, 65, 1000, 5000};
  for (const auto& [length, digest] : lengths) {
    const std::string data = DigestPattern(length);
    EXPECT_EQ(Sha256Hex(data), digest) << length << " bytes whole";
    for (std::size_t piece : pieces) {
      Sha256 d;
      for (std::size_t at = 0; at < data.size(); at += piece) d.Update(std::string_view(data).substr(at, piece));
      EXPECT_EQ(d.Hex(), digest) << length << " bytes in pieces of " << piece;
    }
  }
  // A digest read before the end does not disturb the one that goes on.
  Sha256 d;
  d.Update("ab");
  EXPECT_EQ(d.Hex(), "fb8e20fc2e4c3f248c60c39bd652f3c1347298bb977b8b4d5903b85055620603");
  d.Update("c");
  EXPECT_EQ(d.Hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// A file longer than the piece it is read in.
TEST(Sha256, FileReadInPieces) {
  const std::string path =
      plat::JoinPath(plat::SystemTempFolder(), "sha256_file_" + std::to_string(::getpid()) + ".bin");
  ASSERT_TRUE(plat::WriteFileAtomic(path, DigestPattern((1 << 20) + 1)));
  EXPECT_EQ(FileSha256Hex(path), "0d09f3eabb5c78e5d435c41e3b3755f1c4d038657f739d0be0083c24e71235df");
  plat::RemoveFile(path);
  EXPECT_EQ(FileSha256Hex(path), "");
}

// ---- The checker against a local HTTPS server -------------------------------------------------

class UpdateCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("no_proxy", "127.0.0.1", 1);
    ResetUpdateChecker();
    user =
        plat::JoinPath(plat::SystemTempFolder(), "update_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    RemoveTree(user);
    temp = plat::JoinPath(user, "Temp");
    ASSERT_TRUE(plat::MakeFolders(temp));
    installer = Body(60000, 'i');
    server = std::make_unique<LocalServer>([this](const Request& req, int fd) { Serve(req, fd); }, true);
    ASSERT_TRUE(server->Ok());
    SetPage(7);
    UpdateCheckSettings s;
    s.pageUrl = server->Url("/Downloads2.htm");
    s.caFile = LocalServer::CaFile();
    s.tempFolder = temp;
    s.tempPagePath = plat::JoinPath(user, "page.htm");
    s.clock = &clock;
    SetUpdateCheckSettings(s);
  }
  void TearDown() override {
    ResetUpdateChecker();
    closing = true;
    server.reset();
    RemoveTree(user);
  }

  // The page: the offer, the installer's address and hash, and further markers.
  void SetPage(int offer, const std::string& extra = "", const std::string& mainUrl = "",
               const std::string& hash = "") {
    std::lock_guard<std::mutex> lock(mutex);
    page = "<html><body>" + Offer(offer) +
           "<!--MAIN_URL=" + (mainUrl.empty() ? server->Url("/installer.exe") : mainUrl) +
           "--><!--MAIN_SHA256=" + (hash.empty() ? Sha256Hex(installer) : hash) + "-->" + extra +
           "<!-- NEW-ON-THIS-VERSION-->new<BR>things<!-- END-NEW-ON-THIS-VERSION--></body></html>";
  }
  std::string Page() {
    std::lock_guard<std::mutex> lock(mutex);
    return page;
  }

  void Serve(const Request& req, int fd) {
    if (req.path == "/installer.exe") installerServed = true;
    if (req.path == "/Downloads2.htm") {
      // The read after the download finds the interrupt address answering.
      if (stopAfterInstaller && installerServed) stopExists = true;
      return LocalServer::Respond(fd, req, "200 OK", "", Page());
    }
    if (req.path == "/stop") {
      if (stopExists) return LocalServer::Respond(fd, req, "200 OK", "", "stop");
      return LocalServer::Respond(fd, req, "404 Not Found", "", "");
    }
    if (req.path != "/installer.exe") return LocalServer::Respond(fd, req, "404 Not Found", "", "");
    std::function<void(const Request&, int)> hook;
    std::string body;
    {
      std::lock_guard<std::mutex> lock(mutex);
      hook = installerHook;
      body = installer;
    }
    if (hook) return hook(req, fd);
    LocalServer::Respond(fd, req, "200 OK", "", body);
  }

  std::string Kept(int n) {
    return plat::JoinPath(user, "Downloads/NewVersions/InstallZidizav" + std::to_string(n) + ".exe");
  }
  // The time the next check is due.
  std::int64_t NextCheck() { return g_UpdateLastCheckTime.load() + g_UpdateCheckDelay.load(); }
  std::string Status() {
    std::string text;
    TakeUpdateStatusText(text);
    return text;
  }
  // Files left in the temporary folder (the private download folders are removed).
  std::size_t TempEntries() { return plat::ListFolder(temp).size(); }

  StepClock clock;
  std::string user, temp;
  std::unique_ptr<LocalServer> server;
  std::mutex mutex;
  std::string page, installer;
  std::function<void(const Request&, int)> installerHook;
  std::atomic<bool> closing{false};    // the server goes: its handlers end
  std::atomic<bool> stopExists{true};  // the interrupt address answers
  std::atomic<bool> stopAfterInstaller{false}, installerServed{false};
};

TEST_F(UpdateCheckerTest, AGoodInstallerIsKeptAndOfferedOnce) {
  // A link planted at the fixed name the download once had is neither followed nor written.
  const std::string victim = plat::JoinPath(user, "victim.txt");
  ASSERT_TRUE(plat::WriteFileAtomic(victim, "mine"));
  const std::string planted = plat::JoinPath(temp, "auto_donwload.exe");
  ASSERT_EQ(::symlink(plat::ToSystemPath(victim).c_str(), plat::ToSystemPath(planted).c_str()), 0);

  SetUpdateCheckMode(2, user);
  ASSERT_TRUE(WaitUntil([] { return g_NewVersionNumber.load() == 7; }));
  EXPECT_EQ(Read(Kept(7)), installer);
  std::string path, text, sha;
  EXPECT_EQ(TakeNewVersion(path, text, &sha), 7);
  EXPECT_EQ(path, Kept(7));
  EXPECT_EQ(text, "new\r\nthings");
  EXPECT_EQ(sha, Sha256Hex(installer));
  EXPECT_EQ(TakeNewVersion(path, text), 0);
  EXPECT_EQ(Status(), "");

  EXPECT_EQ(Read(victim), "mine");
  EXPECT_TRUE(plat::Stat(planted).isLink);
  EXPECT_EQ(TempEntries(), 1u);  // the planted link only
  EXPECT_EQ(server->Count("/installer.exe"), 1);
  // The same update is not fetched again.
  EXPECT_EQ(GetHighestDownloadedInstaller(), 7);
}

TEST_F(UpdateCheckerTest, AnOfferThatChangesDuringTheDownloadIsRetriedLater) {
  installerHook = [this](const Request& req, int fd) {
    SetPage(8);
    LocalServer::Respond(fd, req, "200 OK", "", installer);
  };
  SetUpdateCheckMode(2, user);
  ASSERT_TRUE(WaitUntil([&] { return Status() == "(Downloading ver 7 - busy3)"; }));
  EXPECT_EQ(NextCheck(), clock.wall + 300);
  EXPECT_FALSE(plat::PathExists(Kept(7)));
  EXPECT_EQ(g_NewVersionNumber.load(), 0);

  // 300 s later the checker tries again and keeps the new offer.
  {
    std::lock_guard<std::mutex> lock(mutex);
    installerHook = nullptr;
  }
  clock.wall += 300;
  ASSERT_TRUE(WaitUntil([] { return g_NewVersionNumber.load() == 8; }));
  EXPECT_EQ(Read(Kept(8)), installer);
}

TEST_F(UpdateCheckerTest, AWrongHashKeepsNothing) {
  SetPage(7, "", "", Sha256Hex("something else"));
  SetUpdateCheckMode(2, user);
  ASSERT_TRUE(WaitUntil([&] { return Status() == "(Downloading ver 7 - busy6)"; }));
  EXPECT_EQ(server->Count("/installer.exe"), 1);
  EXPECT_EQ(NextCheck(), clock.wall + 300);
  EXPECT_TRUE(plat::ListFolder(plat::JoinPath(user, "Downloads/NewVersions")).empty());
  EXPECT_EQ(TempEntries(), 0u);
  EXPECT_EQ(g_NewVersionNumber.load(), 0);
  // The refusal is for the user once per offer, however often the download is tried again.
  EXPECT_EQ(TakeRefusedUpdateOffer(), 7);
  EXPECT_EQ(TakeRefusedUpdateOffer(), 0);
  clock.wall += 300;
  ASSERT_TRUE(WaitUntil([&] { return server->Count("/installer.exe") == 2; }));
  EXPECT_EQ(TakeRefusedUpdateOffer(), 0);
}

// Pages that offer nothing to download: the page is read, the installer never asked for.
TEST_F(UpdateCheckerTest, PagesThatOfferNothingToDownload) {
  struct Case {
    const char* name;
    std::function<void()> page;
    int delay;
  } cases[] = {
      {"no hash", [&] { SetPage(7, "", "", "none"); }, 3600},
      {"http installer",
       [&] { SetPage(7, "", "http://127.0.0.1:" + std::to_string(server->Port()) + "/installer.exe"); }, 3600},
      {"disabled", [&] { SetPage(7, "<!--DISABLE_DOWNLOAD=1--><!--CHECK_DELAY=60-->"); }, 60},
      {"not newer", [&] { SetPage(5, "<!--CHECK_DELAY=120-->"); }, 120},
  };
  ASSERT_TRUE(plat::MakeFolders(plat::JoinPath(user, "Downloads/NewVersions")));
  ASSERT_TRUE(plat::WriteFileAtomic(Kept(5), "five"));
  for (Case& c : cases) {
    c.page();
    const int reads = server->Count("/Downloads2.htm");
    clock.wall += 86400 * 2;
    ResetUpdateCheckTime();
    SetUpdateCheckMode(2, user);
    ASSERT_TRUE(WaitUntil([&] { return g_UpdateLastCheckTime.load() == clock.wall; })) << c.name;
    EXPECT_GT(server->Count("/Downloads2.htm"), reads) << c.name;
    EXPECT_EQ(g_UpdateCheckDelay.load(), c.delay) << c.name;
    SetUpdateCheckMode(1, user);
  }
  EXPECT_EQ(server->Count("/installer.exe"), 0);
  // The next check comes the page's delay after this one.
  SetPage(7, "<!--CHECK_DELAY=60-->");
  SetUpdateCheckMode(2, user);
  ASSERT_TRUE(WaitUntil([] { return g_NewVersionNumber.load() == 7; }));
  std::string path, text;
  TakeNewVersion(path, text);
  SetPage(9, "<!--CHECK_DELAY=60-->");
  clock.wall += 60;
  ASSERT_TRUE(WaitUntil([&] { return server->Count("/installer.exe") == 2; }));
}

// While the wall time stands still, the checker pauses every turn and asks again only when
// its delay (never below a minute) or its retry time has passed.
TEST_F(UpdateCheckerTest, NoPageMakesTheCheckerAskWithoutPause) {
  struct Case {
    const char* name;
    std::function<void()> page;
    int delay;        // the delay the checker keeps
    int nextSeconds;  // when the next check comes
    int installerReads;
  } cases[] = {
      {"no download, delay 0",
       [&] {
         SetPage(7, "<!--CHECK_DELAY=0-->", "http://127.0.0.1:" + std::to_string(server->Port()) + "/installer.exe");
       },
       60, 60, 0},
      {"negative delay", [&] { SetPage(7, "<!--CHECK_DELAY=-5--><!--DISABLE_DOWNLOAD=1-->"); }, 60, 60, 0},
      {"wrong hash, delay 30", [&] { SetPage(7, "<!--CHECK_DELAY=30-->", "", Sha256Hex("something else")); }, 60, 300,
       1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.page();
    clock.wall += 86400 * 2;
    ResetUpdateCheckTime();
    const int pagesBefore = server->Count("/Downloads2.htm");
    const int installersBefore = server->Count("/installer.exe");
    SetUpdateCheckMode(2, user);
    ASSERT_TRUE(
        WaitUntil([&] { return server->Count("/Downloads2.htm") > pagesBefore && g_UpdateLastCheckTime.load() != 0; }));
    // A hundred turns later: the first check's reads (three with a download) and the daily plain read.
    const int sleeps = clock.sleeps.load();
    ASSERT_TRUE(WaitUntil(
        [&] { return clock.sleeps.load() >= sleeps + 100 || server->Count("/Downloads2.htm") > pagesBefore + 20; }));
    EXPECT_LE(server->Count("/Downloads2.htm"), pagesBefore + 4);
    EXPECT_EQ(server->Count("/installer.exe"), installersBefore + c.installerReads);
    EXPECT_EQ(g_UpdateCheckDelay.load(), c.delay);
    EXPECT_EQ(NextCheck(), clock.wall + c.nextSeconds);
    // Once the time has come, it checks again.
    const int pagesNow = server->Count("/Downloads2.htm");
    clock.wall += c.nextSeconds;
    ASSERT_TRUE(WaitUntil([&] { return server->Count("/Downloads2.htm") > pagesNow; }));
    SetUpdateCheckMode(1, user);
  }
}

// A page far longer than any update page is broken off, not fetched whole.
TEST_F(UpdateCheckerTest, AnOversizedPageIsNotRead) {
  SetPage(7, std::string(3 << 20, ' '));
  UpdatePageInfo info;
  EXPECT_EQ(FetchUpdateInfo(info), 0);
  SetPage(7, std::string(200000, ' '));  // longer than the part read, shorter than the limit
  EXPECT_EQ(FetchUpdateInfo(info), 7);
}

TEST_F(UpdateCheckerTest, TheInterruptAddress) {
  // Never asked while its delay is 0.
  SetPage(7, "<!--INTERRUPT_URL=" + server->Url("/stop") + "--><!--INTERRUPT_CHK_DELAY=0-->");
  SetUpdateCheckMode(2, user);
  ASSERT_TRUE(WaitUntil([] { return g_NewVersionNumber.load() == 7; }));
  EXPECT_EQ(server->Count("/stop"), 0);
  std::string path, text;
  TakeNewVersion(path, text);
  SetUpdateCheckMode(1, user);

  // With a delay, an address that answers stops the download before it starts.
  SetPage(8, "<!--INTERRUPT_URL=" + server->Url("/stop") + "--><!--INTERRUPT_CHK_DELAY=5-->");
  SetUpdateCheckMode(2, user);
  ASSERT_TRUE(WaitUntil([&] { return Status() == "(Downloading ver 8 - busy2)"; }));
  EXPECT_EQ(server->Count("/installer.exe"), 1);
  EXPECT_FALSE(plat::PathExists(Kept(8)));
  SetUpdateCheckMode(1, user);

  // An address that begins to answer while the installer comes: tested at once and then every
  // INTERRUPT_CHK_DELAY seconds during the download, and once more after it.
  stopExists = false;
  installerServed = false;
  stopAfterInstaller = true;
  SetUpdateCheckMode(2, user);
  ASSERT_TRUE(WaitUntil([&] { return Status() == "(Downloading ver 8 - busy4)"; }));
  SetUpdateCheckMode(1, user);
  stopAfterInstaller = false;
  stopExists = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    installerHook = [this](const Request&, int fd) {
      stopExists = true;
      if (!LocalServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\nConnection: close\r\n\r\n")) return;
      while (!closing && LocalServer::Send(fd, std::string(1000, 'x')))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
  }
  SetPage(8, "<!--INTERRUPT_URL=" + server->Url("/stop") + "--><!--INTERRUPT_CHK_DELAY=1-->");
  SetUpdateCheckMode(2, user);
  ASSERT_TRUE(WaitUntil([&] { return Status() == "(Downloading ver 8 - busy5)"; }));
  EXPECT_FALSE(plat::PathExists(Kept(8)));
  EXPECT_EQ(TempEntries(), 0u);
}

// The download breaks off half way; before the retry the file and its hash change. The retry
// keeps the new file whole, never the old beginning with the new end; an earlier kept
// installer stays as it was.
TEST_F(UpdateCheckerTest, ABrokenDownloadAndAChangedFile) {
  ASSERT_TRUE(plat::MakeFolders(plat::JoinPath(user, "Downloads/NewVersions")));
  ASSERT_TRUE(plat::WriteFileAtomic(Kept(6), "six"));
  installerHook = [this](const Request&, int fd) {
    LocalServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(installer.size()) +
                              "\r\nETag: \"one\"\r\nAccept-Ranges: bytes\r\nConnection: close\r\n\r\n" +
                              installer.substr(0, installer.size() / 2));
  };
  SetUpdateCheckMode(2, user);
  ASSERT_TRUE(WaitUntil([&] { return server->Count("/installer.exe") == 1 && NextCheck() == clock.wall + 300; }));
  EXPECT_EQ(g_NewVersionNumber.load(), 0);
  EXPECT_FALSE(plat::PathExists(Kept(7)));
  EXPECT_EQ(Read(Kept(6)), "six");
  EXPECT_EQ(TempEntries(), 0u);

  const std::string changed = Body(70000, 'c');
  {
    std::lock_guard<std::mutex> lock(mutex);
    installer = changed;
    installerHook = nullptr;
  }
  SetPage(7);
  clock.wall += 300;
  ASSERT_TRUE(WaitUntil([] { return g_NewVersionNumber.load() == 7; }));
  EXPECT_EQ(Read(Kept(7)), changed);
  EXPECT_EQ(FileSha256Hex(Kept(7)), Sha256Hex(changed));
  EXPECT_EQ(Read(Kept(6)), "six");
}

TEST_F(UpdateCheckerTest, AStopDuringADownloadKeepsNothing) {
  std::atomic<int> sent{0};
  std::atomic<bool> clientGone{false};
  installerHook = [&](const Request&, int fd) {
    if (!LocalServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\nConnection: close\r\n\r\n")) return;
    while (!closing) {
      if (!LocalServer::Send(fd, std::string(1000, 'x'))) {
        clientGone = true;
        return;
      }
      ++sent;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
  SetUpdateCheckMode(2, user);
  ASSERT_TRUE(WaitUntil([&] { return sent > 5; }));
  ASSERT_TRUE(WaitUntil([&] { return Status() == "(Downloading ver 7 - 0%)"; }));
  // The partial download lives in a folder that only this user may enter.
  std::vector<plat::FolderEntry> folders = plat::ListFolder(temp);
  ASSERT_EQ(folders.size(), 1u);
  struct stat st{};
  ASSERT_EQ(::stat(plat::ToSystemPath(plat::JoinPath(temp, folders[0].name)).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  SetUpdateCheckMode(1, user);
  EXPECT_FALSE(g_UpdateThreadRunning.load());
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(g_UpdateLastCheckTime.load(), 0);
  EXPECT_TRUE(clientGone.load() || WaitUntil([&] { return clientGone.load(); }));
  EXPECT_EQ(TempEntries(), 0u);
  EXPECT_TRUE(plat::ListFolder(plat::JoinPath(user, "Downloads/NewVersions")).empty());
}

int ThreadCount() { return static_cast<int>(plat::ListFolder("/proc/self/task").size()); }

TEST_F(UpdateCheckerTest, Modes) {
  const std::string downloads = plat::JoinPath(user, "Downloads");
  SetUpdateCheckMode(999, user);
  EXPECT_TRUE(plat::FolderExists(plat::JoinPath(downloads, "NewVersions")));
  EXPECT_FALSE(g_UpdateThreadRunning.load());
  EXPECT_EQ(g_NewVersionsFolder, plat::JoinPath(downloads, "NewVersions"));
  // The folders are made once a run.
  RemoveTree(downloads);
  SetUpdateCheckMode(999, user);
  SetUpdateCheckMode(0, user);
  EXPECT_FALSE(plat::PathExists(downloads));
  EXPECT_EQ(server->Count("/Downloads2.htm"), 0);

  // An empty page address leaves a running checker idle.
  UpdateCheckSettings s = GetUpdateCheckSettings();
  s.pageUrl.clear();
  SetUpdateCheckSettings(s);
  const int before = ThreadCount();
  SetUpdateCheckMode(2, user);
  SetUpdateCheckMode(3, user);
  EXPECT_TRUE(g_UpdateThreadRunning.load());
  EXPECT_EQ(ThreadCount(), before + 1);
  SetUpdateCheckMode(999, user);
  EXPECT_FALSE(g_UpdateThreadRunning.load());
  EXPECT_EQ(ThreadCount(), before);
  EXPECT_EQ(server->Count("/Downloads2.htm"), 0);

  // A page address that is not https is not read either.
  s.pageUrl = "http://127.0.0.1:" + std::to_string(server->Port()) + "/Downloads2.htm";
  SetUpdateCheckSettings(s);
  UpdatePageInfo info;
  EXPECT_EQ(FetchUpdateInfo(info), 0);
}

TEST_F(UpdateCheckerTest, HighestKeptInstaller) {
  SetUpdateCheckMode(999, user);
  EXPECT_EQ(GetHighestDownloadedInstaller(), 0);
  for (const char* name : {"InstallZidizav3.exe", "InstallZidizav12.exe", "InstallZidizav99.txt", "Other40.exe"})
    ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(g_NewVersionsFolder, name), "x"));
  EXPECT_EQ(GetHighestDownloadedInstaller(), 12);
}

}  // namespace
