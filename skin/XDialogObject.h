// The run-time records of a skinned dialog's objects: one XDialogObject per object of the skin
// (found by its dotted full name, e.g. Dialog.Buttons.Ok), and the look records that cache the
// keys read from the skin file for the object's base, its placement in its parent and each
// state it is drawn in.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/draw/Color.h"
#include "skin/Geometry.h"

class XDialogControl;
class XDialogObject;

// Object state bits (ObjState).
enum XDialogObjectState : std::uint32_t {
  StateHover = 0x01,
  StatePressed = 0x02,
  StateChecked = 0x04,
  StateDisabled = 0x08,
  StateHidden = 0x10,
  StateFocused = 0x20,
  StateFocusByKey = 0x40,
};

// Object types (ObjType). A spin button is given as 4 and kept as a push button with the spin flag.
enum XDialogObjectType : int {
  kObjNone = 0,
  kObjPushButton = 1,
  kObjCheck = 2,
  kObjRadio = 3,
  kObjSpin = 4,
  kObjSplitter = 5,
  kObjSlider = 6,
};

// Keys of the look records that are not state keys.
constexpr int kBaseLookKey = 1000000;
constexpr int kPlacementLookKey = 10000001;

// The keys read for one object in one role: the base look (state-independent keys), the
// placement look (what the parent's sons pass needs of a son) or one state look. Each kind fills
// only its own fields. A look is read on first use and kept until the object is cleared or the
// skin reloaded.
struct XDialogObjectLook {
  int key = 0;
  bool read = false;

  // ---- base ----
  int stateMask = 0;             // StateMaskBits
  bool actsImmediately = false;  // ActsImmediatlly (always for spin and slider)
  std::uint32_t eventMask = 0;   // from the Action%d_OnEvent / Action%d_OnInit keys
  bool textFollowsItem = false;  // TextUploadDlgItem
  bool opaqueDetector = true;    // OpaqueDetector
  bool sectionExists = false;    // the own section is in the loaded content
  int sensor = 0;                // EnableSensor
  int useParentState = 0;        // UseParentState
  int autoShiftMode = 0;         // AutoShiftMode
  int autoShiftX = 0;            // AutoShiftXFactor
  int autoShiftY = 0;            // AutoShiftYFactor
  int dlgItemId = 0;             // DlgItemId (base and placement)
  XDialogControl* dlgItem = nullptr;
  int objectType = 0;         // ObjType as stored (4 becomes 1)
  bool spin = false;          // type 4 or 6
  int radioGroup = 0;         // ObjRadioGroup
  std::string userId;         // UserID
  int cascadeDirection = 0;   // CascadeSonsDirection, 5 and 6 stored as 2
  XRect cascadeHdrMargins;    // CascadeHdrMargines
  XRect cascadeFixedMargins;  // CascadeFixedMargines
  XRect cascadeDataMargins;   // CascadeDataMargines
  std::uint32_t cascadeSpecialBits = 0;
  int bmpAlignment = 0;  // BmpAlignment
  int bmpMargin = 0;     // BmpMargSize
  bool bmpMarginPercent = false;
  int bmpWidth = 0;          // BmpWidth
  int bmpHeight = 0;         // BmpHeight
  std::string indirectType;  // IndirectType

  // ---- base and state ----
  std::string text;  // Text

  // ---- state ----
  int top = 0;                                // Top
  XRect clipMargins;                          // ClipMargines
  std::string bmpFile;                        // BmpFile
  int bmpIndex = -1;                          // BmpIndex
  std::string effectString;                   // BmpEffectStr
  int bmpShiftX = 0;                          // BmpShiftX
  int bmpShiftY = 0;                          // BmpShiftY
  int rectType = 0;                           // RectType
  int cornerRadius = 9;                       // RectCornerRadius, the percent already applied
  bool bitmapCache = false;                   // EnableBmpShadow
  COLORREF transparentColor = kNoColor;       // BmpTransparentColor
  COLORREF transparentTolerance = 0;          // BmpTransparentTolerance
  std::string externBounds = "0,0,0,0";       // ExternBoundsPrcnt
  std::string internBounds = "10,10,10,10";   // InternBoundsPrcnt
  int middleColor = -1;                       // MiddleColor (a colour when not negative)
  int fillMode = 0;                           // BgFillMode
  COLORREF fillColor1 = RGB(255, 255, 255);   // BgColor1
  COLORREF fillColor2 = RGB(190, 190, 190);   // BgColor2
  int frameWidth = 1;                         // RectWidth
  COLORREF frameColor1 = RGB(255, 255, 255);  // RectColor1
  COLORREF frameColor2 = RGB(0, 0, 0);        // RectColor2
  COLORREF frameColor3 = RGB(0, 0, 0);        // RectColor3
  std::string fontFace = "Ariel";             // Font
  double fontHeight = 25;                     // FontHeight, or the relative height
  bool fontBold = false;                      // FontBold
  bool fontUnderline = false;                 // FontUnderline
  bool fontItalic = false;                    // FontItalic
  int textX = 0;                              // TextX
  int textY = 0;                              // TextY
  int textXAlign = 0;                         // TextXAlign
  int textYAlign = 0;                         // TextYAlign, 1 (centred) stored as 0
  int textYAlignWritten = 0;                  // TextYAlign as written
  int textXPercent = 0;                       // TextXPercent (-1 resolved from the alignment)
  int textYPercent = 0;                       // TextYPercent
  COLORREF textColor = RGB(0, 0, 0);          // TextColor (-1 is black)
  int fontHeightRelative = 0;                 // FontHeightRelative
  COLORREF shadowColor = kNoColor;            // TextColorShadow
  int shadowShiftX = 0;                       // TextShadowShiftX
  int shadowShiftY = 0;                       // TextShadowShiftY
  int multiline = 1;                          // TextMultiline
  COLORREF baseColor = kNoColor;              // BaseColor, resolved

  // ---- placement ----
  std::string location = "10,10,80,300";  // Location
  std::uint32_t pagesMask = 0xFFFFFFFFu;  // PagesMask
  int dlgItemLocation = 0;                // DlgItemLocation
  std::string parameterSet;               // the Param%dName / Param%dValue pairs as "<name>^value^..."
  std::string type;                       // Type
};

// The state of a slider object (type 6, also a cascade's scroll bar).
struct XDialogSlider {
  double minimum = 0;
  double maximum = 100;
  double value = 0;
  double step = 10;
  double page = 1;
  int orientation = 0;  // 0 vertical, else horizontal
  int thumbSize = 16;   // negative: percent of the track
  int marginStart = 20;
  int marginEnd = 20;
  int extra = 0;        // the fifth number of SlideSettings
  int thumbLength = 0;  // computed by the slider geometry
  bool setByProgram = false;
};

// The animation settings and state of an object.
struct XDialogAnimation {
  bool act = false;   // running
  int AnimState = 0;  // current animated state
  int target = 0;     // goto
  bool direct = false;
  int AnimDivider = 1;
  std::array<int, 16> AnimStates{};
  int AnimSituation = 0;
  int stateCount = 0;  // number of animation states
  bool AnimEffectsOnlyBmp = false;
  int AnimHoverMixStates = 1;
  int MixState = 0;  // hover mix
  int counter = 0;   // ticks within the divider
};

class XDialogObject {
 public:
  XDialogObject() = default;
  XDialogObject(const XDialogObject&) = delete;
  XDialogObject& operator=(const XDialogObject&) = delete;

  // The look with that key; with create a missing one is appended (unread). Looks never move.
  XDialogObjectLook* GetStateLook(int key, bool create);
  // The object's slider, made with its defaults on the first call.
  XDialogSlider* GetSlider();
  // Marks every look unread.
  void MarkLooksUnread();
  int LookCount() const { return static_cast<int>(looks_.size()); }

  // Whether the rectangle holds a placed object.
  bool IsPlaced() const { return rect.left != kNotPlaced; }

  std::string LocalRelativeId;
  int job = 0;
  std::array<XDialogObject*, 7> jobSlots{};
  bool useParentState = false;
  bool highQualityStretch = false;
  bool textFollowsItem = false;
  bool runtimeTextSet = false;
  std::string runtimeText;
  std::string lastItemText;
  bool UsrVsbl = true;
  bool CscdVsbl = true;
  int showPercent = 100;
  int stateMask = -1;      // StateMaskBits; -1 until first drawn
  std::string sonSection;  // the son's own section, set by LoadSons
  std::string ObjSection;
  std::string ObjPath;
  std::string ObjLink;
  std::string shortName;
  std::int32_t nameHash = 0;
  std::uint32_t eventMask = 0;
  std::uint32_t ObjState = 0;
  XRect rect{kNotPlaced, -1, kNotPlaced, -2};  // inclusive
  XRect layoutRect;
  XRect cascadeArea;
  COLORREF transparentColor = kNoColor;
  COLORREF transparentTolerance = 0;
  int rectType = 0;
  const void* drawnBitmap = nullptr;  // the skin bitmap last drawn (hit testing)
  XRect innerRect;
  int sensor = 0;
  int ObjType2 = 0;
  bool spin = false;
  bool actsImmediately = false;
  int radioGroup = 0;
  XPoint shift;
  XPoint scroll;
  bool hasIndirectType = false;
  XDialogObject* nestedTypeObject = nullptr;
  XDialogObject* parent = nullptr;
  XDialogObject* firstSon = nullptr;
  XDialogObject* nextSibling = nullptr;
  XDialogObject* prevSibling = nullptr;
  int sonCount = 0;
  bool sonsLoaded = false;
  bool panel = false;
  int LocalCurPage = -1;
  std::uint32_t PgMsk = 0xFFFFFFFFu;
  int autoShiftMode = 0;
  int autoShiftX = 0;
  int autoShiftY = 0;
  int dlgItemId = 0;
  XDialogControl* dlgItem = nullptr;
  int top = 0;
  std::string UserID;
  bool opaqueDetector = true;
  XDialogAnimation anim;
  std::string tooltip;
  int cascadeDirection = 0;
  int cascadeDirectionWritten = 0;
  std::uint32_t cascadeSpecialBits = 0;
  XRect cascadeHdrMargins;
  XRect cascadeFixedMargins;
  XRect cascadeDataMargins;
  bool notCollapsible = false;
  int cascadeSize = 0;
  int rowItemWidth = 32;  // CascadeSize2
  int minSize = 0;
  int maxSize = INT_MAX;
  bool scrollPart = false;
  int scrollHideLocation = -1;
  std::uint32_t Act4Draw = 0;
  int Act4Bmp = 0;
  COLORREF baseColor = kNoColor;
  bool sliderThumb = false;

  // Mouse handling: the button went down on the object; auto-repeat timing (ms).
  bool pressed = false;
  int repeatInterval = 35;
  int repeatDelay = 300;
  std::int64_t lastRepeat = 0;
  // Actions: the OnInit actions have run.
  bool initDone = false;

 private:
  std::vector<std::unique_ptr<XDialogObjectLook>> looks_;
  std::unique_ptr<XDialogSlider> slider_;
  friend class XDialogCore;
};
