// Loading a 20,000-entry settings file and reading every entry once, with ConfigFile and with
// Python's configparser on the same file in the same run. Prints both times and the ratio.
// Two layouts: many sections of 40 entries (a books or skin file) and one section of them all.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/config/ConfigFile.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

constexpr int kEntries = 20000;
// Also passed to the Python script as its last argument, so changing it affects both sides of the
// comparison.
constexpr int kRuns = 7;

struct Query {
  std::string section, key;
};

// The file and the queries in the order configparser reads them: every entry once.
std::string MakeFile(int perSection, std::vector<Query>& queries) {
  const std::string hebrew = cp1255::W("ספר בראשית פרק");
  std::string text;
  for (int i = 0; i < kEntries; ++i) {
    // A header is due whenever i reaches a multiple of perSection: with 40, entry 39 still belongs
    // to Section0 and entry 40 opens Section1. With perSection equal to kEntries, only Section0 is
    // written.
    if (i % perSection == 0) text += "[Section" + std::to_string(i / perSection) + "]\r\n";
    std::string section = "Section" + std::to_string(i / perSection);
    std::string key;
    // The key's prefix tells Ours how to read the value back, so the prefixes here and the test
    // there must change together.
    switch (i % 4) {
      case 0:
        key = "num" + std::to_string(i);
        text += key + "=" + std::to_string(i * 7) + "\r\n";
        break;
      case 1:
        key = "name" + std::to_string(i);
        text += key + "=" + hebrew + " " + std::to_string(i) + "\r\n";
        break;
      case 2:
        key = "color" + std::to_string(i);
        text += key + "=" + std::to_string(i % 256) + ",128,255\r\n";
        break;
      default:
        key = "path" + std::to_string(i);
        text += key + "=Books/Tanakh/Torah/Book" + std::to_string(i) + ".txt\r\n";
    }
    queries.push_back({section, key});
  }
  return text;
}

// Builds a fresh ConfigFile on each call, so every timed run pays for the load as well as the
// lookups. The result adds up the integer values and the byte lengths of the other values, for
// comparison with the peer's checksum; -1 means the load failed.
long Ours(const std::string& path, const std::vector<Query>& queries) {
  ConfigFile cfg;
  if (!cfg.Load(path)) return -1;
  long total = 0;
  for (const Query& q : queries) {
    // The second letter is needed because "name" keys also start with n, but hold text.
    if (q.key[0] == 'n' && q.key[1] == 'u') total += cfg.GetInt(q.section, q.key, "0");
    else total += static_cast<long>(std::string(cfg.GetString(q.section, q.key, "")).size());
  }
  return total;
}

bool Peer(const std::string& path, double& seconds, long& checksum) {
  std::string cmd = "python3 '" DI7_BENCH_DIR "/configparser_peer.py' '" + path + "' " + std::to_string(kRuns);
  std::FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return false;
  int n = std::fscanf(p, "%lf %ld", &seconds, &checksum);
  // pclose stands first so that the child is waited for even when fewer than two numbers were
  // read.
  return ::pclose(p) == 0 && n == 2;
}

}  // namespace

int main() {
  std::string folder = plat::SystemTempFolder() + "/di7_bench_config";
  plat::MakeFolders(folder);
  bool allOk = true;
  for (int perSection : {40, kEntries}) {
    std::vector<Query> queries;
    std::string path = folder + "/settings_" + std::to_string(perSection) + ".txt";
    if (!plat::WriteFileAtomic(path, MakeFile(perSection, queries))) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    double best = 1e9;
    long ours = 0;
    for (int r = 0; r < kRuns; ++r) {
      auto t0 = std::chrono::steady_clock::now();
      ours = Ours(path, queries);
      double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (t < best) best = t;
    }
    double peer = 0;
    long peerSum = 0;
    if (!Peer(path, peer, peerSum)) {
      std::fprintf(stderr, "python3 with configparser is needed for the comparison\n");
      return 1;
    }
    // Above 1 means ConfigFile is faster: 50 ms against 8 ms gives 6.25, which meets the target of
    // 5.
    double ratio = peer / best;
    std::printf("%-36s ConfigFile %8.2f ms   configparser %8.2f ms   ratio %5.1fx %s\n",
                perSection == kEntries ? "20,000 entries in one section:" : "20,000 entries, 40 per section:",
                best * 1000, peer * 1000, ratio, ours == peerSum ? "" : "(checksums differ!)");
    // One slow layout or differing checksum fails the whole run through the exit code, yet the
    // remaining layout is still measured.
    if (ratio < 5 || ours != peerSum) allOk = false;
    plat::RemoveFile(path);
  }
  plat::RemoveFolder(folder);
  std::printf("target: ConfigFile at least 5x faster: %s\n", allOk ? "met" : "NOT met");
  return allOk ? 0 : 1;
}
