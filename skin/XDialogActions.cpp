// The skin's actions: when trigger T happens to an object, apply action kind K to a target.
#include <cstdio>
#include <cstdlib>

#include "foundation/config/AppGlobals.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "skin/XDialogBehaviour.h"
#include "skin/XDialogControl.h"

namespace {

// While this is empty, HasPrefixFolder rejects it, so only the program folder counts.
std::string g_userDataFolder;

bool IsHeaderRow(const XDialogObject* o) {
  return (o->ObjType2 == kObjCheck || o->ObjType2 == kObjRadio) && (o->job & 6) != 0;
}

// Reads the leading number and ignores what follows, so "50%" gives 50; empty text or text without
// a number gives 0.
int Number(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

// The slash test keeps whole folder names apart: folder "/a/skin" accepts "/a/skin/x.txt" but not
// "/a/skins/x.txt", nor the folder itself. The path must already be normalised.
bool HasPrefixFolder(const std::string& path, std::string folder) {
  if (folder.empty()) return false;
  folder = plat::NormalizeSeparators(folder);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// Extensions of files that the desktop opener would run rather than show.
bool IsProgramOrScript(std::string_view path) {
  // Entries are lower case and without the dot, to match the extension as it is prepared below.
  static const char* const kRun[] = {
      "exe",     "com", "bat",      "cmd", "sh",      "bash", "zsh", "csh", "ksh", "py",  "pl",        "rb",  "php",
      "desktop", "jar", "appimage", "run", "bin",     "js",   "vbs", "vbe", "wsf", "ps1", "msi",       "scr", "lnk",
      "pif",     "elf", "so",       "out", "command", "tcl",  "lua", "apk", "deb", "rpm", "flatpakref"};
  std::string name = plat::FileNameOf(path);
  // Only the last dot counts, so "notes.txt.EXE" is compared as "exe".
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const char* e : kRun)
    if (ext == e) return true;
  return false;
}

}  // namespace

void XDialogBehaviour::SetUserDataFolder(std::string folder) { g_userDataFolder = std::move(folder); }

bool XDialogBehaviour::MayOpenDocument(std::string_view path) {
  std::string p = plat::NormalizeSeparators(path);
  if (p.empty() || !plat::IsAbsolutePath(p)) return false;
  // No step out of a folder.
  for (std::size_t i = 0; i < p.size();) {
    // Compares whole parts between slashes, so "a..b" passes and ".." does not. The prefix test
    // below needs this, since it looks only at how the path begins.
    std::size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    if (p.compare(i, j - i, "..") == 0) return false;
    i = j + 1;
  }
  if (!HasPrefixFolder(p, g_ProgramFolder) && !HasPrefixFolder(p, g_userDataFolder)) return false;
  plat::FileInfo info = plat::Stat(p);
  // Links are refused because the folder test saw only the link's own path, not where it leads.
  if (!info.exists || info.isFolder || info.isLink) return false;
  return !IsProgramOrScript(p);
}

// Makes no check of its own; ExecuteAction asks MayOpenDocument first.
bool XDialogBehaviour::OpenDocumentWithDesktop(const std::string& path) { return plat::OpenDocument(path); }

// Works in a fixed order: cascade update, the object's own animation, the numbered actions of its
// section, then the hover rules that activate check objects. An object without a parent is
// skipped, because these steps read the parent's cascade fields.
void XDialogBehaviour::RunActions(XDialogObject* o, int trigger) {
  if (!o || !o->parent || !ActionsEnabled()) return;
  XDialogObject* parent = o->parent;

  if ((trigger == kTrigChecked || trigger == kTrigUnchecked) && IsHeaderRow(o)) UpdateCascade(parent);
  // In such a group, activating a push button also activates the group's first child if that is
  // checked.
  if (trigger == kTrigActivated && parent->cascadeDirection != 0 && parent->ObjType2 == 0 &&
      (parent->cascadeSpecialBits & 4) && o->ObjType2 == kObjPushButton && parent->firstSon &&
      (parent->firstSon->ObjState & StateChecked))
    ActivateObject(parent->firstSon, true, 0, false);

  XDialogAnimation& a = o->anim;
  if (a.AnimSituation != 0) {
    const int last = a.stateCount - 1;
    if (a.AnimHoverMixStates != 0 && (trigger == kTrigHoverOn || trigger == kTrigHoverOff)) a.counter = 0;
    // This must stay ahead of the code below that sets initDone; otherwise the first init trigger
    // would already look like a repeat and the run would not start.
    if (trigger == kTrigInit && (a.AnimSituation == 4 || a.AnimSituation == 5) && !o->initDone) {
      JumpTo(o, 0);
      StartRun(o, last, a.AnimDivider, a.AnimSituation == 4 ? 1 : 2);
    }
    // Situations 1 to 3 each name a pair of triggers. Zero means no pair, and the tests below
    // leave it out.
    const int on = a.AnimSituation == 1   ? kTrigHoverOn
                   : a.AnimSituation == 2 ? kTrigPressedOn
                   : a.AnimSituation == 3 ? kTrigChecked
                                          : 0;
    const int off = a.AnimSituation == 1   ? kTrigHoverOff
                    : a.AnimSituation == 2 ? kTrigPressedOff
                    : a.AnimSituation == 3 ? kTrigUnchecked
                                           : 0;
    // The first trigger of the pair runs to the last state and the second back to state 0; with 8
    // states that is 7 and 0.
    if (on != 0 && trigger == on) StartRun(o, last, a.AnimDivider, 0);
    if (off != 0 && trigger == off) StartRun(o, 0, a.AnimDivider, 0);
  }

  // Hover that really ends lets the object raise its message again. While the box is open the loss
  // of hover is caused by the box, so the object stays remembered.
  if (trigger == kTrigHoverOff && o == messageObject_ && !inMessageBox_) messageObject_ = nullptr;

  // The mask has one bit for each trigger number; the range test keeps the shift within its 32
  // bits.
  bool run = trigger >= 0 && trigger < 32 && ((o->eventMask >> trigger) & 1u);
  // Init marks the object as done even when it has no init actions, and a second init trigger runs
  // none.
  if (!run) {
    if (trigger == kTrigInit) o->initDone = true;
  } else if (trigger == kTrigInit && o->initDone) {
    run = false;
  } else if (trigger == kTrigInit) {
    o->initDone = true;
  }

  if (run) {
    // An object with a link takes its actions from the linked section instead of its own.
    const std::string& section = !o->ObjLink.empty() ? o->ObjLink : o->ObjSection;
    // Actions can lead to another object's actions, so the outer object is put back afterwards.
    // The message box action uses it to know who raised the message.
    XDialogObject* savedActing = actingObject_;
    actingObject_ = o;
    char key[64];
    auto get = [&](const char* suffix, int n) {
      // For n 3 and "Param0" the key is "Action3_Param0". A missing key gives empty text.
      std::snprintf(key, sizeof key, "Action%d_%s", n, suffix);
      const char* v = Content().GetString(section, key, nullptr, nullptr);
      return std::string(v ? v : "");
    };
    for (int n = 1; n < 9999; ++n) {
      std::string onEvent = get("OnEvent", n);
      std::string onInit = get("OnInit", n);
      const bool init = !onInit.empty() && onInit[0] == '1';
      // The list ends at the first number with neither an event nor an init mark of 1, so numbers
      // must not have gaps: with 1, 2 and 4, action 4 is never reached.
      if (onEvent.empty() && !init) break;
      const bool byEvent = !onEvent.empty() && Number(onEvent) == trigger;
      if (!byEvent && !(init && trigger == kTrigInit)) continue;
      const int kind = Number(get("Action", n));
      std::string targetName = get("OnObject", n);
      std::string extraId = get("ObjExtraId", n);
      std::string params[3] = {get("Param0", n), get("Param1", n), get("Param2", n)};
      XDialogObject* target = nullptr;
      bool toItem = false;
      if (targetName.empty() || targetName == "<Current>") {
        target = o;
        targetName = o->ObjPath;
      } else if (targetName == "<Parent>") {
        target = parent;
        targetName = parent->ObjPath;
      } else if (targetName == "<LocalRelative>") {
        target = extraId.empty() ? nullptr : FindRelativeObject(o, extraId);
        // A relative object that is not found drops the action. A full name that is not found goes
        // on with a null target, since kinds such as closing or resizing the dialog need none.
        if (!target) continue;
        targetName = target->ObjPath;
      } else if (targetName == "<DlgItem>") {
        toItem = true;
      } else {
        // Cuts the name at the marker, so "Menu.$INDP$_2" is looked up as "Menu".
        std::size_t cut = targetName.find(".$INDP$_");
        if (cut != std::string::npos) targetName.resize(cut);
        target = FindObject(targetName, false, true);
      }
      if (trigger == kTrigScroll) {
        char value[64];
        // The value is passed as text with six decimals. A kind that reads it through Number keeps
        // the whole part: 37.5 becomes "37.500000" and then 37.
        std::snprintf(value, sizeof value, "%f", o->GetSlider()->value);
        for (std::string& p : params)
          if (p == "<ScrollValue>") p = value;
      }
      ExecuteAction(target, trigger, kind, targetName, params, toItem);
    }
    actingObject_ = savedActing;
  }

  // With bit 2 on the parent, hovering over an unchecked check object is enough to activate it.
  if (trigger == kTrigHoverOn && o->ObjType2 == kObjCheck && !(o->ObjState & StateChecked) &&
      parent->cascadeDirection != 0 && (parent->cascadeSpecialBits & 2))
    ActivateObject(o, true, 0, false);
  // Here the object is the group itself: when the mouse leaves it, its checked children are
  // activated.
  if (trigger == kTrigHoverOff && o->cascadeDirection != 0 && (o->cascadeSpecialBits & 4))
    for (XDialogObject* s = o->firstSon; s; s = s->nextSibling)
      if (s->ObjType2 == kObjCheck && (s->ObjState & StateChecked)) ActivateObject(s, true, 0, false);
}

// The parameters arrive as text and their meaning depends on the kind. For a dialog item,
// params[0] is the control's number and params[1] its new text.
void XDialogBehaviour::ExecuteAction(XDialogObject* target, int trigger, int kind, const std::string& targetName,
                                     const std::string params[3], bool toDialogItem) {
  if (!ActionsEnabled()) return;
  if (toDialogItem) {
    const int id = Number(params[0]);
    XDialogControl* c = FindDialogItem(id);
    if (!c) {
      // At init the control may not exist yet, so its text is kept for ApplyPendingItemTexts.
      // Other kinds are dropped.
      if (kind == 4 && trigger == kTrigInit) pendingItemTexts_.emplace_back(id, params[1]);
      return;
    }
    if (kind == 4) c->SetText(params[1]);
    if (kind == 5 || kind == 6) ShowItem(id, kind == 5);
    if (kind == 7 || kind == 8) EnableItem(id, kind == 7);
    // With no target the switch skips the kinds that need an object, while those that act on the
    // dialog still run.
    target = nullptr;
  }
  const std::string& name = target ? target->ObjPath : targetName;
  // An empty parameter means 1, but a written "0" stays 0.
  auto divider = [&]() { return params[1].empty() ? 1 : Number(params[1]); };
  switch (kind) {
    case 1:
      if (target) SetObjectState(name, Number(params[0]), trigger != kTrigInit);
      break;
    case 2:
      if (target) MoveObject(name, Number(params[0]), Number(params[1]), Number(params[2]));
      break;
    case 3:
      if (target) SetObjectStateBits(target, Number(params[0]));
      break;
    case 4:
      if (target) {
        // Once the base look has been read, its flag decides whether the text goes to the attached
        // control; until then the object's own flag does.
        const XDialogObjectLook* look = target->GetStateLook(kBaseLookKey, false);
        const bool follows = look && look->read ? look->textFollowsItem : target->textFollowsItem;
        if (target->dlgItem && follows) target->dlgItem->SetText(params[0]);
        else SetObjectText(name, params[0], true);
      }
      break;
    case 5:
    case 6:
      if (target) ShowObject(name, kind == 5);
      break;
    case 7:
    case 8:
      if (target) EnableObject(name, kind == 7, true);
      break;
    case 10: {
      // A message raised by the hover of an object comes once per hover: the box takes the
      // mouse away and back, which must not raise it again and again.
      if (inMessageBox_) break;
      if (trigger == kTrigHoverOn && actingObject_ && actingObject_ == messageObject_) break;
      if (trigger == kTrigHoverOn) messageObject_ = actingObject_;
      inMessageBox_ = true;
      ShowMessageBox(params[0]);
      inMessageBox_ = false;
      break;
    }
    case 11: CancelDialog(); break;
    case 12: RestoreDialog(); break;
    case 13: MaximizeDialog(); break;
    case 14: {
      // This must be matched by EndWaitCursor, so nothing in this case may leave early.
      BeginWaitCursor();
      std::string path = plat::NormalizeSeparators(params[0]);
      // A relative path is taken from the program folder, because MayOpenDocument refuses paths
      // that are not absolute.
      if (!path.empty() && !plat::IsAbsolutePath(path) && !g_ProgramFolder.empty())
        path = plat::JoinPath(g_ProgramFolder, path);
      std::string chosen;
      if (path.find('*') == std::string::npos) {
        chosen = path;
      } else {
        // With a wildcard, params[1] picks the file by position in ListFolder's order, not
        // counting folders; less than 2 means the first. If there are too few files, chosen stays
        // empty and nothing opens.
        int wanted = Number(params[1]);
        if (wanted < 2) wanted = 1;
        int n = 0;
        for (const plat::FolderEntry& e : plat::ListFolder(path)) {
          if (e.isFolder || e.name == "." || e.name == "..") continue;
          if (++n == wanted) {
            chosen = plat::JoinPath(plat::FolderOf(path), e.name);
            break;
          }
        }
      }
      // Only a document of the program's or the user's folders, never a program or a script:
      // a skin file is outside input and must not launch anything.
      if (!chosen.empty() && MayOpenDocument(chosen)) OpenDocumentWithDesktop(chosen);
      EndWaitCursor();
      break;
    }
    case 15:
      if (target) ActivateObject(target, true, 0, false);
      break;
    case 20:
      if (target) {
        // A third parameter gives the state to start from; it is applied with divider 0 before the
        // run to params[0].
        if (!params[2].empty()) AnimateObject(name, Number(params[2]), 0, 0, true);
        AnimateObject(name, Number(params[0]), divider(), 0, true);
      }
      break;
    case 21:
    case 22:
      if (target) AnimateObject(name, Number(params[0]), divider(), kind == 21 ? 1 : 2, true);
      break;
    case 23:
      if (WindowMaximized()) RestoreDialog();
      else MaximizeDialog();
      break;
    case 24: {
      int w = Number(params[0]), h = Number(params[1]);
      // The sign carries the percent mark to SetDialogSize: "50%" becomes -50, plain "500" stays
      // 500 pixels.
      if (params[0].find('%') != std::string::npos) w = -w;
      if (params[1].find('%') != std::string::npos) h = -h;
      if (WindowMaximized()) RestoreDialog();
      SetDialogSize(w, h);
      break;
    }
    case 26:
      if (target) SetObjectScrollByName(name, Number(params[0]), Number(params[1]));
      break;
    default: break;
  }
}

// Cascades are updated in a second pass, after the init actions of all objects, so they are worked
// out from the states those actions leave.
void XDialogBehaviour::RunInitActions() {
  quickMode_ = true;
  for (int i = 0; i < ObjectCount(); ++i) {
    XDialogObject* o = ObjectAt(i);
    if (o->eventMask & 2u) RunActions(o, kTrigInit);
  }
  for (int i = 0; i < ObjectCount(); ++i) UpdateCascade(ObjectAt(i));
  quickMode_ = false;
}

void XDialogBehaviour::ApplyPendingItemTexts() {
  // A control that never comes (a skin naming a number the window has no control for) is
  // looked for a few seconds of ticks, then given up.
  if (++pendingItemTries_ > kPendingItemTries) pendingItemTexts_.clear();
  // The index moves on only when nothing was erased, since erasing brings the next entry to the
  // same place.
  for (std::size_t i = 0; i < pendingItemTexts_.size();) {
    if (XDialogControl* c = FindOwnDialogItem(pendingItemTexts_[i].first)) {
      c->SetText(pendingItemTexts_[i].second);
      pendingItemTexts_.erase(pendingItemTexts_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// In swap mode 2 the skin object that stands for the control is shown or hidden instead. False
// means that nothing with this number was found.
bool XDialogBehaviour::ShowItem(int id, bool show) {
  if (Settings().swapOutMode == 2) {
    XDialogObject* o = FindObjectByItemId(id);
    if (!o) return false;
    ShowObjectPtr(o, show);
    return true;
  }
  XDialogControl* c = FindDialogItem(id);
  if (!c) return false;
  c->Show(show);
  return true;
}

bool XDialogBehaviour::EnableItem(int id, bool enable) {
  if (Settings().swapOutMode == 1) {
    XDialogObject* o = FindObjectByItemId(id);
    if (o) EnableObjectPtr(o, enable, true);
    // In swap mode 1 a control is not enabled while its object is missing or not displayed, yet
    // the call reports success. Disabling goes on to the control.
    if (enable && (!o || !IsObjectDisplayed(o))) return true;
  }
  XDialogControl* c = FindDialogItem(id);
  if (!c) return false;
  // Focus is moved while the control is still enabled, because a disabled window cannot take
  // keyboard input.
  if (!enable && c->HasFocus()) MoveFocusFromHidden(c);
  c->Enable(enable);
  return true;
}

// Positive sizes are pixels, negative ones percent of the screen, and 0 keeps the current size.
// Rectangles here include their right and bottom edges, hence the + 1: left 0 and right 1919 are
// 1920 wide.
void XDialogBehaviour::SetDialogSize(int width, int height) {
  if (width == 0 && height == 0) return;
  const XRect screen = ScreenRect();
  const int sw = screen.right - screen.left + 1, sh = screen.bottom - screen.top + 1;
  // For -50 on a width of 1920 this gives -96000 / -100 = 960. The product is 64-bit so that it
  // cannot overflow int.
  if (width < 0) width = static_cast<int>(static_cast<long long>(width) * sw / -100);
  if (height < 0) height = static_cast<int>(static_cast<long long>(height) * sh / -100);
  const XRect cur = WindowNormalRect();
  if (width == 0) width = cur.right - cur.left + 1;
  if (height == 0) height = cur.bottom - cur.top + 1;
  width = std::min(width, sw);
  height = std::min(height, sh);
  // An unchanged size returns before the centring below, so a window the user has moved stays
  // where it is.
  if (width == cur.right - cur.left + 1 && height == cur.bottom - cur.top + 1) return;
  const int cx = (screen.left + screen.right + 1) / 2, cy = (screen.top + screen.bottom + 1) / 2;
  XRect r;
  // On a screen from 0 to 1919 the centre is 960, so a width of 800 runs from 560 to 1359.
  r.left = cx - width / 2;
  r.right = r.left + width - 1;
  r.top = cy - height / 2;
  r.bottom = r.top + height - 1;
  SetWindowNormalRect(r);
}

void XDialogBehaviour::ApplyDialogSize() { SetDialogSize(Settings().dialogWidth, Settings().dialogHeight); }

// Replaces the whole state word, so bits not given are cleared, and only asks for a redraw: no
// cascade update or action is started from here.
void XDialogBehaviour::SetObjectStateBits(XDialogObject* o, int bits) {
  if (!o) return;
  o->ObjState = static_cast<std::uint32_t>(bits);
  InvalidateObject(o, false);
}
