// The organiser of one personal contents subject: its name, and the order, deletion and move
// of its AddedBookIds entries. Works on the loaded subjects file and saves it after every
// change. The dialog (UserContentsManagerDlg) shows what this holds.
#pragma once

#include <string>
#include <utility>
#include <vector>

class ConfigFile;

class UserContentsOrganizer {
 public:
  // The subjects file and its path, the number of subjects and the current one.
  void SetSubjects(ConfigFile* file, std::string path, int subjects, int current);
  int Current() const { return m_current; }
  int SubjectCount() const { return m_subjects; }

  // The current subject's entries (display text, entry text), its name and ordinal texts.
  void FillEntries();
  const std::vector<std::pair<std::string, std::string>>& Entries() const { return m_entries; }
  const std::string& NameText() const { return m_name; }
  const std::string& NumberText() const { return m_number; }

  // The trimmed ShortName of subject S ("תוכן אישי" counts as empty, and an empty name is
  // shown as it); number "(n)" among equal names, empty when the name is unique.
  std::string GetSubjectDisplayName(int subject, std::string& number, bool withNumber) const;
  // How an entry is listed: a book's title ("- סימניה" after a bookmark entry; "???" for an
  // unknown id), "כותרת: x" for "#x", the last folder of an "@" path ("?????" without a
  // separator), "????" for anything else.
  static std::string EntryDisplayText(const std::string& entry);
  // The entries of an AddedBookIds text: the parts ended by ';' and a non-empty last part.
  static std::vector<std::string> SplitEntries(const std::string& text);

  // The entries in list order back into AddedBookIds, saved.
  bool WriteEntries();
  // The unticked entries kept, saved, the list filled again.
  bool DeleteChecked(const std::vector<bool>& checked);
  // The ticked entries appended to subject target, then deleted here.
  bool MoveChecked(const std::vector<bool>& checked, int target);
  // Moves entry s up or down; the entry's new index, or -1 when it cannot move.
  int MoveUp(int s);
  int MoveDown(int s);
  // The name text as the current subject's ShortName, saved.
  bool SetSubjectName(const std::string& name);
  // The previous or next subject (kept within 0 to the last); the list filled again.
  void PreviousSubject();
  void NextSubject();

 private:
  bool Save();
  std::string Added(int subject) const;

  ConfigFile* m_file = nullptr;
  std::string m_path;
  int m_subjects = 0;
  int m_current = 0;
  std::vector<std::pair<std::string, std::string>> m_entries;
  std::string m_name, m_number;
};
