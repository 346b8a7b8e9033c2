#include "foundation/tabs/StableInfo.h"

#include <algorithm>
#include <bitset>

#include "foundation/browser/PageCommand.h"
#include "foundation/config/AppGlobals.h"
#include "platform/Files.h"

namespace {

// Taken copy name ids; id 0 is never handed out.
std::bitset<kMaxCopyIds + 1>& TakenIds() {
  static std::bitset<kMaxCopyIds + 1> taken = [] {
    std::bitset<kMaxCopyIds + 1> t;
    t.set(0);
    return t;
  }();
  return taken;
}

}  // namespace

int AllocSlotId() {
  auto& taken = TakenIds();
  for (int id = 1; id <= kMaxCopyIds; ++id) {
    if (!taken.test(id)) {
      taken.set(id);
      return id;
    }
  }
  return 0;
}

void FreeSlotId(int id) {
  if (id >= 1 && id <= kMaxCopyIds) TakenIds().reset(id);
}

StableInfo::StableInfo() : m_capacity(std::max<int>(g_MaxHistoryFiles, 1)), m_nameId(AllocSlotId()) {}

StableInfo::~StableInfo() { FreeSlotId(m_nameId); }

std::string StableInfo::MakeCopyPath(int slot) const {
  return plat::JoinPath(g_TempFolder, "his_temp_" + std::to_string(m_nameId) + "_" + std::to_string(slot) + ".htm");
}

int StableInfo::NextCopySlot() {
  if (m_inUse < m_capacity) {
    int slot = m_nextSlot;
    m_nextSlot = (m_nextSlot + 1) % m_capacity;
    ++m_inUse;
    return slot;
  }
  ReleaseCopySlot(m_nextSlot);
  int slot = m_nextSlot;
  m_nextSlot = (m_nextSlot + 1) % m_capacity;
  return slot;
}

void StableInfo::ReleaseCopySlot(int slot) {
  std::string path = MakeCopyPath(slot);
  std::size_t at = path.find("his_temp_");
  if (at == std::string::npos) return;
  std::string name = path.substr(at);
  if (name.find('.') != std::string::npos) history.RemoveCopy(name);
}

std::string StableInfo::AddPage(std::string_view file) {
  std::string_view plain = CutAnchor(file);
  bool hasAnchor = HasAnchor(file);
  std::string anchor(AnchorOf(file));
  bool local = IsLocalPath(plain) || IsFileUrl(plain);
  if (!local) {
    // A URL is shown as it is; its anchor is not kept.
    if (view) view->Navigate2(plain);
    return std::string(plain);
  }
  std::string source = IsFileUrl(plain) ? UrlToFilePath(plain) : plat::NormalizeSeparators(plain);
  std::string shown;
  // Without an id of its own the copy names would be another record's, and without a
  // temporary folder there is nowhere to copy to: the page is then shown from its own file.
  if (m_nameId != 0 && !g_TempFolder.empty()) {
    int slot = NextCopySlot();
    std::string copy = MakeCopyPath(slot);
    // The program's own pages in the temporary folder are always written as new files, so the
    // copy can be a second name of the page; any other file is copied, so that a later change
    // to it in place leaves the history as it was shown.
    std::string temp = plat::NormalizeSeparators(g_TempFolder);
    if (!temp.empty() && temp.back() != '/') temp += '/';
    const bool programPage = source.compare(0, temp.size(), temp) == 0;
    if (programPage ? plat::LinkOrCopyFile(source, copy) : plat::CopyFile(source, copy, true)) {
      shown = copy;
      if (view) view->NoteHistoryCopy(copy, source);
    }
  }
  if (shown.empty()) shown = source;
  if (hasAnchor) shown += "#" + anchor;
  if (view) view->Navigate2(shown);
  return shown;
}
