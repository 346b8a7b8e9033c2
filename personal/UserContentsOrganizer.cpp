/*
 * Edits the AddedBookIds list and ShortName of one subject at a time in the loaded settings file.
 * SetSubjects must come first, then FillEntries, which splits the current subject's text into
 * pairs of display text and raw entry. Edits to the list rebuild the ';'-ended text from the raw
 * halves, put it into the ConfigFile and then write it out through Save. Indexes and tick flags
 * are positions in m_entries, so they hold only until the next change or fill.
 */
#include "personal/UserContentsOrganizer.h"

#include <cstdlib>

#include "foundation/config/ConfigFile.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookTable.h"
#include "personal/ContentsElements.h"
#include "personal/ContentsPage.h"
#include "personal/UserContents.h"
#include "platform/CodePage.h"

namespace {

// The ends are trimmed differently: the front loses spaces and tabs, the back every byte below
// '!', control characters included. The unsigned cast keeps Hebrew bytes (0xE0 and up) from
// comparing as negative and being cut. The placeholder name comes back empty, so it and a missing
// name compare as equal.
std::string TrimmedName(ConfigFile& file, int subject) {
  static const std::string personal = cp1255::W("תוכן אישי");
  const char* v = file.GetString(SubjectSectionName(subject), "ShortName", "");
  std::string text = v ? v : "";
  std::size_t b = 0;
  while (b < text.size() && (text[b] == ' ' || text[b] == '\t')) ++b;
  std::size_t e = text.size();
  while (e > b && static_cast<unsigned char>(text[e - 1]) < '!') --e;
  text = text.substr(b, e - b);
  return text == personal ? std::string() : text;
}

}  // namespace

void UserContentsOrganizer::SetSubjects(ConfigFile* file, std::string path, int subjects, int current) {
  m_file = file;
  m_path = std::move(path);
  m_subjects = subjects;
  m_current = current;
}

std::string UserContentsOrganizer::Added(int subject) const {
  const char* v = m_file ? m_file->GetString(SubjectSectionName(subject), "AddedBookIds", "") : nullptr;
  return v ? v : "";
}

std::vector<std::string> UserContentsOrganizer::SplitEntries(const std::string& text) {
  return SplitAddedEntries(text);
}

// Unnamed subjects count as sharing one name, since the comparison comes before the placeholder is
// put in. With names A, B, A, subject 2 finds total 2 and before 1, giving "(2)"; subject 1 gets
// no number.
std::string UserContentsOrganizer::GetSubjectDisplayName(int subject, std::string& number, bool withNumber) const {
  number.clear();
  if (!m_file) return {};
  std::string name = TrimmedName(*m_file, subject);
  int total = 0, before = 0;
  for (int d = 0; d < m_subjects; ++d)
    if (TrimmedName(*m_file, d) == name) {
      ++total;
      if (d < subject) ++before;
    }
  if (name.empty()) name = cp1255::W("תוכן אישי");
  if (total >= 2) number = "(" + std::to_string(before + 1) + ")";
  return withNumber && !number.empty() ? name + " " + number : name;
}

std::string UserContentsOrganizer::EntryDisplayText(const std::string& entry) {
  if (entry.empty()) return "????";
  const char c = entry[0];
  if (c >= '0' && c <= '9') {
    // atoi stops at the first non-digit, so "123bm4" looks up book 123.
    BookInfo* book = GlobalFindBookByUniqueId(std::atoi(entry.c_str()));
    if (!book) return "???";
    std::string text = GetBookDisplayTitle(book, false);
    if (entry.find("bm") != std::string::npos) text += cp1255::W("- סימניה");
    return text;
  }
  if (c == '#') return cp1255::W("כותרת: ") + entry.substr(1);
  if (c == '@') {
    std::size_t last = entry.find_last_of("/\\");
    if (last == std::string::npos) return "?????";
    std::string name = entry.substr(last + 1);
    // A leading run of digits and underscores is dropped: "@x/12_3_Name" is listed as "Name".
    if (!name.empty() && name[0] >= '0' && name[0] <= '9') {
      std::size_t i = 0;
      while (i < name.size() && ((name[i] >= '0' && name[i] <= '9') || name[i] == '_')) ++i;
      name = name.substr(i);
    }
    return name;
  }
  return "????";
}

void UserContentsOrganizer::FillEntries() {
  m_name = GetSubjectDisplayName(m_current, m_number, false);
  m_entries.clear();
  // Every entry is held: a capped list would drop the rest at its next save.
  for (const std::string& e : SplitEntries(Added(m_current))) m_entries.emplace_back(EntryDisplayText(e), e);
}

bool UserContentsOrganizer::Save() {
  if (!m_file) return false;
  if (m_file->Save(m_path, true, true, false)) return true;
  ShowUserMessage("ERROR: fail to save user contents file " + m_path + "!", FailureTitle(), kMsgOk | kMsgIconError);
  return false;
}

bool UserContentsOrganizer::WriteEntries() {
  if (!m_file) return false;
  std::string text;
  for (const auto& e : m_entries) text += e.second + ";";
  m_file->SetString(SubjectSectionName(m_current), "AddedBookIds", text);
  return Save();
}

bool UserContentsOrganizer::DeleteChecked(const std::vector<bool>& checked) {
  if (!m_file) return false;
  std::string text;
  // An entry with no flag of its own counts as unticked and is kept.
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    if (i >= checked.size() || !checked[i]) text += m_entries[i].second + ";";
  m_file->SetString(SubjectSectionName(m_current), "AddedBookIds", text);
  const bool ok = Save();
  // The list is refilled even after a failed save, so positions the caller holds are stale either
  // way.
  FillEntries();
  return ok;
}

// The target's text is set before DeleteChecked runs, because DeleteChecked refills m_entries and
// the ticked entries would be gone. Its single Save covers both subjects.
bool UserContentsOrganizer::MoveChecked(const std::vector<bool>& checked, int target) {
  if (!m_file || target < 0 || target >= m_subjects || target == m_current) return false;
  std::string text = Added(target);
  // Without this separator the target's last entry and the first moved one would join: "12" and
  // "7;" would read "127;".
  if (!text.empty() && text.back() != ';') text += ';';
  for (std::size_t i = 0; i < m_entries.size() && i < checked.size(); ++i)
    if (checked[i]) text += m_entries[i].second + ";";
  m_file->SetString(SubjectSectionName(target), "AddedBookIds", text);
  return DeleteChecked(checked);
}

int UserContentsOrganizer::MoveUp(int s) {
  if (s < 1 || s >= static_cast<int>(m_entries.size())) return -1;
  std::swap(m_entries[static_cast<std::size_t>(s)], m_entries[static_cast<std::size_t>(s - 1)]);
  WriteEntries();
  return s - 1;
}

int UserContentsOrganizer::MoveDown(int s) {
  if (s < 0 || s + 1 >= static_cast<int>(m_entries.size())) return -1;
  std::swap(m_entries[static_cast<std::size_t>(s)], m_entries[static_cast<std::size_t>(s + 1)]);
  WriteEntries();
  return s + 1;
}

// m_name keeps its earlier text until FillEntries runs again.
bool UserContentsOrganizer::SetSubjectName(const std::string& name) {
  if (!m_file) return false;
  m_file->SetString(SubjectSectionName(m_current), "ShortName", name);
  return Save();
}

void UserContentsOrganizer::PreviousSubject() {
  if (m_current > 0) --m_current;
  FillEntries();
}

void UserContentsOrganizer::NextSubject() {
  if (m_current + 1 < m_subjects) ++m_current;
  FillEntries();
}
