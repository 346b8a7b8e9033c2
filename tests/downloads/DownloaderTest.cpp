#include "downloads/Downloader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "tests/support/LocalServer.h"

namespace {

std::string Body(std::size_t n, char seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7);
  return s;
}

std::string Read(const std::string& path) {
  std::string s;
  plat::ReadFile(path, s);
  return s;
}

std::string ChunkOf(const std::string& piece) {
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
  return size + piece + "\r\n";
}

std::string Chunked(const std::string& body, std::size_t piece) {
  std::string out;
  for (std::size_t at = 0; at < body.size(); at += piece) {
    const std::string part = body.substr(at, piece);
    out += ChunkOf(part);
  }
  return out + "0\r\n\r\n";
}

// Waits for a condition (the bound only keeps a broken test from hanging).
bool WaitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 3000 && !done(); ++i) plat::SleepMs(10);
  return done();
}

// A port on which nothing listens.
int ClosedPort() {
  LocalServer closed([](const Request&, int) {});
  return closed.Port();
}

// Waits until the downloader has finished (the bound only keeps a broken test from hanging).
// Waits for the end of a download; long enough for the retries of a refused connection in a
// sanitizer build, which runs several times slower.
int WaitFinished(Downloader& d) {
  for (int i = 0; i < 15000; ++i) {
    const int state = d.GetState();
    if (state >= Downloader::DW_COMPLETED) return state;
    plat::SleepMs(10);
  }
  return -1;
}

class DownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("no_proxy", "127.0.0.1", 1);
    dir = plat::JoinPath(plat::SystemTempFolder(), "downloader_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(plat::MakeFolders(dir));
    target = plat::JoinPath(dir, "file.bin");
  }
  void TearDown() override {
    Downloader::SetProbeUrl("");
    for (const auto& e : plat::ListFolder(dir)) plat::RemoveFile(plat::JoinPath(dir, e.name));
    plat::RemoveFolder(dir);
  }
  std::string dir, target;
};

// The server's answers, and how each one ends: the length decides between a download and a
// short answer, any failure asks the probe.
TEST_F(DownloaderTest, FinishedStates) {
  const std::string body = Body(50000, 'a');
  LocalServer server([&](const Request& req, int fd) {
    if (req.path == "/probe") return LocalServer::Respond(fd, req, "200 OK", "", "home");
    if (req.path == "/32000") return LocalServer::Respond(fd, req, "200 OK", "", body.substr(0, 32000));
    if (req.path == "/31999") return LocalServer::Respond(fd, req, "200 OK", "", body.substr(0, 31999));
    if (req.path == "/404") return LocalServer::Respond(fd, req, "404 Not Found", "", body.substr(0, 40000));
    if (req.path == "/chunked") {
      LocalServer::Send(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
                                Chunked(body.substr(0, 40000), 3000));
      return;
    }
    if (req.path == "/broken") {
      LocalServer::Send(
          fd, "HTTP/1.1 200 OK\r\nContent-Length: 50000\r\nConnection: close\r\n\r\n" + body.substr(0, 20000));
      return;
    }
  });
  ASSERT_TRUE(server.Ok());
  Downloader::SetProbeUrl(server.Url("/probe"));
  struct Case {
    const char* path;
    int state;
    std::size_t kept;  // the bytes of the body in the destination afterwards (0: no file)
  } cases[] = {
      {"/32000", Downloader::DW_COMPLETED, 32000},
      {"/31999", Downloader::DW_SIZE_ERROR, 31999},   // written whole, but too short to count
      {"/chunked", Downloader::DW_COMPLETED, 40000},  // no length announced
      {"/404", Downloader::DW_URL_ERROR, 0},
      {"/broken", Downloader::DW_URL_ERROR, 0},
  };
  Downloader d;
  for (const Case& c : cases) {
    plat::RemoveFile(target);
    ASSERT_TRUE(d.StartDownload(server.Url(c.path), target, c.path, 0)) << c.path;
    EXPECT_EQ(Downloader::GetStateName(WaitFinished(d)), std::string(Downloader::GetStateName(c.state))) << c.path;
    if (c.kept) {
      EXPECT_EQ(Read(target), body.substr(0, c.kept)) << c.path;
      EXPECT_EQ(d.GetPercent(), 100) << c.path;
      EXPECT_EQ(d.GetSize(), static_cast<std::int64_t>(c.kept)) << c.path;
    } else {
      EXPECT_FALSE(plat::PathExists(target)) << c.path;
    }
  }
  EXPECT_EQ(server.Count("/probe"), 2);
  // No temporary file is left behind.
  for (const auto& e : plat::ListFolder(dir)) EXPECT_EQ(e.name, "file.bin");
}

TEST_F(DownloaderTest, WithoutTheProbeAFailureIsAConnectionError) {
  LocalServer server(
      [&](const Request& req, int fd) { LocalServer::Respond(fd, req, "404 Not Found", "", Body(40000, 'n')); });
  ASSERT_TRUE(server.Ok());
  Downloader::SetProbeUrl("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
  Downloader d;
  ASSERT_TRUE(d.StartDownload(server.Url("/404"), target, "", 0));
  EXPECT_EQ(WaitFinished(d), Downloader::DW_CONNECTION_ERROR);
}

TEST_F(DownloaderTest, OnlyWebAddressesAreFetched) {
  LocalServer probe([&](const Request& req, int fd) { LocalServer::Respond(fd, req, "200 OK", "", "home"); });
  ASSERT_TRUE(probe.Ok());
  Downloader::SetProbeUrl(probe.Url("/"));
  Downloader d;
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "/etc/hostname", "httpx://a/b"}) {
    ASSERT_TRUE(d.StartDownload(url, target, "", 0)) << url;
    EXPECT_EQ(WaitFinished(d), Downloader::DW_URL_ERROR) << url;
    EXPECT_FALSE(plat::PathExists(target)) << url;
  }
  EXPECT_TRUE(probe.Requests().empty());  // not even the probe was asked
}

TEST_F(DownloaderTest, HttpsIsVerifiedAgainstTheTrustedAuthorities) {
  const std::string body = Body(40000, 's');
  LocalServer server([&](const Request& req, int fd) { LocalServer::Respond(fd, req, "200 OK", "", body); }, true);
  ASSERT_TRUE(server.Ok());
  Downloader::SetProbeUrl(server.Url("/probe"));
  {
    Downloader d;  // the system's authorities do not know the test certificate
    ASSERT_TRUE(d.StartDownload(server.Url("/f"), target, "", 0));
    EXPECT_EQ(WaitFinished(d), Downloader::DW_CONNECTION_ERROR);
    EXPECT_FALSE(plat::PathExists(target));
  }
  Downloader d;
  d.SetCaFile(LocalServer::CaFile());
  ASSERT_TRUE(d.StartDownload(server.Url("/f"), target, "", 0));
  EXPECT_EQ(WaitFinished(d), Downloader::DW_COMPLETED);
  EXPECT_EQ(Read(target), body);
}

// A server that sends a piece of a chunked body (no length) every 20 ms until the client goes
// or the server stops; pieces counts what it sent.
struct Trickle {
  LocalServer* server = nullptr;
  std::atomic<int> pieces{0};
  std::atomic<bool> clientGone{false};
  bool withLength = false;
  void operator()(const Request&, int fd) {
    std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    head += withLength ? "Content-Length: 100000000\r\n\r\n" : "Transfer-Encoding: chunked\r\n\r\n";
    if (!LocalServer::Send(fd, head)) return;
    const std::string piece(500, 'x');
    while (!server->Stopping()) {
      if (!LocalServer::Send(fd, withLength ? piece : ChunkOf(piece))) {
        clientGone = true;
        return;
      }
      ++pieces;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
};

TEST_F(DownloaderTest, StatesWhileATransferRuns) {
  Trickle trickle;
  LocalServer server([&](const Request& req, int fd) {
    if (req.path == "/done") return LocalServer::Respond(fd, req, "200 OK", "", Body(33000, 'd'));
    trickle(req, fd);
  });
  trickle.server = &server;
  ASSERT_TRUE(server.Ok());
  Downloader::SetProbeUrl(server.Url("/done"));

  Downloader d;
  EXPECT_EQ(d.GetState(), Downloader::DW_READY);
  ASSERT_TRUE(d.StartDownload(server.Url("/slow"), target, "first", 0));
  ASSERT_TRUE(WaitUntil([&] { return trickle.pieces > 3; }));
  EXPECT_EQ(d.GetState(), Downloader::DW_WORKING);
  EXPECT_EQ(d.GetPercent(), 0);  // no length yet
  EXPECT_EQ(d.GetSize(), 0);
  // A second request is refused and leaves the first as it was.
  EXPECT_FALSE(d.StartDownload(server.Url("/done"), plat::JoinPath(dir, "other"), "second", 0));
  std::string url, path, tag;
  EXPECT_TRUE(d.GetRequest(url, path, tag));
  EXPECT_EQ(url, server.Url("/slow"));
  EXPECT_EQ(path, target);
  EXPECT_EQ(tag, "first");
  // A cancelled transfer leaves no file and the downloader ready.
  d.Cancel();
  EXPECT_EQ(d.GetState(), Downloader::DW_READY);
  EXPECT_FALSE(plat::PathExists(target));

  // A finished state is told once.
  ASSERT_TRUE(d.StartDownload(server.Url("/done"), target, "third", 0));
  const int state = WaitFinished(d);
  EXPECT_EQ(state, Downloader::DW_COMPLETED);
  EXPECT_EQ(d.GetState(), Downloader::DW_READY);
  EXPECT_EQ(d.GetPercent(), 100);
}

TEST_F(DownloaderTest, PercentFollowsTheAnnouncedLength) {
  Trickle trickle;
  trickle.withLength = true;
  LocalServer server([&](const Request& req, int fd) { trickle(req, fd); });
  trickle.server = &server;
  ASSERT_TRUE(server.Ok());
  Downloader d;
  ASSERT_TRUE(d.StartDownload(server.Url("/slow"), target, "", 0));
  ASSERT_TRUE(WaitUntil([&] { return trickle.pieces > 3 && d.GetSize() > 0; }));
  EXPECT_EQ(d.GetSize(), 100000000);
  EXPECT_EQ(d.GetPercent(), 0);  // a few pieces of 100 MB
}

TEST_F(DownloaderTest, DestroyingStopsAtTheNextPiece) {
  {
    Downloader never;
  }  // never started: nothing to wait for
  Trickle trickle;
  LocalServer server([&](const Request& req, int fd) { trickle(req, fd); });
  trickle.server = &server;
  ASSERT_TRUE(server.Ok());
  {
    auto d = std::make_unique<Downloader>();
    ASSERT_TRUE(d->StartDownload(server.Url("/slow"), target, "", 0));
    ASSERT_TRUE(WaitUntil([&] { return trickle.pieces > 3; }));
  }
  // The downloader went while the server was still sending: the transfer was broken off
  // rather than waited for, and it kept nothing.
  ASSERT_TRUE(WaitUntil([&] { return trickle.clientGone.load(); }));
  EXPECT_FALSE(plat::PathExists(target));
  EXPECT_EQ(plat::ListFolder(dir).size(), 0u);
}

TEST(DownloaderNames, EveryStateHasItsName) {
  const char* names[] = {"DW_READY",      "DW_START_DONWLOAD", "DW_WORKING",         "DW_COMPLETED",
                         "DW_SIZE_ERROR", "DW_URL_ERROR",      "DW_CONNECTION_ERROR"};
  for (int state = 0; state < 7; ++state) EXPECT_STREQ(Downloader::GetStateName(state), names[state]);
  EXPECT_STREQ(Downloader::GetStateName(7), "???");
  EXPECT_STREQ(Downloader::GetStateName(-1), "???");
}

}  // namespace
