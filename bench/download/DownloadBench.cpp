// The downloader against curl: both fetch the same file from the same local server in the
// same run; the best of three runs of each, and their ratio.
//   bench_download [MEGABYTES]   (500 unless given)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchTiming.h"
#include "downloads/Downloader.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "tests/support/LocalServer.h"

namespace {

// The file is made once in the build tree and served from memory in slices.
bool MakeSource(const std::string& path, std::uint64_t bytes) {
  // Only the size is compared, so after a change to the generated bytes the old file must be
  // deleted by hand.
  if (plat::Stat(path).size == bytes) return true;
  std::FILE* f = plat::OpenFile(path, "wb");
  if (!f) return false;
  std::string block(1 << 20, '\0');
  unsigned x = 12345;
  // The unsigned product wraps by definition, and the fixed seed gives the same block each time.
  // Bits 16 to 23 are taken because the low bits of such a generator repeat quickly.
  for (char& c : block) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
  for (std::uint64_t done = 0; done < bytes; done += block.size())
    std::fwrite(block.data(), 1, static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), bytes - done)), f);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 500;
  const std::string work = DI7_BENCH_WORK;
  const std::string source = plat::JoinPath(work, "source.bin");
  const std::string ours = plat::JoinPath(work, "ours.bin"), theirs = plat::JoinPath(work, "curl.bin");
  if (!MakeSource(source, megabytes << 20)) return std::fprintf(stderr, "cannot write %s\n", source.c_str()), 1;
  // Declared before the server, whose handler reads it by reference, so that it is destroyed after
  // the server.
  plat::MappedFile file;
  if (!file.Open(source, megabytes << 20)) return std::fprintf(stderr, "cannot map %s\n", source.c_str()), 1;

  LocalServer server(
      [&](const Request&, int fd) {
        if (!LocalServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(file.Size()) +
                                       "\r\nConnection: close\r\n\r\n"))
          return;
        const char* data = reinterpret_cast<const char*>(file.Data());
        // The last slice is cut to what remains. A failed send ends the reply, since the client
        // can no longer receive the whole file.
        for (std::size_t at = 0; at < file.Size(); at += 1 << 20)
          if (!LocalServer::Send(fd, std::string(data + at, std::min<std::size_t>(1 << 20, file.Size() - at)))) return;
      },
      false, 64, 3600);
  if (!server.Ok()) return std::fprintf(stderr, "no server\n"), 1;
  // Keeps a proxy set in the environment from coming between curl and the local server.
  setenv("no_proxy", "127.0.0.1", 1);
  const std::string url = server.Url("/source.bin");

  bool ok = true;
  const double downloader = Best(3, [&] {
    // A new object each round, so its construction and destruction are timed too, as curl's
    // process start is.
    Downloader d;
    if (!d.StartDownload(url, ours, "", 0)) ok = false;
    int state;
    while ((state = d.GetState()) < Downloader::DW_COMPLETED) plat::SleepMs(5);
    if (state != Downloader::DW_COMPLETED || plat::Stat(ours).size != file.Size()) ok = false;
  });
  const double curl = Best(3, [&] {
    // Without a fail option curl also exits with 0 on an HTTP error page, so the size check is
    // what catches one.
    plat::ProcessResult r = plat::RunProcess({"curl", "-s", "-o", theirs, url}, true, plat::kWaitForever);
    if (r.state != plat::ProcessState::Ended || r.exitCode != 0 || plat::Stat(theirs).size != file.Size()) ok = false;
  });
  // The copies are removed before the result is tested, so a failed run leaves none behind, while
  // the source stays for the next run.
  plat::RemoveFile(ours);
  plat::RemoveFile(theirs);
  // One failure in any round leaves ok false, so a ratio is printed only when all six downloads
  // succeeded.
  if (!ok) return std::fprintf(stderr, "a download failed\n"), 1;
  std::printf("download of %llu MB from 127.0.0.1 (best of 3)\n", static_cast<unsigned long long>(megabytes));
  std::printf("  Downloader  %8.3f s\n  curl -o     %8.3f s\n  ratio       %8.2f (target: at most 1.2)\n", downloader,
              curl, downloader / curl);
  return 0;
}
