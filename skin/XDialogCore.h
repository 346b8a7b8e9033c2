// The logic of a skinned dialog without its window: where its XDL skin file lies and how it is
// loaded over the shared gallery "Galery.xdl" (and created from the built-in template when it is
// missing), the dialog-level [General] settings, the table of the dialog's objects, how one key
// of an object is resolved (state variants "Key[n]", parameters "<Name>:fallback", quotes), the
// look records, the sons of an object, clearing an object, and the typed key readers.
//
// XDialog (the wx dialog) derives from this class and fills in the window operations declared
// below as virtual functions; tests derive from it with fakes, so that all of this runs without
// a display. Everything runs on the user-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/config/ConfigFile.h"
#include "foundation/draw/Color.h"
#include "skin/DibCanvas.h"
#include "skin/FontCache.h"
#include "skin/Geometry.h"
#include "skin/SkinBitmap.h"
#include "skin/XDialogDrawContext.h"
#include "skin/XDialogObject.h"
#include "skin/XdlValues.h"

class XDialogControl;

// The notification a skinned dialog receives through OnXDialogEvent; lives for the call only.
struct XDialogEvent {
  enum Code : int {
    kActivated = 1,        // an object was activated (object, itemId, label)
    kGalleryReloaded = 5,  // the gallery changed on disk and the skin was reloaded
    kOwnerDraw = 8,        // the whole dialog has been drawn (drawContext)
    kRightButton = 9,      // right button down on an object (object, x, y, itemId, label)
    kTick = 10,            // a tick of the 50 ms skin timer
  };
  int code = 0;
  int x = 0;
  int y = 0;
  XDialogObject* object = nullptr;
  XDialogDrawContext* drawContext = nullptr;
  int itemId = 0;
  std::string label;
};

// The dialog settings of the skin's [General] section.
struct XDialogSettings {
  COLORREF eraseColor = 0;
  std::array<COLORREF, 4> baseColors{};  // GlobalBaseColor .. GlobalBaseColor4 (base -1 .. -4)
  int cornerSize = 0;
  int frameType = 0;        // ForceDialogFrameType
  int dragHeight = 0;       // DragDialogHeight
  int maximizeHeight = 0;   // MaximizeDlgHeight
  int swapOutMode = 0;      // SwapOutMode
  int dialogWidth = 0;      // first number of DialogWidth
  int dialogHeight = 0;     // first number of DialogHeight
  int minLayoutWidth = 0;   // second number of DialogWidth (kept from load to load)
  int minLayoutHeight = 0;  // second number of DialogHeight
  int animPeriodTicks = 6;  // AnimCycleMs in 50 ms ticks, rounded up
  bool hideDialogItems = false;
  bool multipleParentsRadioGroup = false;
  bool smartRadioUncheck = true;
};

class XDialogCore {
 public:
  static constexpr int kMaxObjects = 512;
  static constexpr int kParamStackCapacity = 512;
  static constexpr int kMaxSons = 9999;
  static constexpr int kMaxActions = 9998;
  static constexpr int kFirstStaticItemId = 30000;
  static constexpr unsigned kSkinTimerId = 9999;
  static constexpr int kSkinTimerMs = 50;
  static constexpr const char* kGalleryName = "Galery.xdl";

  explicit XDialogCore(unsigned idd);
  virtual ~XDialogCore();
  XDialogCore(const XDialogCore&) = delete;
  XDialogCore& operator=(const XDialogCore&) = delete;

  // ---- Skin folders (process-wide) ----
  // The program's own skin folder (read-only with the installed program) and the user's skin
  // folder in the user-data folder. Names are looked up in the user's folder first; files the
  // program creates go there. Without a user folder everything happens in the program's.
  static void SetSkinFolders(std::string programFolder, std::string userFolder);
  static const std::string& ProgramSkinFolder();
  static const std::string& UserSkinFolder();
  // The program's path, from which the default skin folder ("<name>_XDL/" beside it) and the
  // resource file name ("<name>.exe") are derived. Defaults to "di7" in the program folder.
  static void SetProgramPath(std::string path);
  static const std::string& ProgramPath();

  // ---- Initialisation and loading ----
  // Called first by a derived dialog's initialisation: numbers the unnamed static controls,
  // resolves the XDL and gallery paths, loads the skin, runs the OnInit actions, switches the
  // tooltips on and mirrors the controls once. Returns true.
  bool InitXDialog(const char* xdlName, const char* rootSection, const char* galleryName, bool autoReload,
                   bool nameIsPath, unsigned idd, const char* resourceFile);
  // (Re)builds the skin content (gallery, then the dialog's XDL merged over it; the XDL created
  // from the template when missing), the dialog settings and the objects.
  void LoadXdl(bool reload);
  std::string ResolveXdlPath(std::string_view name, bool keepExtension);
  std::string ResolveGalleryPath(std::string_view xdlPath, std::string_view galleryName);
  // The path up to and including its last separator; the whole path when it has none.
  static std::string FolderOfPath(std::string_view path);
  // name unchanged when it holds a drive or a separator; otherwise the skin file of that name
  // (the user's folder, then the program's, then the dialog's XDL folder, which is created when
  // missing).
  std::string MakeXdlFolderPath(std::string_view name);
  static bool IsDirectory(std::string_view path);
  static bool IsBmpFile(std::string_view path);
  // The built-in text of a new XDL file.
  static std::string_view DefaultXdlTemplate();

  // ---- Notifications to the derived dialog ----
  virtual void OnXDialogEvent(XDialogEvent* event);
  // Called during every skinned paint with the finished surface, before it is shown.
  virtual void OnCustomDraw(DibCanvas* dc);
  // The tick of the skin timer (and of every other timer the dialog passes on).
  virtual void OnTimer(unsigned id);
  // Draws the whole dialog (every object) into the surface, limited to the clip when given.
  // Without a surface the window side draws onto the window (see XDialog). Nothing happens while
  // the skin is not active.
  virtual void LayoutAndDraw(DibCanvas* dc, const XRegion* clip);

  // ---- Objects ----
  // Without byNameOrUserId the record whose full name is name (hash, then exact text); with it
  // the first record whose full name or UserID is name. add appends a record when none is found,
  // unless all 512 are in use (null then).
  XDialogObject* FindObject(std::string_view name, bool add, bool byNameOrUserId = false);
  // Among the sons of the object's parent, then among its own sons, the first whose
  // LocalRelativeId is id.
  XDialogObject* FindRelativeObject(XDialogObject* object, std::string_view id);
  XDialogObject* FindObjectByItemId(int dlgItemId);
  XDialogObject* FindObjectByItemWnd(const XDialogControl* control);
  int ObjectCount() const { return objectCount_; }
  // The dialog's control with that id (null when there is none).
  virtual XDialogControl* FindDialogItem(int id) {
    (void)id;
    return nullptr;
  }
  // The same among the dialog's own controls only: none inside another skinned dialog or
  // window of its own that the dialog holds (which may use the same numbers).
  virtual XDialogControl* FindOwnDialogItem(int id) { return FindDialogItem(id); }
  XDialogObject* ObjectAt(int index);

  // Finds, creates and links the sons of parent ("<section>_Son1", "_Son2", ... up to the first
  // without a Name); returns how many were found.
  int LoadSons(XDialogObject* parent);
  // Marks every son below parent as not placed.
  void UnplaceSons(XDialogObject* parent);
  // Restores the window from maximized or minimized and puts its rounded corners back.
  void RestoreDialog();
  // Maximizes the window with square corners.
  void MaximizeDialog();
  // Resets one record as a reload of the skin resets them all; its section name is given back
  // unless alsoSection. The argument between is ignored.
  void ClearObject(XDialogObject* object, int ignored, bool alsoSection);
  static bool FilesAreIdentical(std::string_view pathA, std::string_view pathB);

  // ---- Looks ----
  // Read the keys of a look from the loaded content (the object's ObjSection and ObjLink must be
  // set). The base look with the state key 0; a state look with its own key as state key (rect:
  // the object's rectangle, inclusive; canvas: what lies under it, for BaseColor values that take
  // the colour at the object's centre); the placement look from the son's instance section.
  void ReadBaseLook(XDialogObject* object, XDialogObjectLook* look);
  void ReadStateLook(XDialogObject* object, const XDialogObjectLook* base, XDialogObjectLook* look, const XRect& rect,
                     const DibCanvas* canvas);
  void ReadPlacementLook(XDialogObject* son, XDialogObjectLook* look);
  // The base look of the object, read when unread.
  XDialogObjectLook* BaseLook(XDialogObject* object);
  // Copies what the drawing keeps in the record from the base look.
  void CopyBaseLookToObject(XDialogObject* object, const XDialogObjectLook* base);
  // The parameter set of a son: "<name>^value" pairs joined by '^' from Param1Name/Param1Value ...
  std::string BuildParameterSet(std::string_view instanceSection);

  // ---- Key resolution ----
  // One key of an object: while a state key is current the "Key[n]" variant first; a missing or
  // empty value gives the default; "<Name>:fallback" is looked up on the parameter stack; a
  // leading single quote is dropped.
  std::string GetObjectString(std::string_view section, std::string_view key, const char* defaultText = nullptr,
                              const char* comment = nullptr);
  std::int32_t GetObjectInt(std::string_view section, std::string_view key, const char* defaultText = nullptr,
                            const char* comment = nullptr);
  std::int32_t GetObjectDouble(std::string_view section, std::string_view key, const char* defaultText = nullptr,
                               const char* comment = nullptr);
  XRect GetObjectRect(std::string_view section, std::string_view key, const char* defaultText = nullptr,
                      const char* comment = nullptr);
  COLORREF GetObjectColor(std::string_view section, std::string_view key, const char* defaultText, COLORREF base);
  // The state key that selects "Key[n]" variants (0: none).
  int CurrentStateKey() const { return stateKey_; }
  void SetCurrentStateKey(int key) { stateKey_ = key; }
  // The parameter stack of the drawing pass (at most 512 sets). Push refuses when full.
  bool PushParameterSet(std::string set);
  int ParameterStackHeight() const { return static_cast<int>(paramStack_.size()); }
  void PopParameterSets(int height);
  void ClearParameterStack() { paramStack_.clear(); }

  // ---- Drawing helpers ----
  COLORREF BlendColors(COLORREF a, COLORREF b, int percent) const { return MixColors(a, b, percent); }
  // The nine-part placement of a bitmap view; the object (may be null) gives the high-quality
  // stretch flag.
  void DrawNineSlice(DibCanvas* target, const BitmapView& bitmap, int width, int height, int x, int y,
                     const float* bounds, int middle, const XDialogObject* object);
  static void DrawOutline(DibCanvas* dc, const XRect* rect) { ::DrawOutline(dc, rect); }
  FontCache& Fonts() { return fonts_; }
  const XPen& FocusPen(bool byKeyboard) const { return byKeyboard ? redDottedPen_ : blackDottedPen_; }

  // ---- Layout and drawing pass (XDialogLayout.cpp, XDialogDraw.cpp) ----
  static constexpr int kMaxNesting = 16;
  enum class PassMode { Draw, LayoutOnly };
  PassMode GetPassMode() const { return passMode_; }
  void SetPassMode(PassMode mode) { passMode_ = mode; }
  // A Location value against a reference rectangle (both inclusive).
  static void EvalLocation(XRect* out, const XRect& reference, std::string_view text);
  // The sons pass of a drawn object: places, shows or hides and draws every son.
  void ReadObjectPlacement(XDialogObject* parent, XDialogDrawContext* context);
  void PlaceDialogItem(XDialogControl* control, int dlgItemLocation, const XRect& rect, bool displayed,
                       XDialogObject* object);
  void MoveFocusFromHidden(XDialogControl* control);
  // The object pass; returns the object's margins (left, top, right, bottom).
  XRect LoadObject(DibCanvas* dc, std::string_view ownSection, int x, int y, int width, int height, int depth,
                   std::string_view fullName, std::uint32_t parentState, std::string_view instanceSection,
                   XDialogObject* parent, const XRegion* update, int page, XDialogObject* object);
  void ReadObjectLook(XDialogObjectLook* base, XDialogObjectLook* state, XDialogObject* object,
                      XDialogDrawContext* context);
  void DrawObjectText(XDialogObjectLook* base, XDialogObjectLook* state, XDialogObject* object,
                      XDialogDrawContext* context, std::string_view text, int x, int y, int width, int height,
                      DibCanvas* dc);
  void AlignBitmapRect(XDialogObject* object, const XDialogObjectLook* base, const XDialogObjectLook* state, int* width,
                       int* height, int* x, int* y);
  // Selects the cell of a grid picture (the whole picture without a grid).
  void SelectBitmapCell(SkinBitmap* bitmap, std::string_view file, int index, int width, int height);
  static void DrawRoundedFrame(DibCanvas* dc, const XRect& rect, int radius, COLORREF light, COLORREF dark,
                               int penWidth, bool usePens);
  // The root layout: the root section over the client area (raised to the minimum layout size).
  void LoadObjectTree(DibCanvas* dc, const XRegion* clip);
  SkinBitmapCache& Bitmaps() { return bitmaps_; }
  // The full path of a skin picture named by a key.
  std::string SkinPicturePath(std::string_view name) const;
  // The "XDialog nesting too deep" text of the last pass, handed out once per dialog (the
  // window shows it after the paint, never from inside it).
  std::string TakeNestingMessage();

  // ---- Paint, erase, size and tick (XDialogCycle.cpp) ----
  enum class EraseAction { FillButtonFace, Skip, FillEraseColor };
  // Extra pixels of the paint surface beyond the client area on each axis.
  static constexpr int kPaintMargin = 32;
  // Paints the dialog into the surface (made at least client + 52 pixels): the erase colour,
  // every object within the update region, OnCustomDraw. Returns false when the skin is off or
  // drawing is suspended. excluded receives the areas of visible controls marked '!'.
  bool PaintToCanvas(DibCanvas& canvas, int clientWidth, int clientHeight, const XRegion* update, XRegion* excluded);
  EraseAction EraseBackground();
  // The resize: corners again, every object laid out afresh, the frame redrawn.
  void HandleSize(bool maximized);
  void SetDrawingSuspended(bool on) { drawSuspended_ = on; }
  bool DrawingSuspended() const { return drawSuspended_; }
  bool RepaintPending() const { return repaintPending_; }
  void ClearRepaintPending() { repaintPending_ = false; }
  void SetPaintExcludesMarkedItems(bool on) { excludeMarked_ = on; }
  bool PaintExcludesMarkedItems() const { return excludeMarked_; }

  // ---- State ----
  ConfigFile& Content() { return content_; }
  const XDialogSettings& Settings() const { return settings_; }
  XDialogSettings& MutableSettings() { return settings_; }
  unsigned ResourceId() const { return resourceId_; }
  const std::string& XdlFolder() const { return xdlFolder_; }
  const std::string& XdlPath() const { return xdlPath_; }
  const std::string& GalleryPath() const { return galleryPath_; }
  const std::string& RootSection() const { return rootSection_; }
  const std::string& ResourceFileName() const { return resourceFile_; }
  bool SkinActive() const { return skinActive_; }
  bool WatchXdl() const { return watchXdl_; }
  bool AutoReload() const { return autoReload_; }
  bool ActionsEnabled() const { return actionsEnabled_; }
  bool ActionsInitEnabled() const { return actionsInitEnabled_; }
  bool Initialised() const { return initialised_; }
  bool Loading() const { return loading_; }
  void SetLoading(bool on) { loading_ = on; }
  const std::string& RootBitmapName() const { return rootBmpFile_; }
  int RootMiddleColor() const { return rootMiddleColor_; }
  bool RootPaintsBackground() const { return rootPaintsBackground_; }
  std::int32_t TickCount() const { return tickCount_; }
  std::int64_t GalleryWriteTime() const { return galleryWriteTime_; }
  // The next id for an unnamed static control: 30000, 30001, ...
  int NextStaticItemId() { return kFirstStaticItemId + staticIdCounter_++; }

 protected:
  // ---- Window operations, filled in by the dialog window ----
  // Numbers the unnamed static controls (NextStaticItemId).
  virtual void NumberStaticChildren() {}
  // The dialog's own initialisation of its controls (data transfer to the controls).
  virtual void InitDialogControls() {}
  virtual void StartSkinTimer(int periodMs) { (void)periodMs; }
  virtual void StopTimers() {}
  // The window's normal-position rectangle (inclusive); all zero when there is no window.
  virtual XRect WindowNormalRect() { return XRect{}; }
  // 1: add the caption and the resizing frame; 2: remove both.
  virtual void ForceFrameType(int type) { (void)type; }
  virtual void ApplyCornerSize(int cornerSize) { (void)cornerSize; }
  virtual void ApplyDialogSize() {}
  // Builds the objects after a load: the layout-and-draw pass on the window (reload), or the
  // layout-only pass off-screen that places every object of every page (first load).
  virtual void BuildObjects(bool reload);
  virtual void RunInitActions() {}
  // Shows or hides the controls bound to objects of the root's subtree by the pages in force.
  virtual void ApplyRootPages(XDialogObject* root) { (void)root; }
  virtual void EnableSkinTooltips() {}
  virtual void SyncWithDialogItems() {}
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  virtual void RestoreWindow() {}
  virtual void MaximizeWindow() {}
  // Redraws the window's frame.
  virtual void RedrawFrame() {}
  // Asks for the object's rectangle to be painted again.
  virtual void InvalidateObjectRect(const XDialogObject* object) { (void)object; }
  // The client area's size (0 x 0 without a window).
  virtual XSize ClientSize() { return XSize{}; }
  // Asks for the whole client area to be painted again (erase: background first).
  virtual void InvalidateAll(bool erase) { (void)erase; }
  // The dialog's child controls in window order (focus moves among them).
  virtual std::vector<XDialogControl*> ChildControls() { return {}; }
  // Hides every child window (HideDialogItems), after each paint.
  virtual void RefreshChildWindows() {}
  // Steps of the tick and of the pass that the mouse handling, motion, animation and actions
  // fill in.
  virtual void TickMouse() {}
  virtual void StepMovingObjects() {}
  virtual void StepAnimations() {}
  virtual bool CascadeFadeRunning(const XDialogObject* object) {
    (void)object;
    return false;
  }
  virtual void StartAnimation(XDialogObject* object) { (void)object; }
  virtual void RunObjectActions(XDialogObject* object, int event) {
    (void)object;
    (void)event;
  }
  // Sets the thumb of a slider along its track (rect holds its extent across the track).
  virtual void PlaceSliderThumb(XDialogObject* slider, XDialogObject* thumb, XRect* rect) {
    (void)slider;
    (void)thumb;
    (void)rect;
  }

  void ResetRecord(XDialogObject* object);
  void RaiseEvent(int code);

 private:
  bool CreateXdlFromTemplate();
  std::string FindSkinFile(std::string_view fileName);
  const char* LookupParameter(std::string_view name) const;

  unsigned resourceId_ = 0;
  std::string xdlFolder_;
  std::string xdlPath_;
  std::string galleryPath_;
  std::string rootSection_;
  std::string resourceFile_;
  ConfigFile content_;
  std::unique_ptr<XDialogObject[]> objects_;
  int objectCount_ = 0;

  bool skinActive_ = true;
  bool watchXdl_ = true;
  bool autoReload_ = false;
  bool actionsEnabled_ = true;
  bool actionsInitEnabled_ = true;
  bool initialised_ = false;
  bool loading_ = false;

  XDialogSettings settings_;
  std::string rootBmpFile_;
  int rootMiddleColor_ = -1;
  bool rootPaintsBackground_ = false;
  std::int32_t tickCount_ = 0;
  std::int64_t galleryWriteTime_ = 0;
  int staticIdCounter_ = 0;

  XPen blackDottedPen_{kPenDot, 1, RGB(0, 0, 0)};
  XPen redDottedPen_{kPenDot, 1, RGB(255, 0, 0)};
  FontCache fonts_;

  int stateKey_ = 0;
  std::vector<std::string> paramStack_;

  // Layout, drawing and the paint cycle.
  SkinBitmapCache bitmaps_;
  PassMode passMode_ = PassMode::Draw;
  bool reloadingBitmaps_ = false;
  bool drawSuspended_ = false;
  bool repaintPending_ = false;
  bool excludeMarked_ = false;
  std::string nestingMessage_;
  bool nestingShown_ = false;
  struct GridInfo {
    bool grid = false;
    int columns = 0;
    int rows = 1;
  };
  std::vector<std::pair<std::string, GridInfo>> gridInfo_;
  // The skin files' change marks seen on the last tick, waiting to be stable for one tick.
  std::int64_t pendingXdlStamp_ = -1;
  std::int64_t pendingGalleryTime_ = -1;
};
