/*
 * Finds the skin's files, loads them into one configuration and turns its keys into object records
 * and looks. InitXDialog settles the paths and calls LoadXdl, which reads the gallery, then the
 * dialog's file, then the general settings, and builds the objects. LoadSons links records from a
 * fixed pool into a tree, and the Read...Look methods fill cached looks from sections of the
 * configuration. Those reads pass mostly through GetObjectString, whose answer depends on two
 * pieces of shared state, stateKey_ and paramStack_, so both must be right before a look is read.
 * The folder and program paths are process-wide and should be set before a dialog is constructed.
 */
#include "skin/XDialogCore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "foundation/config/AppGlobals.h"
#include "platform/AsciiCase.h"
#include "platform/Files.h"

namespace {

// These are shared by all dialogs. An empty program folder or program path means "not worked out
// yet" and is filled on first use; an empty user folder means there is none.
std::string g_programSkinFolder;
std::string g_userSkinFolder;
std::string g_programPath;

bool IsSep(char c) { return c == '/' || c == '\\'; }

// An empty folder stays empty, because callers test for that; otherwise "skins" becomes "skins/",
// so that a file name can be appended directly.
std::string WithTrailingSeparator(std::string folder) {
  if (!folder.empty() && !IsSep(folder.back())) folder += '/';
  return folder;
}

// The program's file name without its extension ("di7").
std::string ProgramBaseName() {
  std::string name = plat::FileNameOf(XDialogCore::ProgramPath());
  std::size_t dot = name.rfind('.');
  // The test dot > 0 keeps a name such as ".tool" whole instead of cutting it to nothing, while
  // "di7.exe" becomes "di7".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name.empty() ? std::string("di7") : name;
}

// The program's own skin folder when none was set: "<program>_XDL/" beside the program.
std::string DefaultProgramSkinFolder() {
  return WithTrailingSeparator(plat::FolderOf(XDialogCore::ProgramPath())) + ProgramBaseName() + "_XDL/";
}

}  // namespace

// ---- Folders ----

void XDialogCore::SetSkinFolders(std::string programFolder, std::string userFolder) {
  // Passing an empty program folder also drops a default worked out earlier, so the next
  // ProgramSkinFolder call derives it again.
  g_programSkinFolder =
      programFolder.empty() ? std::string() : WithTrailingSeparator(plat::NormalizeSeparators(programFolder));
  g_userSkinFolder = userFolder.empty() ? std::string() : WithTrailingSeparator(plat::NormalizeSeparators(userFolder));
}

// The default is derived once and kept. A later SetProgramPath therefore does not move it; set the
// program path before the first call here.
const std::string& XDialogCore::ProgramSkinFolder() {
  if (g_programSkinFolder.empty()) g_programSkinFolder = DefaultProgramSkinFolder();
  return g_programSkinFolder;
}

const std::string& XDialogCore::UserSkinFolder() { return g_userSkinFolder; }

void XDialogCore::SetProgramPath(std::string path) { g_programPath = plat::NormalizeSeparators(path); }

const std::string& XDialogCore::ProgramPath() {
  if (g_programPath.empty()) {
    // g_ProgramFolder has priority over the executable's folder when it is filled in. The result
    // is cached, so a later change of g_ProgramFolder has no effect here.
    std::string folder = g_ProgramFolder.empty() ? plat::ExecutableFolder() : g_ProgramFolder;
    g_programPath = plat::JoinPath(folder, "di7");
  }
  return g_programPath;
}

// ---- Construction ----

XDialogCore::XDialogCore(unsigned idd) : resourceId_(idd), objects_(new XDialogObject[kMaxObjects]) {
  // A starting value, so that ResolveXdlPath has a folder to search. InitXDialog replaces it with
  // the folder of the file it settles on.
  xdlFolder_ = UserSkinFolder().empty() ? ProgramSkinFolder() : UserSkinFolder();
  settings_.eraseColor = SkinSysColor(kColorBtnFace);
  // Gives the base colours and the erase colour usable values in case a look is read before
  // LoadXdl, or LoadXdl returns early.
  settings_.baseColors.fill(SkinSysColor(kColorBtnFace));
  settings_.animPeriodTicks = 6;
  paramStack_.reserve(64);
}

XDialogCore::~XDialogCore() = default;

void XDialogCore::OnXDialogEvent(XDialogEvent* event) { (void)event; }
void XDialogCore::OnCustomDraw(DibCanvas* dc) { (void)dc; }

// The event lives on this method's stack, so a handler must not keep the pointer after it returns.
void XDialogCore::RaiseEvent(int code) {
  XDialogEvent ev;
  ev.code = code;
  OnXDialogEvent(&ev);
}

// OnTimer: XDialogCycle.cpp.

// ---- Paths ----

std::string XDialogCore::FolderOfPath(std::string_view path) {
  // The separator is kept: "skins/Main.xdl" gives "skins/". A path without a separator comes back
  // whole, and CreateXdlFromTemplate relies on that to tell that there is no folder to make.
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsSep(path[i - 1])) return std::string(path.substr(0, i));
  return std::string(path);
}

bool XDialogCore::IsDirectory(std::string_view path) {
  // Trailing separators are removed before the test, but a lone "/" is left, since stripping it
  // would turn the root folder into an empty path.
  std::string p(path);
  while (p.size() > 1 && IsSep(p.back())) p.pop_back();
  return !p.empty() && plat::FolderExists(p);
}

bool XDialogCore::IsBmpFile(std::string_view path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return false;
  // The letter case of the extension does not matter, and the dot is not part of the comparison.
  return plat::EqualNoCase(path.substr(dot + 1), "bmp");
}

// Search order: the dialog's own folder by exact name, then the user's folder and the program's
// folder, each by exact name and then through ResolveCase, and last the dialog's folder through
// ResolveCase. The order decides which file wins when several folders hold the same name. An empty
// result means it was not found.
std::string XDialogCore::FindSkinFile(std::string_view fileName) {
  std::string inFolder = WithTrailingSeparator(xdlFolder_) + std::string(fileName);
  if (plat::FileExists(inFolder)) return inFolder;
  for (const std::string* folder : {&UserSkinFolder(), &ProgramSkinFolder()}) {
    if (folder->empty()) continue;
    std::string candidate = *folder + std::string(fileName);
    if (plat::FileExists(candidate)) return candidate;
    std::string resolved = plat::ResolveCase(candidate);
    if (resolved != candidate && plat::FileExists(resolved)) return resolved;
  }
  std::string resolved = plat::ResolveCase(inFolder);
  if (resolved != inFolder && plat::FileExists(resolved)) return resolved;
  return {};
}

std::string XDialogCore::MakeXdlFolderPath(std::string_view name) {
  // A colon or separator marks the name as a path already, and it is returned unchanged without
  // checking that it exists.
  if (name.find(':') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
      name.find('/') != std::string_view::npos)
    return std::string(name);
  std::string found = FindSkinFile(name);
  if (!found.empty()) return found;
  // A file that exists nowhere yet belongs to the user's skin folder when there is one.
  std::string folder = UserSkinFolder().empty() ? WithTrailingSeparator(xdlFolder_) : UserSkinFolder();
  // The folder is made here, before anything is written, so merely asking for the path of a new
  // file can create a folder on disk.
  if (!IsDirectory(folder)) plat::MakeFolders(folder);
  return folder + std::string(name);
}

// With keepExtension false, "C:\skins\Main.xdl" is cut to "Main", becomes "Main.xdl" and is then
// searched for in the skin folders. The extension is stripped from full paths alone: a bare name
// gets ".xdl" added as it stands, so pass it without one.
std::string XDialogCore::ResolveXdlPath(std::string_view name, bool keepExtension) {
  std::string result(name);
  bool drive = result.size() >= 2 && result[1] == ':';
  if (drive || (!result.empty() && result[0] == '/')) {
    // A full path of another installation: only its file name counts.
    std::size_t sep = result.find_last_of("\\/");
    if (sep != std::string::npos) result = result.substr(sep + 1);
    if (!keepExtension) {
      std::size_t dot = result.rfind('.');
      if (dot != std::string::npos) result.resize(dot);
    }
  }
  // A full path that ends in a separator has no file name left, and gives an empty path.
  if (result.empty()) return {};
  // A relative path with a folder in it, such as "sub/Main", is returned as given: no extension is
  // added and no folder is searched.
  if (result.find('\\') != std::string::npos || result.find('/') != std::string::npos) return result;
  if (!keepExtension) result += ".xdl";
  return MakeXdlFolderPath(result);
}

std::string XDialogCore::ResolveGalleryPath(std::string_view xdlPath, std::string_view galleryName) {
  std::size_t sep = xdlPath.find_last_of("\\/");
  // The dialog's path has no folder to look beside, so the gallery is searched for like any other
  // skin file, with its extension kept.
  if (sep == std::string_view::npos) return ResolveXdlPath(galleryName, true);
  std::string file(galleryName);
  std::size_t gsep = file.find_last_of("\\/");
  // Any folder written with the gallery's name is dropped; the first place tried is beside the
  // dialog's file.
  if (gsep != std::string::npos) file = file.substr(gsep + 1);
  std::string candidate = std::string(xdlPath.substr(0, sep + 1)) + file;
  if (file.empty() || plat::FileExists(candidate)) return candidate;
  // The gallery is installed with the program; a dialog's file may lie in the user's folder.
  std::string folder = FolderOfPath(xdlPath);
  // The comparison is by text, so the other skin folder is tried when the dialog's file lies
  // directly in one of the two, not in a subfolder of them.
  bool skinFolder = folder == UserSkinFolder() || folder == ProgramSkinFolder();
  if (skinFolder) {
    for (const std::string* f : {&UserSkinFolder(), &ProgramSkinFolder()}) {
      if (f->empty()) continue;
      std::string c = *f + file;
      if (plat::FileExists(c)) return c;
    }
  }
  std::string resolved = plat::ResolveCase(candidate);
  if (plat::FileExists(resolved)) return resolved;
  // Nothing was found, so the place beside the dialog's file is returned. LoadXdl copes with a
  // gallery that does not exist and records a write time of 0 for it.
  return candidate;
}

// ---- Initialisation and loading ----

bool XDialogCore::InitXDialog(const char* xdlName, const char* rootSection, const char* galleryName, bool autoReload,
                              bool nameIsPath, unsigned idd, const char* resourceFile) {
  // Null pointers are accepted for the texts and count as empty.
  std::string name = xdlName ? xdlName : "";
  std::string gallery = galleryName ? galleryName : "";
  NumberStaticChildren();
  autoReload_ = autoReload;
  InitDialogControls();
  xdlPath_ = nameIsPath ? name : ResolveXdlPath(name, false);
  // Set after the path is resolved, since ResolveXdlPath searches the earlier xdlFolder_. From
  // here on FindSkinFile looks first beside the dialog's file.
  xdlFolder_ = FolderOfPath(xdlPath_);
  // Without a gallery name the gallery path is the folder itself, which never loads as a file.
  galleryPath_ = gallery.empty() ? xdlFolder_ : ResolveGalleryPath(xdlPath_, gallery);
  if (xdlPath_.empty()) galleryPath_.clear();
  rootSection_ = rootSection ? rootSection : "";
  // An id given to the constructor wins; the argument fills in a missing one.
  if (resourceId_ == 0 && idd != 0) resourceId_ = idd;
  resourceFile_ = resourceFile ? resourceFile : "";
  if (resourceFile_.empty()) resourceFile_ = ProgramBaseName() + ".exe";
  LoadXdl(false);
  if (!name.empty() && actionsInitEnabled_) RunInitActions();
  EnableSkinTooltips();
  initialised_ = true;
  // Takes over the present state of the real controls at once, so the objects need not wait for
  // the first timer tick. It needs the objects that LoadXdl built.
  SyncWithDialogItems();
  return true;
}

bool XDialogCore::CreateXdlFromTemplate() {
  std::string folder = FolderOfPath(xdlPath_);
  // When the folder equals the whole path there is no folder part, and nothing has to be made.
  if (folder != xdlPath_ && !IsDirectory(folder)) plat::MakeFolders(folder);
  // A failed write is the one failure reported, and it leaves content_ untouched by this method.
  if (!plat::WriteFileAtomic(xdlPath_, DefaultXdlTemplate())) return false;
  content_.Load(xdlPath_, true);
  content_.SetInt("General", "DlgResourceId", static_cast<std::int32_t>(resourceId_));
  content_.SetString("General", "DlgResourceFile", resourceFile_);
  content_.Save(xdlPath_, false, false, false);
  XRect r = WindowNormalRect();
  // An empty width means there is no window size to record, and the template's own size stays in
  // force.
  if (r.left != r.right) {
    // The right and bottom edges are inclusive here, hence the + 1: left 0 and right 799 make a
    // width of 800.
    content_.SetInt("General", "DialogWidth", r.right - r.left + 1);
    content_.SetInt("General", "DialogHeight", r.bottom - r.top + 1);
  }
  return true;
}

void XDialogCore::LoadXdl(bool reload) {
  // A guard object, so that EndWaitCursor matches BeginWaitCursor on the early returns below as
  // well as at the end.
  struct Wait {
    XDialogCore* core;
    explicit Wait(XDialogCore* c) : core(c) { core->BeginWaitCursor(); }
    ~Wait() { core->EndWaitCursor(); }
  } wait(this);

  // Records are cleared in place and keep ObjPath and nameHash. FindObject can therefore find the
  // same record by its path on a reload, and pointers to records stay valid.
  for (int i = 0; i < objectCount_; ++i) ResetRecord(&objects_[static_cast<std::size_t>(i)]);
  if (xdlPath_.empty()) return;
  StartSkinTimer(kSkinTimerMs);

  content_.Clear();
  galleryWriteTime_ = 0;
  // The order matters: the gallery goes in before ExcludeAllSections and the dialog's file after
  // it, so that the call covers the gallery's sections and not the dialog's own.
  if (!galleryPath_.empty()) {
    content_.Load(galleryPath_, false);
    galleryWriteTime_ = plat::FileExists(galleryPath_) ? ConfigFile::GetFileWriteTime(galleryPath_) : 0;
  }
  content_.ExcludeAllSections();
  // When the dialog's file cannot be loaded, one is made from the template, and
  // CreateXdlFromTemplate loads it into content_ itself.
  if (!content_.Load(xdlPath_, true)) CreateXdlFromTemplate();
  content_.IsChangedOnDisk(xdlPath_, true);

  skinActive_ = content_.GetInt("General", "EnableXDialog", "1") != 0;
  // Read before the return below, so this flag is up to date even for a skin that is switched off.
  // Such a skin builds no objects and leaves settings_ as it was.
  watchXdl_ = content_.GetInt("General", "EnableEDialog", "1") != 0;
  if (!skinActive_) return;

  const COLORREF face = SkinSysColor(kColorBtnFace);
  XDialogSettings& s = settings_;
  // The first colour must be read before the other three, because it is the base passed for each
  // of them.
  s.baseColors[0] = GetObjectColor("General", "GlobalBaseColor", "0,0,0,100", face);
  s.baseColors[1] = GetObjectColor("General", "GlobalBaseColor2", "", s.baseColors[0]);
  s.baseColors[2] = GetObjectColor("General", "GlobalBaseColor3", "", s.baseColors[0]);
  s.baseColors[3] = GetObjectColor("General", "GlobalBaseColor4", "", s.baseColors[0]);
  for (int axis = 0; axis < 2; ++axis) {
    // The text holds a size and optionally a minimum: "800,600" for the width sets dialogWidth to
    // 800 and minLayoutWidth to 600. With one number the minimum keeps its earlier value.
    std::string text = GetObjectString("General", axis == 0 ? "DialogWidth" : "DialogHeight", "0");
    int v[2] = {0, 0};
    int n = XdlNumbers(text, v, 2);
    (axis == 0 ? s.dialogWidth : s.dialogHeight) = n > 0 ? v[0] : 0;
    if (n == 2) (axis == 0 ? s.minLayoutWidth : s.minLayoutHeight) = v[1];
  }
  s.multipleParentsRadioGroup = GetObjectInt("General", "MultipleParentsRadioGroup", "0") != 0;
  s.smartRadioUncheck = GetObjectInt("General", "SmartRadioUncheckLogic", "1") != 0;
  s.swapOutMode = GetObjectInt("General", "SwapOutMode", "0");
  s.cornerSize = GetObjectInt("General", "CornerSize", "0");
  s.eraseColor = GetObjectColor("General", "EraseColor", "-1", kNoColor);
  if (s.eraseColor == kNoColor) s.eraseColor = face;
  s.frameType = GetObjectInt("General", "ForceDialogFrameType", "0");
  s.dragHeight = GetObjectInt("General", "DragDialogHeight", "0");
  s.maximizeHeight = GetObjectInt("General", "MaximizeDlgHeight", "0");
  s.hideDialogItems = GetObjectInt("General", "HideDialogItems", "0") != 0;

  rootBmpFile_ = GetObjectString(rootSection_, "BmpFile", "");
  bool rootFills = GetObjectInt(rootSection_, "BgFillMode", "0") != 0;
  bool rootIndirect = !GetObjectString(rootSection_, "IndirectType", "").empty();
  // A plain fill counts when no bitmap is named. A root with an IndirectType counts in any case;
  // its target's own fill keys are not examined here.
  rootPaintsBackground_ = (rootFills && rootBmpFile_.empty()) || rootIndirect;
  std::string middle = GetObjectString(rootSection_, "MiddleColor", "-1");
  // A negative number is kept as it is and acts as a special value; other text is parsed as a
  // colour.
  rootMiddleColor_ = XdlInt(middle) < 0 ? XdlInt(middle) : static_cast<int>(XdlColor(middle, kNoColor));

  if (s.frameType == 1 || s.frameType == 2) ForceFrameType(s.frameType);
  // A value of -1 leaves the corners alone, while 0 is still applied.
  if (s.cornerSize != -1) ApplyCornerSize(s.cornerSize);
  ApplyDialogSize();

  // The flag covers both the building of the objects and the init actions, so code called from
  // either can tell that loading is under way. A reload keeps from running the init actions again.
  loading_ = true;
  BuildObjects(reload);
  if (!reload) RunInitActions();
  loading_ = false;

  actionsEnabled_ = content_.GetInt("General", "ActionsEnable", "1") != 0;
  actionsInitEnabled_ = content_.GetInt("General", "ActionsInitEnable", "1") != 0;
  int cycle = content_.GetInt("General", "AnimCycleMs", "50");
  // Rounds the period up to whole steps of 50 ms: 50 gives 1, 120 gives 169 / 50 = 3, and 0 gives
  // 0. A negative period ends as 0.
  s.animPeriodTicks = (cycle + 49) / 50;
  if (s.animPeriodTicks < 0) s.animPeriodTicks = 0;

  if (XDialogObject* root = FindObject(rootSection_, false)) ApplyRootPages(root);
}

// ---- Objects ----

XDialogObject* XDialogCore::ObjectAt(int index) {
  // An index outside the records in use gives null, not a fault, so callers that do not bound
  // their index must test the result.
  if (index < 0 || index >= objectCount_) return nullptr;
  return &objects_[static_cast<std::size_t>(index)];
}

XDialogObject* XDialogCore::FindObject(std::string_view name, bool add, bool byNameOrUserId) {
  if (byNameOrUserId) {
    for (int i = 0; i < objectCount_; ++i) {
      XDialogObject& o = objects_[static_cast<std::size_t>(i)];
      // The first record in pool order wins, whether it matched by path or by UserID.
      if (o.ObjPath == name || o.UserID == name) return &o;
    }
  } else {
    std::int32_t hash = ConfigHash(name);
    for (int i = 0; i < objectCount_; ++i) {
      XDialogObject& o = objects_[static_cast<std::size_t>(i)];
      // The hash rules out most records cheaply; the text comparison settles two names with the
      // same hash.
      if (o.nameHash == hash && o.ObjPath == name) return &o;
    }
  }
  // A full pool gives null even when add is true, so callers must test the result in that case
  // too.
  if (!add || objectCount_ >= kMaxObjects) return nullptr;
  XDialogObject& o = objects_[static_cast<std::size_t>(objectCount_++)];
  o.ObjPath = std::string(name);
  o.ObjState = 0;
  o.nameHash = ConfigHash(name);
  o.rect = XRect{-1, -1, -1, -1};
  return &o;
}

XDialogObject* XDialogCore::FindRelativeObject(XDialogObject* object, std::string_view id) {
  // An empty id is refused because objects without a LocalRelativeId hold an empty text and would
  // match it. Siblings, which include the object itself, are searched before its own sons, so they
  // win when both use the same id.
  if (!object || id.empty()) return nullptr;
  if (object->parent)
    for (XDialogObject* s = object->parent->firstSon; s; s = s->nextSibling)
      if (s->LocalRelativeId == id) return s;
  for (XDialogObject* s = object->firstSon; s; s = s->nextSibling)
    if (s->LocalRelativeId == id) return s;
  return nullptr;
}

XDialogObject* XDialogCore::FindObjectByItemId(int dlgItemId) {
  // Zero is the value of an object bound to no control, so pass a nonzero id to find a bound one.
  for (int i = 0; i < objectCount_; ++i)
    if (objects_[static_cast<std::size_t>(i)].dlgItemId == dlgItemId) return &objects_[static_cast<std::size_t>(i)];
  return nullptr;
}

XDialogObject* XDialogCore::FindObjectByItemWnd(const XDialogControl* control) {
  // Unbound objects hold a null dlgItem, so a null argument would otherwise match the first of
  // them.
  if (!control) return nullptr;
  for (int i = 0; i < objectCount_; ++i)
    if (objects_[static_cast<std::size_t>(i)].dlgItem == control) return &objects_[static_cast<std::size_t>(i)];
  return nullptr;
}

// Clears what is read from the file but keeps the record's identity (ObjPath and nameHash), its
// parent and its rect. ObjType2 at 0 makes LoadSons read the type again, and unread looks are read
// again on demand.
void XDialogCore::ResetRecord(XDialogObject* o) {
  o->MarkLooksUnread();
  o->firstSon = nullptr;
  o->sonCount = 0;
  o->sonsLoaded = false;
  o->ObjType2 = 0;
  o->spin = false;
  o->sensor = 0;
  o->ObjLink.clear();
  o->ObjState = 0;
  o->anim = XDialogAnimation{};
  o->cascadeSpecialBits = 0;
  o->ObjSection.clear();
}

int XDialogCore::LoadSons(XDialogObject* parent) {
  if (!parent) return 0;
  parent->sonCount = 0;
  parent->firstSon = nullptr;
  XDialogObject* prev = nullptr;
  std::set<const XDialogObject*> linked;
  char buf[32];
  // Sons must be numbered without a gap: with _Son1, _Son2 and _Son4 the walk stops at the missing
  // _Son3, and the fourth is not loaded.
  for (int n = 1; n <= kMaxSons; ++n) {
    std::snprintf(buf, sizeof buf, "_Son%d", n);
    std::string section = parent->ObjSection + buf;
    std::string name = GetObjectString(section, "Name", "");
    if (name.empty()) break;
    // The record is found by its full path, such as "Main.Ok" for son "Ok" of "Main", so sons of
    // the same name under different parents stay apart. It is null when the pool is full; the walk
    // goes on, since a later name may already have a record.
    XDialogObject* son = FindObject(parent->ObjPath + "." + name, true);
    if (!son) continue;
    // A name used twice names the same record; linking it again would close the sibling
    // list into a ring, so the repeated son is left out.
    if (!linked.insert(son).second) continue;
    if (!parent->firstSon) parent->firstSon = son;
    son->ObjLink = section;
    // Both fields get the instance section, but ResetRecord clears ObjLink alone;
    // ReadPlacementLook reads through sonSection.
    son->sonSection = section;
    son->shortName = name;
    son->parent = parent;
    son->firstSon = nullptr;
    son->nextSibling = nullptr;
    son->sonCount = 0;
    son->sonsLoaded = false;
    son->prevSibling = prev;
    if (prev) prev->nextSibling = son;
    prev = son;
    // A type already known is kept. A spin is stored as a push button plus the spin flag, as
    // ReadBaseLook does.
    if (son->ObjType2 == 0) {
      int type = GetObjectInt(son->ObjSection, "ObjType", "0");
      son->ObjType2 = type == kObjSpin ? kObjPushButton : type;
      son->spin = type == kObjSpin;
    }
    ++parent->sonCount;
  }
  // Set even when no son was found, so "loaded" and "has sons" are separate questions.
  parent->sonsLoaded = true;
  return parent->sonCount;
}

void XDialogCore::UnplaceSons(XDialogObject* parent) {
  if (!parent) return;
  for (XDialogObject* s = parent->firstSon; s; s = s->nextSibling) {
    // The mark sits in the left edge alone; the other edges keep their old values and mean nothing
    // until the son is placed again. The walk covers the whole subtree but not the parent passed
    // in.
    s->rect.left = kNotPlaced;
    UnplaceSons(s);
  }
}

void XDialogCore::ClearObject(XDialogObject* object, int ignored, bool alsoSection) {
  (void)ignored;
  if (!object) return;
  // A copy, not a reference, because ResetRecord empties ObjSection before it is put back.
  std::string section = object->ObjSection;
  ResetRecord(object);
  if (!alsoSection) object->ObjSection = section;
  InvalidateObjectRect(object);
}

void XDialogCore::RestoreDialog() {
  RestoreWindow();
  // Brings back the corners that MaximizeDialog took away. A corner size of 0 needs no call, since
  // maximizing has already applied 0.
  if (settings_.cornerSize != 0) ApplyCornerSize(settings_.cornerSize);
  RedrawFrame();
}

void XDialogCore::MaximizeDialog() {
  MaximizeWindow();
  // Passes 0 without touching settings_.cornerSize, which RestoreDialog needs later.
  ApplyCornerSize(0);
}

// A file that cannot be opened makes the result false, and so do folders. Sizes are compared
// first, so files of different length are told apart without reading them.
bool XDialogCore::FilesAreIdentical(std::string_view pathA, std::string_view pathB) {
  std::FILE* a = plat::OpenFile(pathA, "rb");
  std::FILE* b = plat::OpenFile(pathB, "rb");
  bool same = false;
  if (a && b) {
    plat::FileInfo ia = plat::Stat(pathA), ib = plat::Stat(pathB);
    if (!ia.isFolder && !ib.isFolder && ia.size == ib.size) {
      std::vector<char> ba(50000), bb(50000);
      for (;;) {
        std::size_t na = std::fread(ba.data(), 1, ba.size(), a);
        std::size_t nb = std::fread(bb.data(), 1, bb.size(), b);
        if (na != nb || std::ferror(a) || std::ferror(b)) break;
        // Both files ended together with no difference found; two empty files arrive here on the
        // first pass and count as identical.
        if (na == 0) {
          same = true;
          break;
        }
        if (std::memcmp(ba.data(), bb.data(), na) != 0) break;
      }
    }
  }
  if (a) std::fclose(a);
  if (b) std::fclose(b);
  return same;
}

// ---- Key resolution ----

bool XDialogCore::PushParameterSet(std::string set) {
  // On false nothing was pushed. Callers should note the stack's height beforehand and hand it to
  // PopParameterSets, which is right in both cases.
  if (static_cast<int>(paramStack_.size()) >= kParamStackCapacity) return false;
  paramStack_.push_back(std::move(set));
  return true;
}

void XDialogCore::PopParameterSets(int height) {
  if (height < 0) height = 0;
  // Shrinks the stack and does not grow it: a height at or above the present one changes nothing.
  if (static_cast<int>(paramStack_.size()) > height) paramStack_.resize(static_cast<std::size_t>(height));
}

// Searches the newest set first, so an inner instance hides an outer one's parameter of the same
// name. In "<a>^1^<b>^2" the name "<b>", brackets included, gives a pointer to "2", but "<a>"
// gives "1^<b>^2", so the caller must cut at '^'. The pointer is valid until the stack changes.
// Null means that no set has the name.
const char* XDialogCore::LookupParameter(std::string_view name) const {
  for (auto it = paramStack_.rbegin(); it != paramStack_.rend(); ++it) {
    std::string_view set = *it;
    std::size_t pos = 0;
    for (;;) {
      std::size_t end = set.find('^', pos);
      std::string_view field = set.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
      if (end == std::string_view::npos) break;  // a name without a value
      std::size_t vpos = end + 1;
      std::size_t vend = set.find('^', vpos);
      if (field == name) return it->c_str() + vpos;  // the value runs to the next '^'
      if (vend == std::string_view::npos) break;
      pos = vend + 1;
    }
  }
  return nullptr;
}

// With stateKey_ 3 and key "TextColor", "TextColor[3]" is tried first, and a missing or empty
// variant falls back to the plain "TextColor". The text found may then be a parameter reference, a
// quoted literal or plain text.
std::string XDialogCore::GetObjectString(std::string_view section, std::string_view key, const char* defaultText,
                                         const char* comment) {
  const char* value = nullptr;
  if (stateKey_ != 0) {
    std::string variant = std::string(key) + "[" + std::to_string(stateKey_) + "]";
    const char* v = content_.GetString(section, variant, nullptr, nullptr);
    if (v && *v) value = v;
  }
  if (!value) value = content_.GetString(section, key, nullptr, comment);
  if (!value || !*value) return defaultText ? std::string(defaultText) : std::string();
  std::string_view text = value;
  if (text[0] == '<') {
    std::size_t colon = text.find(':');
    // The brackets stay part of the name, as in the sets BuildParameterSet makes. "<size>:12"
    // looks up "<size>" and gives 12 when no set has it.
    std::string_view namePart = text.substr(0, colon);
    std::string_view fallback = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    if (!fallback.empty() && fallback[0] == '\'') fallback.remove_prefix(1);
    if (const char* found = LookupParameter(namePart)) {
      std::string_view v = found;
      return std::string(v.substr(0, v.find('^')));
    }
    // A reference without a fallback gives empty text here; defaultText is for a missing or empty
    // key, not for an unknown parameter.
    return std::string(fallback);
  }
  // A leading apostrophe keeps the rest literal: "'<b>" gives "<b>" and is not looked up.
  if (text[0] == '\'') return std::string(text.substr(1));
  return std::string(text);
}

std::int32_t XDialogCore::GetObjectInt(std::string_view section, std::string_view key, const char* defaultText,
                                       const char* comment) {
  // The default is text and goes through the same parser as a written value.
  return XdlInt(GetObjectString(section, key, defaultText, comment));
}

std::int32_t XDialogCore::GetObjectDouble(std::string_view section, std::string_view key, const char* defaultText,
                                          const char* comment) {
  return XdlDouble(GetObjectString(section, key, defaultText, comment));
}

XRect XDialogCore::GetObjectRect(std::string_view section, std::string_view key, const char* defaultText,
                                 const char* comment) {
  return XdlRect(GetObjectString(section, key, defaultText, comment));
}

COLORREF XDialogCore::GetObjectColor(std::string_view section, std::string_view key, const char* defaultText,
                                     COLORREF base) {
  return XdlColor(GetObjectString(section, key, defaultText), base);
}

void XDialogCore::DrawNineSlice(DibCanvas* target, const BitmapView& bitmap, int width, int height, int x, int y,
                                const float* bounds, int middle, const XDialogObject* object) {
  // A null object is allowed and means ordinary stretching.
  DrawNineSliceView(target, bitmap, width, height, x, y, bounds, middle, object && object->highQualityStretch);
}

// ---- Looks ----

std::string XDialogCore::BuildParameterSet(std::string_view instanceSection) {
  // Names and values are read through GetObjectString, so a value that refers to an outer
  // instance's parameter is resolved now, against the sets on the stack at this moment. Param1Name
  // "size" with value "12" gives "<size>^12".
  std::string set;
  char nameKey[32], valueKey[32];
  for (int n = 1; n <= 16; ++n) {
    std::snprintf(nameKey, sizeof nameKey, "Param%dName", n);
    std::string name = GetObjectString(instanceSection, nameKey);
    if (name.empty()) break;
    std::snprintf(valueKey, sizeof valueKey, "Param%dValue", n);
    std::string value = GetObjectString(instanceSection, valueKey);
    // A parameter without a value is left out, so a lookup goes on to an outer set or to the
    // reference's fallback. A missing name, in contrast, ends the list.
    if (value.empty()) continue;
    if (!set.empty()) set += '^';
    set += '<';
    set += name;
    set += ">^";
    set += value;
  }
  return set;
}

void XDialogCore::ReadBaseLook(XDialogObject* o, XDialogObjectLook* look) {
  if (!o || !look) return;
  // The base look takes plain keys, so the state key is set to 0 while reading and put back at the
  // end; otherwise "[n]" variants would leak into it.
  int savedKey = stateKey_;
  stateKey_ = 0;
  // The key identifies the look within its object and must survive the wipe below.
  const int key = look->key;
  *look = XDialogObjectLook{};
  look->key = key;
  const std::string& S = o->ObjSection;
  const std::string& I = o->ObjLink;
  look->sectionExists = !S.empty() && content_.SectionIndex(S) >= 0;
  look->indirectType = GetObjectString(S, "IndirectType");
  // Three sections feed one look: the type section T (the own section, or the one IndirectType
  // names), the own section S, and the instance section I, which describes this one use under a
  // parent.
  const std::string T = look->indirectType.empty() ? S : look->indirectType;
  o->hasIndirectType = !look->indirectType.empty();

  // Keys of the type section.
  {
    int v[3] = {0, 0, 0};
    int n = XdlNumbers(GetObjectString(T, "CascadeSize", "0"), v, 3);
    // The sign of the first number is a flag: "-40,10,200" means not collapsible, size 40, minimum
    // 10, maximum 200. The lowest integer has no positive counterpart and becomes the highest one.
    // Without a third number there is no practical maximum.
    o->notCollapsible = n > 0 && v[0] < 0;
    o->cascadeSize = n > 0 ? (v[0] < 0 ? (v[0] == INT32_MIN ? INT32_MAX : -v[0]) : v[0]) : 0;
    o->minSize = n > 1 ? v[1] : 0;
    o->maxSize = n > 2 ? v[2] : INT_MAX;
  }
  o->rowItemWidth = GetObjectInt(T, "CascadeSize2", "32");
  look->sensor = GetObjectInt(T, "EnableSensor", "0");
  look->stateMask = GetObjectInt(T, "StateMaskBits", "0");
  int direction = GetObjectInt(T, "CascadeSonsDirection", "0");
  o->cascadeDirectionWritten = direction;
  // Directions 5 and 6 are handled as 2 in the look; the written number stays in
  // cascadeDirectionWritten for code that must tell them apart.
  look->cascadeDirection = (direction == 5 || direction == 6) ? 2 : direction;
  if (direction != 0) {
    look->cascadeHdrMargins = GetObjectRect(T, "CascadeHdrMargines", "0,0,0,0");
    look->cascadeFixedMargins = GetObjectRect(T, "CascadeFixedMargines", "0,0,0,0");
    look->cascadeDataMargins = GetObjectRect(T, "CascadeDataMargines", "0,0,0,0");
    look->cascadeSpecialBits = static_cast<std::uint32_t>(GetObjectInt(T, "CascadeSpecialBits", "0"));
    o->scrollHideLocation = GetObjectInt(T, "CascadeScrollHideLocation", "-1");
  }
  int type = GetObjectInt(T, "ObjType", "0");
  // A slider sets the spin flag too but keeps its own type, while a spin becomes a push button.
  // The flag also switches actsImmediately on further down.
  look->spin = type == kObjSpin || type == kObjSlider;
  look->objectType = type == kObjSpin ? kObjPushButton : type;
  o->job = GetObjectInt(T, "Job", "0");
  o->scrollPart = o->job == 1 || o->job == 2;
  o->LocalRelativeId = GetObjectString(T, "LocalRelativeId");
  if (type == kObjSlider) {
    XDialogSlider* slider = o->GetSlider();
    // Values set by the program outrank the file, so reading the look again does not undo them.
    if (!slider->setByProgram) {
      std::string text = GetObjectString(T, "SlideSettings", "0,100,0,10,0,1");
      // min, max, value, step, n, page, thumb: doubles except n and thumb.
      double d[7] = {0, 100, 0, 10, 0, 1, 16};
      std::string_view rest = text;
      for (int i = 0; i < 7 && !rest.empty(); ++i) {
        std::size_t comma = rest.find(',');
        // Fields left off the end keep the defaults in d: "0,50" gives maximum 50, value 0, step
        // 10, page 1 and thumb 16.
        d[i] = XdlReal(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      }
      slider->minimum = d[0];
      slider->maximum = d[1];
      slider->value = d[2];
      slider->step = d[3];
      // Limited before the cast, because converting a double outside the range of int is
      // undefined.
      slider->extra = static_cast<int>(std::clamp(d[4], -1e9, 1e9));
      slider->page = d[5];
      slider->thumbSize = static_cast<int>(std::clamp(d[6], -1e9, 1e9));
      int def[3] = {0, 20, 20};
      int got = XdlNumbers(GetObjectString(T, "SlideDefine", "0,20,20,16"), def, 3);
      (void)got;
      slider->orientation = def[0];
      slider->marginStart = def[1];
      slider->marginEnd = def[2];
    }
  }

  // Keys of the own section.
  o->panel = content_.GetInt(S, "Panel", "0") != 0;
  look->textFollowsItem = GetObjectInt(S, "TextUploadDlgItem", "0") != 0;
  look->useParentState = GetObjectInt(S, "UseParentState", "0");
  look->bmpAlignment = GetObjectInt(S, "BmpAlignment", "0.NORMAL");
  if (look->bmpAlignment != 0) {
    std::string marg = GetObjectString(S, "BmpMargSize", "8");
    look->bmpMargin = XdlInt(marg);
    // "8%" gives a margin of 8 with the percent flag set; "8" gives the same number without it.
    look->bmpMarginPercent = marg.find('%') != std::string::npos;
    look->bmpWidth = GetObjectInt(S, "BmpWidth", "0");
    look->bmpHeight = GetObjectInt(S, "BmpHeight", "0");
  }
  if (look->objectType == kObjRadio) look->radioGroup = GetObjectInt(S, "ObjRadioGroup", "0");
  look->actsImmediately = GetObjectInt(S, "ActsImmediatlly", "0") != 0 || look->spin;
  look->text = GetObjectString(S, "Text");
  look->opaqueDetector = GetObjectInt(S, "OpaqueDetector", "1") != 0;
  XDialogAnimation& a = o->anim;
  a.AnimEffectsOnlyBmp = GetObjectInt(S, "AnimEffectsOnlyBmp", "0") != 0;
  a.AnimSituation = GetObjectInt(S, "AnimSituation", "0");
  if (a.AnimSituation != 0) {
    // AnimStates has two formats: for situation 6 it is a list of up to 16 state numbers, each cut
    // to its low byte, and for the others a single count of states.
    if (a.AnimSituation == 6) {
      int states[16] = {};
      XdlNumbers(GetObjectString(S, "AnimStates", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"), states, 16);
      for (int i = 0; i < 16; ++i) a.AnimStates[static_cast<std::size_t>(i)] = states[i] & 0xFF;
      a.stateCount = 1;
    } else {
      a.stateCount = GetObjectInt(S, "AnimStates", "2");
    }
    a.AnimDivider = GetObjectInt(S, "AnimDivider", "1");
    a.AnimHoverMixStates = GetObjectInt(S, "AnimHoverMixStates", "1");
  }

  // Keys of the instance section.
  std::uint32_t mask = 0;
  char evKey[40], initKey[40];
  for (int n = 1; n <= kMaxActions; ++n) {
    std::snprintf(evKey, sizeof evKey, "Action%d_OnEvent", n);
    std::snprintf(initKey, sizeof initKey, "Action%d_OnInit", n);
    const char* ev = I.empty() ? nullptr : content_.GetString(I, evKey, nullptr, nullptr);
    const char* init = I.empty() ? nullptr : content_.GetString(I, initKey, nullptr, nullptr);
    bool hasEvent = ev && *ev;
    bool hasInit = init && init[0] == '1';
    // Actions are numbered without gaps: the first one that has neither an event nor an init mark
    // of "1" ends the scan.
    if (!hasEvent && !hasInit) break;
    if (hasEvent) {
      int bit = XdlInt(ev);
      // The event number is folded into the 32 bits of the mask: 3 sets bit 3, 33 sets bit 1 and
      // -1 sets bit 31. Event 0 sets nothing.
      if (bit != 0) mask |= 1u << (((bit % 32) + 32) % 32);
    }
    // Init actions share bit 1 of the mask with event 1.
    if (hasInit) mask |= 2u;
  }
  look->eventMask = mask;
  look->autoShiftMode = GetObjectInt(I, "AutoShiftMode", "0");
  if (look->autoShiftMode != 0) {
    look->autoShiftX = GetObjectInt(I, "AutoShiftXFactor", "0");
    look->autoShiftY = GetObjectInt(I, "AutoShiftYFactor", "0");
  }
  look->dlgItemId = GetObjectInt(I, "DlgItemId", "0");
  look->dlgItem = look->dlgItemId != 0 ? FindDialogItem(look->dlgItemId) : nullptr;
  o->tooltip = GetObjectString(I, "Tooltip");
  look->userId = GetObjectString(I, "UserID");
  // The default has all 32 bits set, so an object without the key is shown on every page.
  o->PgMsk = XdlUnsigned(GetObjectString(I, "PagesMask", "4294967295"));
  look->read = true;
  stateKey_ = savedKey;
}

void XDialogCore::ReadStateLook(XDialogObject* o, const XDialogObjectLook* baseLook, XDialogObjectLook* look,
                                const XRect& rect, const DibCanvas* canvas) {
  if (!o || !look) return;
  int savedKey = stateKey_;
  const int key = look->key;
  *look = XDialogObjectLook{};
  look->key = key;
  // The base and placement keys are not states and read the plain keys; any other key makes
  // GetObjectString prefer the "[key]" variants until the old value is put back at the end.
  stateKey_ = key == kBaseLookKey || key == kPlacementLookKey ? 0 : key;
  const std::string& S = o->ObjSection;
  const int width = rect.right - rect.left + 1, height = rect.bottom - rect.top + 1;

  // The base colour comes first: the other colours of the state mix toward it.
  std::string baseText = GetObjectString(S, "BaseColor", "-1");
  // Numbers -1 to -4 choose baseColors 0 to 3, so -2 takes index 1. Anything lower samples the
  // canvas at the middle of the rect, which requires the background to be painted already; without
  // a canvas the base is kNoColor.
  int baseNumber = XdlInt(baseText);
  COLORREF base;
  if (baseNumber <= -1 && baseNumber >= -4) base = settings_.baseColors[static_cast<std::size_t>(-baseNumber - 1)];
  else if (baseNumber < 0) base = canvas ? canvas->GetPixel(rect.left + width / 2, rect.top + height / 2) : kNoColor;
  else base = XdlColor(baseText, settings_.baseColors[0]);
  look->baseColor = base;

  look->top = GetObjectInt(S, "Top", "0");
  look->clipMargins = GetObjectRect(S, "ClipMargines", "");
  look->text = GetObjectString(S, "Text");
  look->bmpFile = GetObjectString(S, "BmpFile");
  look->bmpIndex = GetObjectInt(S, "BmpIndex", "-1");
  // Which keys are read depends partly on the base look, so it must be read before a state look.
  // With a null base look the shifts and the text keys are skipped.
  if (baseLook && baseLook->bmpAlignment != 0) {
    look->bmpShiftX = GetObjectInt(S, "BmpShiftX", "0");
    look->bmpShiftY = GetObjectInt(S, "BmpShiftY", "0");
  }
  look->rectType = GetObjectInt(S, "RectType", "");
  if (look->rectType == 4 || look->rectType == 5) {
    std::string radius = GetObjectString(S, "RectCornerRadius", "9");
    look->cornerRadius = XdlInt(radius);
    // A percentage refers to the shorter side: "25%" of an 80 by 40 rect gives 25 * 40 / 100 = 10.
    // The product is formed in long long so that it cannot overflow an int.
    if (radius.find('%') != std::string::npos)
      look->cornerRadius = static_cast<int>(static_cast<long long>(look->cornerRadius) * std::min(width, height) / 100);
  }
  if (!look->bmpFile.empty()) {
    look->bitmapCache = GetObjectInt(S, "EnableBmpShadow") != 0;
    look->transparentColor = GetObjectColor(S, "BmpTransparentColor", "-1", base);
    look->transparentTolerance = GetObjectColor(S, "BmpTransparentTolerance", "0,0,0", kNoColor);
    look->effectString = GetObjectString(S, "BmpEffectStr");
  }
  look->externBounds = GetObjectString(S, "ExternBoundsPrcnt", "0,0,0,0");
  look->internBounds = GetObjectString(S, "InternBoundsPrcnt", "10,10,10,10");
  std::string middle = GetObjectString(S, "MiddleColor", "-1");
  look->middleColor = XdlInt(middle) < 0 ? XdlInt(middle) : static_cast<int>(XdlColor(middle, base));
  look->fillMode = GetObjectInt(S, "BgFillMode", "");
  if (look->fillMode != 0) {
    look->fillColor1 = GetObjectColor(S, "BgColor1", "255,255,255", base);
    look->fillColor2 = GetObjectColor(S, "BgColor2", "190,190,190", base);
  }
  if (look->rectType != 0) {
    look->frameWidth = GetObjectInt(S, "RectWidth", "1");
    look->frameColor1 = GetObjectColor(S, "RectColor1", "255,255,255", base);
    look->frameColor2 = GetObjectColor(S, "RectColor2", "0,0,0", base);
    look->frameColor3 = GetObjectColor(S, "RectColor3", "0,0,0", base);
  }
  // The base look's text decides whether the font and text keys are read, not the text of this
  // state.
  if (baseLook && !baseLook->text.empty()) {
    look->fontFace = GetObjectString(S, "Font", "Ariel");
    look->fontHeight = GetObjectDouble(S, "FontHeight", "25");
    look->fontBold = GetObjectInt(S, "FontBold", "0") != 0;
    look->fontUnderline = GetObjectInt(S, "FontUnderline", "0") != 0;
    look->fontItalic = GetObjectInt(S, "FontItalic", "0") != 0;
    look->textX = GetObjectInt(S, "TextX", "0");
    look->textY = GetObjectInt(S, "TextY", "0");
    look->textXAlign = GetObjectInt(S, "TextXAlign", "0");
    look->textYAlignWritten = GetObjectInt(S, "TextYAlign", "0");
    // A written alignment of 1 is stored as 0, and its centring is done below by moving textY;
    // textYAlignWritten keeps the original number for that test.
    look->textYAlign = look->textYAlignWritten == 1 ? 0 : look->textYAlignWritten;
    look->textXPercent = GetObjectInt(S, "TextXPercent", "0");
    // A value of -1 derives the anchor from the alignment: 100 for 2, 50 for 6 and otherwise 0.
    if (look->textXPercent == -1) look->textXPercent = look->textXAlign == 2 ? 100 : look->textXAlign == 6 ? 50 : 0;
    look->textYPercent = GetObjectInt(S, "TextYPercent", "0");
    look->textColor = GetObjectColor(S, "TextColor", "0", base);
    if (look->textColor == kNoColor) look->textColor = RGB(0, 0, 0);
    look->fontHeightRelative = GetObjectInt(S, "FontHeightRelative", "0");
    // A relative height replaces FontHeight: 50 in a rect 40 high gives 20. It must be settled
    // before the vertical shift below, which uses half the font height.
    if (look->fontHeightRelative != 0) look->fontHeight = static_cast<double>(look->fontHeightRelative) * height / 100;
    // A vertically centred text anchored at a percent of the height stands half its height higher.
    if (look->textYAlignWritten == 1 && look->textYPercent != 0) look->textY -= static_cast<int>(look->fontHeight / 2);
    look->shadowColor = GetObjectColor(S, "TextColorShadow", "-1", base);
    look->shadowShiftX = GetObjectInt(S, "TextShadowShiftX", "0");
    look->shadowShiftY = GetObjectInt(S, "TextShadowShiftY", "0");
    look->multiline = GetObjectInt(S, "TextMultiline", "1");
  }
  // Set after the fields are filled, so the look counts as read once it is complete.
  look->read = true;
  stateKey_ = savedKey;
}

void XDialogCore::ReadPlacementLook(XDialogObject* son, XDialogObjectLook* look) {
  if (!son || !look) return;
  int savedKey = stateKey_;
  stateKey_ = 0;
  const int key = look->key;
  *look = XDialogObjectLook{};
  look->key = key;
  // The parent's "_SonN" section, not the son's own: placement belongs to this use of the object.
  const std::string& I = son->sonSection;
  look->type = GetObjectString(I, "Type");
  look->location = GetObjectString(I, "Location", "10,10,80,300");
  look->dlgItemId = GetObjectInt(I, "DlgItemId", "0");
  look->dlgItem = look->dlgItemId != 0 ? FindDialogItem(look->dlgItemId) : nullptr;
  look->pagesMask = XdlUnsigned(GetObjectString(I, "PagesMask", "4294967295"));
  if (look->dlgItemId != 0) look->dlgItemLocation = GetObjectInt(I, "DlgItemLocation", "0");
  // Built from the sets now on the stack, so the parent's parameters must be pushed before this is
  // called and the son's own must not be.
  look->parameterSet = BuildParameterSet(I);
  // Written to the object as well, since HideWalk tests the page mask there. ReadBaseLook writes
  // the same field from the instance section.
  son->PgMsk = look->pagesMask;
  look->read = true;
  stateKey_ = savedKey;
}

XDialogObjectLook* XDialogCore::BaseLook(XDialogObject* object) {
  if (!object) return nullptr;
  // The look is created on first request and read once; after MarkLooksUnread the next call reads
  // the file's keys again into it.
  XDialogObjectLook* look = object->GetStateLook(kBaseLookKey, true);
  if (!look->read) ReadBaseLook(object, look);
  return look;
}

// Copies the look's values into the object, where code such as SyncWithDialogItems reads them
// directly. Call it again after the base look is reread, or the object keeps the old values.
void XDialogCore::CopyBaseLookToObject(XDialogObject* o, const XDialogObjectLook* b) {
  if (!o || !b) return;
  o->autoShiftMode = b->autoShiftMode;
  // The sign is dropped: factors of -3 and 3 both arrive as 3.
  o->autoShiftX = b->autoShiftX < 0 ? -b->autoShiftX : b->autoShiftX;
  o->autoShiftY = b->autoShiftY < 0 ? -b->autoShiftY : b->autoShiftY;
  o->dlgItemId = b->dlgItemId;
  o->dlgItem = b->dlgItem;
  o->UserID = b->userId;
  o->sensor = b->sensor;
  o->ObjType2 = b->objectType;
  o->spin = b->spin;
  o->actsImmediately = b->actsImmediately;
  o->stateMask = b->stateMask;
  o->eventMask = b->eventMask;
  o->opaqueDetector = b->opaqueDetector;
  o->useParentState = b->useParentState != 0;
  o->textFollowsItem = b->textFollowsItem;
  o->cascadeDirection = b->cascadeDirection;
  o->cascadeSpecialBits = b->cascadeSpecialBits;
  o->cascadeHdrMargins = b->cascadeHdrMargins;
  o->cascadeFixedMargins = b->cascadeFixedMargins;
  o->cascadeDataMargins = b->cascadeDataMargins;
  // ReadBaseLook fills the group for radio buttons alone, so for other types the object's own
  // value is left as it is.
  if (b->objectType == kObjRadio) o->radioGroup = b->radioGroup;
}
