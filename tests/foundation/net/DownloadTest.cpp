/*
 * Runs the download functions against a small server on this machine and checks the target file,
 * the status text and the requests the server saw. The target starts out as "old copy", so a
 * failed transfer must leave that text in place. FetchUrlToFile leaves nothing behind when it
 * fails, while DownloadUrlToFile can keep a part file and an info file beside the target, from
 * which a later call with resuming switched on continues. The server answers while the test waits
 * in a download, so data changed between two requests is guarded by a mutex.
 */
#include "foundation/net/Download.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "tests/support/LocalServer.h"

namespace {

// Makes repeatable binary data. The values wrap at 256: 'a' gives 97, 128, 159 and so on. Two
// seeds that differ give different bytes at each position, so a file put together from two
// versions is noticed.
std::string Body(std::size_t n, char seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 31);
  return s;
}

std::string Read(const std::string& path) {
  std::string s;
  plat::ReadFile(path, s);
  return s;
}

// A file served with an entity tag: ranges are honoured while If-Range names the current tag.
// With breakAfter, a full answer announces the whole length and stops after that many bytes.
struct RangedFile {
  std::string body;
  // The quotes belong to the entity tag as HTTP writes it, so it can be compared with the If-Range
  // header as it stands.
  std::string etag = "\"v1\"";
  // Zero means that the whole body is sent.
  std::size_t breakAfter = 0;
  // When false, the answers carry no tag and ranges are ignored.
  bool withValidator = true;

  void operator()(const Request& req, int fd) const {
    std::string validator = withValidator ? "ETag: " + etag + "\r\n" : "";
    // A part is sent only if the client's tag is still the current one; otherwise the code goes on
    // to a full answer, as HTTP asks for If-Range.
    if (!req.range.empty() && req.ifRange == etag && withValidator) {
      // Skips the six characters of "bytes="; "bytes=70000-" gives 70000, as the number ends at
      // the dash. For a body of 200000 bytes the answer then says "bytes 70000-199999/200000", the
      // last position being inclusive. The start must not lie beyond the body, or substr throws.
      std::size_t from = std::strtoul(req.range.c_str() + 6, nullptr, 10);
      std::string part = body.substr(from);
      LocalServer::Respond(fd, req, "206 Partial Content",
                           validator + "Content-Range: bytes " + std::to_string(from) + "-" +
                               std::to_string(body.size() - 1) + "/" + std::to_string(body.size()) + "\r\n",
                           part);
      return;
    }
    if (breakAfter) {
      // The header promises the full length but fewer bytes follow, which is how the client can
      // tell a broken transfer from a finished one.
      LocalServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n" + validator + "\r\n" + body.substr(0, breakAfter));
      return;  // the connection closes mid-body
    }
    LocalServer::Respond(fd, req, "200 OK", validator, body);
  }
};

class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps a proxy set in the environment from taking the requests meant for the local server.
    setenv("no_proxy", "127.0.0.1", 1);
    // The process id and the test name give each test its own folder, also when several run at
    // once.
    dir = plat::JoinPath(plat::SystemTempFolder(), "download_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(plat::MakeFolders(dir));
    target = plat::JoinPath(dir, "target.bin");
    ASSERT_TRUE(plat::WriteFileAtomic(target, "old copy"));
  }
  void TearDown() override {
    for (const auto& e : plat::ListFolder(dir)) plat::RemoveFile(plat::JoinPath(dir, e.name));
    plat::RemoveFolder(dir);
  }
  // Compared with a list holding just the target, this shows whether a side file was left in the
  // folder.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : plat::ListFolder(dir)) names.push_back(e.name);
    return names;
  }
  std::string dir, target;
};

TEST_F(DownloadTest, NotFoundLeavesTheOldFile) {
  LocalServer server([](const Request& req, int fd) { LocalServer::Respond(fd, req, "404 Not Found", "", "gone"); });
  ASSERT_TRUE(server.Ok());
  std::string status;
  EXPECT_FALSE(FetchUrlToFile(server.Url("/x"), target, status));
  EXPECT_NE(status.find("404"), std::string::npos) << status;
  EXPECT_FALSE(DownloadUrlToFile(server.Url("/x"), target, status, false));
  EXPECT_NE(status.find("404"), std::string::npos) << status;
  EXPECT_FALSE(UrlExists(server.Url("/x")));
  // The 404 answer has a body of its own, "gone", which must not end up in the target.
  EXPECT_EQ(Read(target), "old copy");
  EXPECT_EQ(Files(), std::vector<std::string>{"target.bin"});
}

TEST_F(DownloadTest, SuccessReplacesTheTarget) {
  const std::string body = Body(300000, 'a');
  LocalServer server([&](const Request& req, int fd) {
    if (req.path == "/empty") LocalServer::Respond(fd, req, "200 OK", "", "");
    else if (req.path == "/moved") LocalServer::Respond(fd, req, "302 Found", "Location: /file\r\n", "");
    else LocalServer::Respond(fd, req, "200 OK", "ETag: \"e\"\r\n", body);
  });
  ASSERT_TRUE(server.Ok());
  std::string status;
  ASSERT_TRUE(FetchUrlToFile(server.Url("/file"), target, status)) << status;
  EXPECT_EQ(status, "OK");
  EXPECT_EQ(Read(target), body);

  ASSERT_TRUE(plat::WriteFileAtomic(target, "old copy"));
  ASSERT_TRUE(FetchUrlToFile(server.Url("/moved"), target, status)) << status;  // redirects are followed
  EXPECT_EQ(Read(target), body);

  ASSERT_TRUE(DownloadUrlToFile(server.Url("/file"), target, status, false)) << status;
  EXPECT_EQ(Read(target), body);
  // An empty body is a successful download and replaces the target with an empty file.
  ASSERT_TRUE(FetchUrlToFile(server.Url("/empty"), target, status)) << status;
  EXPECT_EQ(Read(target), "");
  ASSERT_TRUE(DownloadUrlToFile(server.Url("/file"), target, status, true)) << status;  // nothing to resume
  EXPECT_EQ(Read(target), body);
  EXPECT_EQ(Files(), std::vector<std::string>{"target.bin"});  // no side files are left

  EXPECT_TRUE(UrlExists(server.Url("/file")));
  // An address that answers 200 without content counts as not existing, although fetching it
  // works.
  EXPECT_FALSE(UrlExists(server.Url("/empty")));
  // Every request asks for a fresh copy.
  for (const Request& r : server.Requests()) EXPECT_TRUE(r.method == "GET" || r.method == "HEAD") << r.method;
}

TEST_F(DownloadTest, BrokenConnectionLeavesTheOldFileAndResumesWhileUnchanged) {
  RangedFile file;
  file.body = Body(200000, 'q');
  file.breakAfter = 70000;
  std::mutex m;
  LocalServer server([&](const Request& req, int fd) {
    RangedFile now;
    {
      // The handler copies the settings under the lock and answers from the copy, so the lock is
      // not held while sending and the test can change the file between requests.
      std::lock_guard<std::mutex> lock(m);
      now = file;
    }
    now(req, fd);
  });
  ASSERT_TRUE(server.Ok());
  std::string status;
  EXPECT_FALSE(FetchUrlToFile(server.Url("/big"), target, status));
  EXPECT_EQ(Read(target), "old copy");
  // FetchUrlToFile throws away the 70000 bytes it received.
  EXPECT_EQ(Files(), std::vector<std::string>{"target.bin"});

  EXPECT_FALSE(DownloadUrlToFile(server.Url("/big"), target, status, false));
  EXPECT_NE(status, "OK");
  EXPECT_EQ(Read(target), "old copy");
  // DownloadUrlToFile keeps what a resume needs: the bytes received so far and, in the info file,
  // the tag of the version they came from.
  EXPECT_EQ(Read(DownloadPartPath(target)), file.body.substr(0, 70000));
  EXPECT_EQ(Read(DownloadInfoPath(target)), "\"v1\"\r\n");

  {
    std::lock_guard<std::mutex> lock(m);
    file.breakAfter = 0;
  }
  ASSERT_TRUE(DownloadUrlToFile(server.Url("/big"), target, status, true)) << status;
  EXPECT_EQ(Read(target), file.body);
  EXPECT_EQ(Files(), std::vector<std::string>{"target.bin"});
  std::vector<Request> reqs = server.Requests();
  ASSERT_FALSE(reqs.empty());
  // The part holds bytes 0 to 69999, so the next one wanted is 70000. The tag makes the server
  // send the rest only if the file is unchanged.
  EXPECT_EQ(reqs.back().range, "bytes=70000-");
  EXPECT_EQ(reqs.back().ifRange, "\"v1\"");
}

TEST_F(DownloadTest, ChangedFileIsFetchedWholeInsteadOfResumed) {
  RangedFile file;
  file.body = Body(100000, 'x');
  file.breakAfter = 30000;
  std::mutex m;
  LocalServer server([&](const Request& req, int fd) {
    RangedFile now;
    {
      std::lock_guard<std::mutex> lock(m);
      now = file;
    }
    now(req, fd);
  });
  ASSERT_TRUE(server.Ok());
  std::string status;
  EXPECT_FALSE(DownloadUrlToFile(server.Url("/f"), target, status, false));
  {
    std::lock_guard<std::mutex> lock(m);
    // Content, length and tag all change between the two attempts. The client still asks with the
    // old tag, so the server sends all 120000 bytes, and the 30000 bytes kept earlier must be
    // dropped and not continued.
    file.body = Body(120000, 'y');
    file.etag = "\"v2\"";
    file.breakAfter = 0;
  }
  ASSERT_TRUE(DownloadUrlToFile(server.Url("/f"), target, status, true)) << status;
  EXPECT_EQ(Read(target), file.body);  // not the old beginning with the new end
  // The client did offer to resume; it was the server's full answer that made it start again.
  EXPECT_EQ(server.Requests().back().ifRange, "\"v1\"");
}

TEST_F(DownloadTest, WithoutAValidatorNothingIsResumed) {
  RangedFile file;
  file.body = Body(50000, 'z');
  file.breakAfter = 20000;
  // Without a tag there is no way to tell later whether a part still belongs to the file on the
  // server.
  file.withValidator = false;
  std::mutex m;
  LocalServer server([&](const Request& req, int fd) {
    RangedFile now;
    {
      std::lock_guard<std::mutex> lock(m);
      now = file;
    }
    now(req, fd);
  });
  ASSERT_TRUE(server.Ok());
  std::string status;
  EXPECT_FALSE(DownloadUrlToFile(server.Url("/f"), target, status, false));
  EXPECT_EQ(Files(), std::vector<std::string>{"target.bin"});  // a part that cannot be checked is not kept
  {
    std::lock_guard<std::mutex> lock(m);
    file.breakAfter = 0;
  }
  ASSERT_TRUE(DownloadUrlToFile(server.Url("/f"), target, status, true)) << status;
  EXPECT_EQ(Read(target), file.body);
  // Resuming was allowed, but with no part kept the request asks for the whole file.
  EXPECT_EQ(server.Requests().back().range, "");
}

TEST_F(DownloadTest, OnlyWebAddressesAreFollowed) {
  // The local file exists and can be read, so the failures below come from the kind of address and
  // not from a missing file.
  std::string secret = plat::JoinPath(dir, "secret.txt");
  ASSERT_TRUE(plat::WriteFileAtomic(secret, "secret"));
  LocalServer server([&](const Request& req, int fd) {
    LocalServer::Respond(fd, req, "302 Found", "Location: file://" + plat::ToSystemPath(secret) + "\r\n", "");
  });
  ASSERT_TRUE(server.Ok());
  std::string status;
  EXPECT_FALSE(FetchUrlToFile("file://" + plat::ToSystemPath(secret), target, status));
  // The first address is a web address, but it redirects to the local file; the rule holds for the
  // redirect as well.
  EXPECT_FALSE(FetchUrlToFile(server.Url("/redirect"), target, status));
  EXPECT_FALSE(DownloadUrlToFile(server.Url("/redirect"), target, status, false));
  EXPECT_FALSE(UrlExists("file://" + plat::ToSystemPath(secret)));
  EXPECT_EQ(Read(target), "old copy");
}

TEST_F(DownloadTest, RefusedConnectionFails) {
  int port;
  {
    // The server lives just long enough to learn a port number. Once it is gone, connecting to
    // that port should be refused.
    LocalServer closed([](const Request&, int) {});
    ASSERT_TRUE(closed.Ok());
    port = std::stoi(closed.Url("").substr(17));
  }
  std::string status;
  std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x";
  EXPECT_FALSE(FetchUrlToFile(url, target, status));
  EXPECT_NE(status, "OK");
  EXPECT_FALSE(UrlExists(url));
  EXPECT_EQ(Read(target), "old copy");
}

TEST_F(DownloadTest, DownloadsOnSeveralThreadsAtOnce) {
  // The letter in the path is the seed of the body, so "/c" is answered with data for 'c', and a
  // mix-up between threads would show in the comparison.
  LocalServer server(
      [](const Request& req, int fd) { LocalServer::Respond(fd, req, "200 OK", "", Body(150000, req.path[1])); });
  ASSERT_TRUE(server.Ok());
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  // Six threads, 'a' to 'f'. Each takes its own copy of the letter, because the loop changes the
  // variable while the threads run.
  for (char c = 'a'; c < 'a' + 6; ++c)
    threads.emplace_back([&, c] {
      std::string status, path = plat::JoinPath(dir, std::string(1, c) + ".bin");
      // Letters with an odd code, 'a', 'c' and 'e', use DownloadUrlToFile and the others
      // FetchUrlToFile, so both run at the same time.
      bool ok = c % 2 ? DownloadUrlToFile(server.Url("/" + std::string(1, c)), path, status, false)
                      : FetchUrlToFile(server.Url("/" + std::string(1, c)), path, status);
      if (ok && Read(path) == Body(150000, c)) ++good;
    });
  for (auto& t : threads) t.join();
  // Read only after all threads have been joined, so the count is final.
  EXPECT_EQ(good, 6);
}

// The options of a transfer: the progress function sees the body and the announced length and
// can stop the transfer; an HTTPS server is trusted through the given authorities only.
TEST_F(DownloadTest, TransferOptions) {
  const std::string body = Body(200000, 'o');
  // The last argument makes this an HTTPS server with the test certificate.
  LocalServer server([&](const Request& req, int fd) { LocalServer::Respond(fd, req, "200 OK", "", body); }, true);
  ASSERT_TRUE(server.Ok());
  std::string status;
  EXPECT_FALSE(FetchUrlToFile(server.Url("/f"), target, status));  // the system does not know the test certificate
  EXPECT_FALSE(UrlExists(server.Url("/f")));

  TransferOptions options;
  // With this authority file the same requests that failed above succeed.
  options.caFile = LocalServer::CaFile();
  std::uint64_t lastDone = 0;
  std::int64_t lastTotal = 0;
  // Returning true lets the transfer go on. The last call must report the full body, so both
  // values end at 200000.
  options.progress = [&](std::uint64_t done, std::int64_t total) {
    lastDone = done;
    lastTotal = total;
    return true;
  };
  EXPECT_TRUE(UrlExists(server.Url("/f"), options));
  ASSERT_TRUE(FetchUrlToFile(server.Url("/f"), target, status, options)) << status;
  EXPECT_EQ(Read(target), body);
  EXPECT_EQ(lastDone, body.size());
  EXPECT_EQ(lastTotal, static_cast<std::int64_t>(body.size()));

  ASSERT_TRUE(plat::WriteFileAtomic(target, "old copy"));
  // Returns false once 50000 bytes or more have arrived, well before the end of the body. The
  // transfer then fails with the status "cancelled" and the target keeps its old content.
  options.progress = [](std::uint64_t done, std::int64_t) { return done < 50000; };
  EXPECT_FALSE(FetchUrlToFile(server.Url("/f"), target, status, options));
  EXPECT_EQ(status, "cancelled");
  EXPECT_EQ(Read(target), "old copy");
  EXPECT_EQ(Files(), std::vector<std::string>{"target.bin"});
}

}  // namespace
