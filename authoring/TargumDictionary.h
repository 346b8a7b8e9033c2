// The translation dictionary builder: the editor's one open image (one Torah book at a time),
// its data files "ToraDornikDic1.dat" to "ToraDornikDic5.dat" in the user-data folder, their
// backups, the confirmed pairs of the earlier books, the verse page on which the editor
// confirms and corrects pairs, and its in-page commands.
//
// Every write of an image goes to a temporary file that is renamed over the target, so a
// failed write leaves the previous file whole; an image is written to its file before another
// book's image replaces it, so the editor's work is never dropped without a word.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/TargumDictionaryBuild.h"
#include "authoring/TargumDictionaryImage.h"

class ToolHost;

// How the builder shows its pages and asks for a note; the main window fills it in.
class TargumPageHost {
 public:
  virtual ~TargumPageHost() = default;
  // Shows the page file in the active pane under the title. keepScroll: the pane's scroll
  // position is put back once the new page has loaded.
  virtual void ShowPage(const std::string& path, const std::string& title, bool keepScroll) = 0;
  // The note editor with its prompt and the note; nothing when the editor cancelled.
  virtual std::optional<std::string> EditNote(const std::string& prompt, const std::string& note) = 0;
  virtual void BusyCursor(bool /*on*/) {}
};

// The keys as they are at the moment of a command.
struct TargumKeys {
  bool ctrl = false;
  bool alt = false;
  bool capsLock = false;
};

// What a command asks for once it has changed the image.
struct TargumCommandOutcome {
  enum class Show { kNothing, kVersePage, kListing };
  Show show = Show::kNothing;
  int listingMode = 0;
  bool save = false;  // the image is to be written to its data path
};

using TargumNoteEditor = std::function<std::optional<std::string>(const std::string& prompt, const std::string& note)>;

// Carries out one command of the verse page or a listing (the text after the command prefix,
// without the closing '!') on the image. No file is touched: the caller writes what the
// outcome asks for.
TargumCommandOutcome RunTargumCommand(TargumDictionaryImage& image, std::string_view command, const TargumKeys& keys,
                                      const TargumNoteEditor& editNote, ToolHost& host);

// The word with its first n letters in light blue before a blank and the rest; the word alone
// when n is 0.
std::string FormatPrefixedWord(std::string_view word, int n);
// The verse page of the record at the cursor; newRows: per row below Rows, whether its pair is
// new (TargumPairMatcher::NewPairsOfVerse).
std::string TargumDictionaryPage(const TargumDictionaryImage& image, const std::vector<bool>& newRows);

class TargumDictionaryBuilder {
 public:
  TargumDictionaryBuilder(ToolHost& host, TargumPageHost& pages) : host_(host), pages_(pages) {}

  // "<user-data>/ToraDornikDic<n>.dat" for the book index n (0 to 4).
  static std::string DataFilePath(int bookIndex);
  // "<temporary folder>/ShowToraTargumDictCur.html".
  static std::string PagePath();
  // The title of every page of the builder, Windows-1255.
  static std::string PageTitle();

  // Collects the confirmed pairs of the earlier books (their files, or the open image when it
  // is one of them) and opens the image of this book; ends with its verse page.
  void OpenTargumDictionary(const std::string& bookPath, const std::string& translationPath,
                            const std::string& dataPath, bool create, int bookIndex);
  // Makes the image of the book index current: kept when it is open, else loaded from the data
  // file, or created from the two books (and written at once) with create. A different book's
  // open image is written to its file first. Ends with the verse page. False, with a message
  // and no image open, when loading or creating failed.
  bool LoadTargumDictionary(const std::string& bookPath, const std::string& translationPath,
                            const std::string& dataPath, bool create, int bookIndex);
  // Writes the open image to its data path (the program's end).
  void SaveTargumDictionary();
  // A backup of a modified image once a minute, to "<user-data>/Backups". Returns at once
  // unless an image is open, modified and a minute has passed.
  void BackupTargumDictionary();
  // One in-page command (nothing without an open image).
  void TargumDictionaryCommand(const std::string& command);
  // The verse page, written and shown; false when it could not be written.
  bool WriteTargumDictionaryPage();
  // A listing (mode 0, 1 or 2), written and shown at the pane's scroll position.
  bool WriteTargumDictionaryListing(int mode);

  // Lets the open image go without writing it.
  void CloseTargumDictionary() { image_.reset(); }

  TargumDictionaryImage* Image() const { return image_.get(); }
  const std::vector<TargumKnownPair>& KnownPairs() const { return known_; }

 private:
  // Reads a data file into the image, with the checks of a file from any installation.
  bool ReadImageFile(TargumDictionaryImage& image, const std::string& path);
  // Writes the whole image over the path; with report a failure shows its message.
  bool WriteImage(const TargumDictionaryImage& image, const std::string& path, bool report);
  bool WritePageFile(const std::string& html);

  ToolHost& host_;
  TargumPageHost& pages_;
  std::unique_ptr<TargumDictionaryImage> image_;
  std::vector<TargumKnownPair> known_;
  TargumPairMatcher matcher_;
};
