// Replacing many files with one flush to disk. Each file's new bytes go into a temporary file
// beside it, unflushed; Commit writes every temporary file to disk at once, then renames each
// over its target in the order they were staged. Until the renames every target is as it was:
// a batch that fails before them, or that is destroyed without Commit, removes its temporary
// files and changes nothing. A single file keeps WriteFileAtomic, which flushes it alone.
//
//   plat::DurableBatch batch;
//   for (...) if (!batch.Stage(path, bytes)) return false;  // nothing replaced yet
//   return batch.Commit();
//
// The temporary files are made new (never opened through an existing name), so a link planted
// where one is written is never followed; the rename replaces a link at the target itself,
// never the file it points to. Each Stage counts as one replacing write of FailReplacingWrite:
// an armed failure at kTempFile fails that Stage, at kFlush makes Commit's flush fail, at
// kRename makes that file's rename fail.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class DurableBatch {
 public:
  DurableBatch() = default;
  ~DurableBatch();
  DurableBatch(const DurableBatch&) = delete;
  DurableBatch& operator=(const DurableBatch&) = delete;

  // The new bytes of path, written into a new temporary file beside it (TempSiblingPath) and
  // not yet flushed (their disk write is started, not waited for); the temporary file takes the
  // permissions of the file it replaces. A path
  // staged again takes the later bytes. False, leaving no temporary file, when it cannot be
  // written (LastWriteError tells why).
  bool Stage(std::string_view path, std::string_view data);
  // The same through a temporary file of the given name (in path's folder); whatever has that
  // name already, a file or a link, is removed first, never written through.
  bool StageAs(std::string_view path, std::string_view tempPath, std::string_view data);
  // path, which must not exist when it is put in place, becomes a copy of the file at from (a
  // backup): another name of the same file where from has only one name and the file system
  // allows it (no bytes copied; a later replacement of from leaves it apart), else a copy of
  // its bytes. False when from cannot be read or path is staged or exists already.
  bool StageCopy(std::string_view from, std::string_view path);

  // Whether path is a target of this batch, staged and not yet committed.
  bool Holds(std::string_view path) const;
  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

  // The files staged from now on hang together (a book and its backup): when one of them is
  // not put in place, the ones staged after it in the group are not either. Files staged before
  // the first call stand each alone.
  void NewGroup() { ++group_; }

  // What a failed rename does to the files staged after it.
  enum class OnFailedRename {
    kStop,  // they are not put in place (as a run that stops at its first failed file)
    kGoOn,  // those of the other groups are still put in place (independent files)
  };
  // Flushes every temporary file to disk at once, then renames each over its target in the
  // order staged. A failed flush renames nothing. Every temporary file not put in place is
  // removed. True when every file was put in place; the batch is empty afterwards, either way.
  bool Commit(OnFailedRename onFailure = OnFailedRename::kStop);
  // The targets the last Commit did not put in place, in staging order.
  const std::vector<std::string>& NotPlaced() const { return notPlaced_; }
  // Removes every temporary file: no target changes (what the destructor does).
  void Abandon();

 private:
  struct Entry {
    std::string target, temp;
    bool mustBeNew = false;   // renamed only where the target does not exist
    bool failRename = false;  // an armed failure for its rename
    int group = 0;
  };
  bool Write(Entry entry, std::string_view data, bool freshName);
  void Add(Entry entry);

  std::vector<Entry> entries_;
  std::vector<std::string> notPlaced_;
  bool failFlush_ = false;
  int group_ = 0;
};

}  // namespace plat
