/*
 * Builds a package by collecting the media, the bookmarks as config.txt, the attached files, the
 * own books and a generated info.txt in a PresentationPack, which is then written in one step. The
 * way back copies the unpacked files out and gives the media its old name again. The two
 * directions meet in info.txt: MediaDest and MediaOriginalName are written by one function here
 * and read by another, so a key must be changed on both sides together.
 */
#include "media/PresentationPackage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/config/ConfigFile.h"
#include "foundation/presentation/PresentationPack.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "media/PresentationEvent.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

constexpr int kFirstUserBookId = 20000;

std::string DefaultName() { return cp1255::W("מצגת"); }

// A null from GetString becomes an empty string, so callers can search or convert the result
// without a check.
std::string Value(ConfigFile& file, const std::string& section, const char* key) {
  const char* v = file.GetString(section, key, "");
  return v ? v : "";
}

// Works depth first, since a folder must be empty before it can be removed. A failure is
// remembered in the result but does not stop the rest from being deleted.
bool RemoveTree(const std::string& path) {
  bool ok = true;
  for (const plat::FolderEntry& e : plat::ListFolder(path)) {
    const std::string child = plat::JoinPath(path, e.name);
    // A link to a folder goes to the other branch, so the recursion does not enter its target and
    // delete files outside the tree.
    if (e.isFolder && !e.isLink) {
      // The call stands before the && so that it still runs when ok is already false.
      ok = RemoveTree(child) && ok;
      ok = plat::RemoveFolder(child) && ok;
    } else {
      // Windows refuses to delete a file that has the read-only attribute.
      plat::SetReadOnly(child, false);
      ok = plat::RemoveFile(child) && ok;
    }
  }
  return ok;
}

}  // namespace

// For "gen.txt.0A1B2C3D###.Lesson.txt" the attached form is "0A1B2C3D_Lesson" and the plain form
// "Lesson". The attached form cuts at the last dot and the plain form at the first one, so
// "Lesson.2.txt" after the marker gives "Lesson.2" in one and "Lesson" in the other.
std::string GetPresentationName(std::string_view path, bool forAttached) {
  if (forAttached) {
    const std::size_t at = path.find(".txt.");
    if (at == std::string_view::npos) return DefaultName();
    const std::string_view rest = path.substr(at + 5);
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos) return DefaultName();
    std::string name(rest.substr(0, dot));
    const std::size_t marker = name.find("###.");
    if (marker != std::string::npos) name.replace(marker, 4, "_");
    return name.empty() ? DefaultName() : name;
  }
  const std::size_t at = path.find("###.");
  if (at == std::string_view::npos) return DefaultName();
  const std::string_view rest = path.substr(at + 4);
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot == 0) return DefaultName();
  return std::string(rest.substr(0, dot));
}

std::vector<AttachedUserBook> CollectAttachedUserBooks(ConfigFile& bookmarks) {
  std::vector<AttachedUserBook> books;
  const int size = bookmarks.GetInt("General", "size", "0");
  for (int i = 0; i < size; ++i) {
    const std::string section = "Bookmark" + std::to_string(i);
    const std::string name = Value(bookmarks, section, "name");
    if (name.find("@@@@") == std::string::npos) continue;
    PresentationEventInfo event;
    if (!ParsePresentationEvent(name, event) || event.type != EventBookLocation) continue;
    // A missing or non-numeric id becomes 0 and is dropped by the lower limit.
    const int id = std::atoi(Value(bookmarks, section, "BookUniqueId").c_str());
    if (id < kFirstUserBookId) continue;
    if (std::any_of(books.begin(), books.end(), [&](const AttachedUserBook& b) { return b.bookId == id; })) continue;
    BookInfo* book = GlobalFindBookByUniqueId(id);
    // Without an owner that has a path there is no file to put into the package.
    if (!book || !book->owner || book->owner->path.empty()) continue;
    books.push_back({id, book->owner->path, plat::FileNameOf(book->owner->path)});
  }
  return books;
}

std::string BuildPresentationInfoText(std::string_view presentationName, const MediaSourceInfo& media,
                                      const std::vector<AttachedUserBook>& books) {
  std::string text = "[General]\n";
  text += "PresentationName=" + std::string(presentationName) + "\n";
  text += "MediaSource=" + media.path + "\n";
  text += "MediaDest=" + PackageMediaName(media.extension) + "\n";
  // Without a slash in the path the recorded name is the fixed media.mp3.
  const bool hasFolder = media.path.find_first_of("/\\") != std::string::npos;
  text += "MediaOriginalName=" + (hasFolder ? plat::FileNameOf(media.path) : std::string("media.mp3")) + "\n";
  text += "PresntationVer=1\n\n";
  // Open looks for UserBooksSize to decide whether books must be installed, so the section is left
  // out when there are none.
  if (books.empty()) return text;
  text += "[AttachedUserBooks]\n";
  text += "UserBooksSize=" + std::to_string(books.size()) + "\n";
  for (std::size_t i = 0; i < books.size(); ++i) {
    const std::string n = std::to_string(i);
    const std::string& file = books[i].fileName;
    // "Notes.v2.txt" is listed with BookFile as it stands and BookName "Notes.v2".
    const std::size_t dot = file.rfind('.');
    text += "BookFile" + n + "=" + file + "\n";
    text += "BookName" + n + "=" + (dot == std::string::npos ? file : file.substr(0, dot)) + "\n";
    text += "BookId" + n + "=" + std::to_string(books[i].bookId) + "\n";
  }
  return text;
}

std::string PackageNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos) return DefaultName();
  // The dot is looked for only behind the last slash, so one in a folder name does not count:
  // "C:\a.b\x.y.mp3" gives "x.y".
  const std::string_view file = path.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) return DefaultName();
  return std::string(file.substr(0, dot));
}

std::string PackageMediaName(std::string_view extension) { return "media." + std::string(extension); }

PackageBuildResult BuildPresentationPackage(const PackageBuildRequest& rq) {
  PresentationPack pack;
  // The media is the one member whose AddFile result ends the build, and this comes before Write,
  // so the target is not touched.
  if (!pack.AddFile(rq.media.path, false, PackageMediaName(rq.media.extension)))
    return PackageBuildResult::kMediaNotOnDisk;
  pack.AddFile(rq.bookmarksPath, true, "config.txt");
  if (!rq.attachedFolder.empty()) pack.AddFolder(rq.attachedFolder, true);
  for (const AttachedUserBook& book : rq.books) pack.AddFile(book.path, true, book.fileName);
  const std::string info = plat::JoinPath(rq.tempFolder, "info.txt");
  // PresentationName follows the target's file name, not the name of the bookmarks file.
  const std::string text = BuildPresentationInfoText(PackageNameOf(rq.target), rq.media, rq.books);
  // Without info.txt the package is still written.
  if (plat::WriteFileAtomic(info, text)) pack.AddFile(info, true, "info.txt");
  return pack.Write(rq.target) ? PackageBuildResult::kWritten : PackageBuildResult::kWriteFailed;
}

bool EmptyPresentationFolder(const std::string& folder) {
  // A folder that is not there counts as emptied.
  if (folder.empty() || !plat::FolderExists(folder)) return true;
  return RemoveTree(folder);
}

std::string PlaceUnpackedPresentationFiles(const std::string& unpackFolder, const std::string& attachedFolder) {
  ConfigFile info;
  info.Load(plat::JoinPath(unpackFolder, "info.txt"));
  std::string mediaDest = Value(info, "General", "MediaDest");
  std::string original = Value(info, "General", "MediaOriginalName");
  // A name with a folder part could lead the copy out of attachedFolder. With MediaDest cleared no
  // file counts as the media and the result is empty; with only the original name cleared the
  // media keeps its packed name.
  if (!PresentationPack::IsPlainMemberName(mediaDest)) mediaDest.clear();
  if (!PresentationPack::IsPlainMemberName(original)) original.clear();
  std::string mediaPath;
  for (const plat::FolderEntry& e : plat::ListFolder(unpackFolder)) {
    if (e.isFolder || e.isLink) continue;
    // An unpacked OldInfo.txt would compete for the name that info.txt gets below.
    if (e.name == "config.txt" || e.name == "OldInfo.txt") continue;
    std::string target = e.name;
    const bool isMedia = !mediaDest.empty() && e.name == mediaDest;
    if (e.name == "info.txt") target = "OldInfo.txt";
    else if (isMedia && !original.empty()) target = original;
    const std::string to = plat::JoinPath(attachedFolder, target);
    // The files are copied, so the unpack folder keeps its own. With MediaDest media.mp3 and
    // MediaOriginalName song.mp3 the result is song.mp3 in attachedFolder, set only when that copy
    // succeeded.
    if (plat::CopyFile(plat::JoinPath(unpackFolder, e.name), to, true) && isMedia) mediaPath = to;
  }
  return mediaPath;
}

std::string RebuiltBookmarksName(std::string_view packageName) {
  const std::string word = DefaultName();
  // The word may stand anywhere in the name, so it is not put in front a second time.
  if (packageName.find(word) != std::string_view::npos) return std::string(packageName);
  return word + " " + std::string(packageName);
}
