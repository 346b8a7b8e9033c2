/*
 * Turns a bookmarks file into two models and, on each timer tick, shows the events that belong to
 * the media position. A load first finds the general settings, which decide the pane of each book,
 * then reads the same sections once for each model; the second model also fills the marks that
 * open and close its pane. A tick updates the second pane before the main one, because a change
 * there forces the main pane to redraw. The window is reached only through the installed host, and
 * a refresh request lets one tick through while following is off.
 */
#include "media/PresentationPlayback.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramSettings.h"
#include "media/PlayerState.h"
#include "media/PresentationEvent.h"
#include "media/PresentationGlobalDefs.h"

namespace {
// Not owned: the host must be replaced or set to null here before it is destroyed.
PresentationHost* g_host = nullptr;

std::string SectionName(int index) { return "Bookmark" + std::to_string(index); }

int SectionLimit(ConfigFile& bookmarks) {
  return std::min(bookmarks.GetInt("General", "size", "0"), PresentationPlayback::kMaxSections);
}

std::string KeyText(ConfigFile& bookmarks, const std::string& section, const char* key) {
  const char* value = bookmarks.GetString(section, key, "");
  return value ? value : "";
}
}  // namespace

PresentationHost* GlobalPresentationHost() { return g_host; }
void SetPresentationHost(PresentationHost* host) { g_host = host; }

bool IsPresentationPanelBook(int bookId) { return bookId >= 50 && bookId <= 59; }

PresentationPlayback& PresentationPlayback::Instance() {
  static PresentationPlayback playback;
  return playback;
}

void PresentationPlayback::Clear() {
  for (PresentationModel& m : models_) {
    // The vectors keep their old entries; with the counts at 0 they are out of reach.
    m.ResetCounters();
    m.bookIndex.Reset(true);
    m.loadedCount = 0;
    m.earliestTime = PresentationModel::kNoEventTime;
  }
  marks_.Reset(true);
  filesFolder_.clear();
  generalSettings_.clear();
  loaded_ = false;
  refresh_ = false;
  appliedSecondPane_ = false;
}

bool PresentationPlayback::LoadPresentation(ConfigFile& bookmarks, bool dontOpenBooks, const std::string& filesFolder) {
  filesFolder_ = filesFolder;
  generalSettings_.clear();
  marks_.Reset(true);
  const int limit = SectionLimit(bookmarks);
  // Must run before the models load, because they read generalSettings_ to choose a pane. The
  // first settings event that parses wins.
  for (int i = 0; i < limit; ++i) {
    const std::string section = SectionName(i);
    const std::string name = KeyText(bookmarks, section, "name");
    if (name.find("@@@@") == std::string::npos || name.find("tp=3;") == std::string::npos) continue;
    PresentationEventInfo event;
    if (!ParsePresentationEvent(name, event)) continue;
    generalSettings_ = KeyText(bookmarks, section, "keta");
    break;
  }
  // LoadPresentationModel picks its events by this number, so it is set before the calls.
  models_[0].panelNumber = 0;
  models_[1].panelNumber = 1;
  LoadPresentationModel(bookmarks, models_[0], dontOpenBooks);
  LoadPresentationModel(bookmarks, models_[1], dontOpenBooks);

  PresentationHost* host = g_host;
  // With the first mark at 5 seconds this gives kNoValue, which is neither 0 nor 1: a pane that
  // has events is then left as it is until a tick decides.
  const int atStart = marks_.SeekValue(0.0, PresentationModel::kNoValue);
  if (host) {
    // The second pane as the presentation has it at its start: hidden without second-pane
    // events or with a close mark, shown with an open mark.
    if (models_[1].loadedCount == 0 || atStart == 0) {
      if (host->IsSecondPaneVisible()) host->SetSecondPaneVisible(false);
    } else if (atStart == 1) {
      if (!host->IsSecondPaneVisible()) host->SetSecondPaneVisible(true);
    }
    if (g_MaximizeHeightOnPresentation) host->MaximizeMainWindowHeight();
  }
  g_PresentationLayoutChanged = false;
  // Read back after the changes above, since ticks in edit mode compare with this value and not
  // with the window.
  appliedSecondPane_ = host && host->IsSecondPaneVisible();
  loaded_ = true;
  return true;
}

void PresentationPlayback::LoadPresentationModel(ConfigFile& bookmarks, PresentationModel& model, bool dontOpenBooks) {
  model.loadedCount = 0;
  model.panelCount = 0;
  model.eventCount = 0;
  model.bookIndex.Reset(true);
  model.earliestTime = PresentationModel::kNoEventTime;
  const bool secondModel = model.panelNumber == 1;
  const int limit = SectionLimit(bookmarks);
  bool full = false;
  for (int i = 0; i < limit && !full; ++i) {
    const std::string section = SectionName(i);
    const std::string name = KeyText(bookmarks, section, "name");
    if (name.find("@@@@") == std::string::npos) continue;
    PresentationEventInfo event;
    if (!ParsePresentationEvent(name, event)) continue;
    const std::string location = KeyText(bookmarks, section, "bookmark");
    int bookId = std::atoi(KeyText(bookmarks, section, "BookUniqueId").c_str());
    // Text and picture events share one book id, so all slides of a pane fall into a single panel.
    if (event.type == EventTextOrPicture) bookId = kSlideBookId;
    // Once general settings exist, the event's own panel value is ignored.
    const bool second =
        !generalSettings_.empty() ? GetGlobalDefInt(generalSettings_, bookId, "panel", 0) != 0 : event.panel != 0;
    if (second != secondModel) continue;
    // An event at 10 seconds and a close event at 30 keep the pane open from 10 to 30. The close
    // event leaves only its mark; it takes no panel and is not counted as loaded.
    if (secondModel) marks_.Add(event.time, event.type == EventCloseSecondPanel ? 0 : 1);
    if (event.type == EventCloseSecondPanel) continue;
    ++model.loadedCount;
    int slot = 0;
    while (slot < model.panelCount && model.panels[static_cast<std::size_t>(slot)].bookId != bookId) ++slot;
    // The search ran to the end, so this book has no panel yet.
    if (slot == model.panelCount) {
      if (model.panelCount >= PresentationModel::kMaxPanels) {
        full = true;  // no further sections; the books read so far still open
        continue;
      }
      // The entry may hold data of an earlier load, so its fields are set anew.
      PresentationPanel& added = model.panels[static_cast<std::size_t>(model.panelCount++)];
      added.bookId = bookId;
      added.events.Reset(true);
      added.currentEvent = PresentationPanel::kNotShown;
    }
    // The loop goes on past the event limit, so a book first met later still gets a panel and is
    // opened, though without events.
    if (model.eventCount >= PresentationModel::kMaxEvents) continue;
    PresentationPanel& panel = model.panels[static_cast<std::size_t>(slot)];
    const int index = model.eventCount++;
    PresentationModelEvent& e = model.events[static_cast<std::size_t>(index)];
    e.type = event.type;
    e.bookId = bookId;
    e.panelSlot = slot;
    e.location = event.type == EventBookLocation ? location : event.text;
    e.extra = event.extra;
    // The index holds event numbers, so sorting by time leaves the events where they are.
    panel.events.Add(event.time, index);
    panel.currentEvent = PresentationPanel::kNotShown;
    // A settings event shows nothing; counting it would end the blank state before the first real
    // event.
    if (event.type != EventGlobalSettings && event.time < model.earliestTime) model.earliestTime = event.time;
    model.bookIndex.Add(event.time, bookId);
  }

  std::vector<int> books;
  for (int i = 0; i < model.panelCount; ++i) {
    const int id = model.panels[static_cast<std::size_t>(i)].bookId;
    if (id != model.keepBookId) books.push_back(id);
  }
  if (model.keepBookId != 0) books.push_back(model.keepBookId);
  // In edit mode the slide page joins the list even when no event uses it.
  if (g_PresentationEditMode && std::find(books.begin(), books.end(), kSlideBookId) == books.end())
    books.push_back(kSlideBookId);
  bool closedAtStart = false;
  // Here the default is 0, so a pane whose first mark is still ahead counts as closed.
  if (secondModel) closedAtStart = marks_.SeekValue(0.0, 0) == 0;
  if (model.loadedCount > 0 && !dontOpenBooks)
    OpenPanelBooks(model.panelNumber, books, model.keepBookId, !g_PresentationEditMode, closedAtStart);
  model.keepBookId = PresentationModel::kKeepNoBook;
}

void PresentationPlayback::OpenPanelBooks(int panel, std::vector<int> bookIds, int, bool closeOthers,
                                          bool closedAtStart) {
  PresentationHost* host = g_host;
  if (!host) return;
  // Signs are still in place here: an open page of book 70 does not match a listed -70, so it is
  // closed now and opened anew once the sign is dropped below.
  if (closeOthers) {
    for (int id : host->GetPaneBookIds(panel))
      if (std::find(bookIds.begin(), bookIds.end(), id) == bookIds.end()) host->CloseBookPages(panel, id);
  }
  for (int& id : bookIds)
    if (id < 0) id = -id;
  if (panel == 1 && !closedAtStart) host->RelayoutPanes();
  host->SetActivePane(panel);
  // Taken after the closing and not updated while books open, so a book listed twice would be
  // opened twice.
  const std::vector<int> shown = host->GetPaneBookIds(panel);
  for (int id : bookIds)
    if (std::find(shown.begin(), shown.end(), id) == shown.end()) host->OpenBookInNewTab(panel, id);
}

void PresentationPlayback::OnPresentationTick(double seconds) {
  if (!loaded_) return;
  if (!g_PresentationSyncOn && !refresh_) return;
  // One request is good for one tick.
  refresh_ = false;
  const bool changed = UpdatePresentationModel(seconds, models_[1], false);
  UpdatePresentationModel(seconds, models_[0], changed);
}

bool PresentationPlayback::UpdatePresentationModel(double seconds, PresentationModel& model, bool force) {
  PresentationHost* host = g_host;
  if (!host) return false;
  bool changed = false;
  const int panelNumber = model.panelNumber;
  if (panelNumber == 1) {
    int wanted = marks_.SeekValue(seconds, PresentationModel::kNoValue);
    // Before its first mark the second pane is closed.
    if (wanted == PresentationModel::kNoValue) wanted = 0;
    // In edit mode the comparison is with what was last applied, so a pane shown or hidden by hand
    // stays that way until the marks ask for something else. Outside it the real state counts, and
    // the next tick undoes such a change.
    const bool current = g_PresentationEditMode ? appliedSecondPane_ : host->IsSecondPaneVisible();
    if ((wanted != 0) != current) {
      host->SetSecondPaneVisible(wanted != 0);
      appliedSecondPane_ = wanted != 0;
      changed = true;
    }
    // While the pane is hidden its panels are not updated and keep their last currentEvent.
    if (wanted == 0) return changed;
  }
  for (int p = 0; p < model.panelCount; ++p) {
    PresentationPanel& panel = model.panels[static_cast<std::size_t>(p)];
    const int idx = panel.events.SeekValue(seconds, PresentationModel::kNoValue);
    // With events at 10 and 20 seconds, positions 15 and 15.1 give the same index and nothing is
    // redrawn. After a load currentEvent is kNotShown, which equals neither an index nor kNoValue,
    // so the first update draws each panel.
    if (idx == panel.currentEvent && !force) continue;
    panel.currentEvent = idx;
    // The book of the latest event in the whole model, which may differ from this panel's book.
    const int bookNow = model.bookIndex.SeekValue(seconds, PresentationModel::kNoValue);
    host->ActivatePresentationPane(panelNumber);
    const bool slideBook = IsPresentationPanelBook(panel.bookId);
    if (seconds >= model.earliestTime) {
      // Once the presentation has started, a panel whose own first event is still ahead gets no
      // new content.
      if (idx != PresentationModel::kNoValue && idx >= 0 && idx < model.eventCount) {
        const PresentationModelEvent& e = model.events[static_cast<std::size_t>(idx)];
        if (!slideBook) host->ShowEventLocation(e.location, panel.bookId, true, panelNumber);
        else host->ShowPresentationSlide(panelNumber, panel.bookId, e.location, e.extra);
      }
    } else {
      if (!slideBook) {
        // A key with the padded book id and no place: book 20012 gives "0020012 & & ".
        char key[32];
        std::snprintf(key, sizeof key, "%07d & & ", panel.bookId);
        host->ShowEventLocation(key, panel.bookId, true, panelNumber);
      } else {
        host->ShowPresentationSlide(panelNumber, panel.bookId, "", "");
      }
      host->SelectLastTabOfPane(panelNumber);
    }
    // Comes last because showing a location makes that book's tab current. With book A at 10
    // seconds and B at 20, B is in front at 25, whichever panel was drawn last.
    host->ActivateBookTabInPane(panelNumber, bookNow);
  }
  return changed;
}

void GlobalActivateBookPage(int bookId) {
  if (PresentationHost* host = g_host) host->ActivateBookPage(bookId);
}

void GlobalShowEventBook(const std::string& key, int bookId, bool activate) {
  if (PresentationHost* host = g_host) host->ShowEventBook(key, bookId, activate);
}

bool PresentationPlayback::ResyncSecondPane(int panel, int reason) {
  PresentationHost* host = g_host;
  if (host) {
    if (g_PresentationSyncOn && reason == EventCloseSecondPanel) {
      if (host->IsSecondPaneVisible()) host->SetSecondPaneVisible(false);
      // Recorded even when the pane was already hidden, so that edit mode compares with the state
      // the event asked for.
      appliedSecondPane_ = false;
    } else if (panel == 1 && !host->IsSecondPaneVisible()) {
      host->SetSecondPaneVisible(true);
      appliedSecondPane_ = true;
    }
  }
  if (!g_PresentationSyncOn) return false;
  // The next tick then runs even if following is switched off before it.
  refresh_ = true;
  return true;
}
