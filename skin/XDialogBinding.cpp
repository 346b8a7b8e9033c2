// Objects bound to the dialog's real controls: the mirror of the controls into the objects on
// every tick, and taking the controls of undisplayed objects out of the way.
#include "platform/Clock.h"
#include "skin/XDialogBehaviour.h"
#include "skin/XDialogControl.h"

void XDialogBehaviour::EscapeItemText(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r' || c == '&') continue;
    if (c == '\n') {
      // A line feed takes two characters; a result longer than the buffer is cut at its end.
      if (out.size() + 2 > kEscapeBufferChars) break;
      out += "\\n";
      continue;
    }
    if (out.size() + 1 > kEscapeBufferChars) break;
    out += c;
  }
  text = std::move(out);
}

void XDialogBehaviour::SyncWithDialogItems() {
  if (!pendingItemTexts_.empty()) ApplyPendingItemTexts();
  const std::int64_t now = plat::NowMs();
  XDialogControl* focus = FocusedControl();
  if (focus && NavigationKeyDown()) lastKeyNav_ = now;
  if (static_cast<std::uint64_t>(now - lastKeyNav_) > static_cast<std::uint64_t>(kKeyboardFocusMs)) focus = nullptr;
  const int swap = Settings().swapOutMode;

  const int count = std::min(ObjectCount(), kMaxWalk);
  for (int i = 0; i < count; ++i) {
    XDialogObject* o = ObjectAt(i);
    XDialogControl* c = o->dlgItem;
    if (!c || o->dlgItemId == 0) continue;
    bool changed = false;
    if (swap != 2 && c->IsVisible() != o->UsrVsbl) {
      o->UsrVsbl = c->IsVisible();
      changed = true;
    }
    if (swap != 1) {
      const bool disabled = !c->IsEnabled();
      if (disabled != ((o->ObjState & StateDisabled) != 0)) {
        if (disabled) {
          o->ObjState |= StateDisabled;
          o->pressed = false;
          SetObjectFlags(o, o->ObjState & ~(StateHover | StatePressed));
        } else {
          o->ObjState &= ~StateDisabled;
        }
        changed = true;
      }
    }
    const bool focused = focus != nullptr && focus == c;
    if (focused != ((o->ObjState & StateFocused) != 0)) {
      if (focused) {
        o->ObjState |= StateFocused;
        BringIntoView(o, 4);
      } else {
        o->ObjState &= ~StateFocused;
      }
      changed = true;
    }
    if (o->ObjState & StateFocusByKey) SetObjectFlags(o, o->ObjState & ~(StateFocusByKey | StatePressed));
    if (o->ObjType2 == kObjRadio || o->ObjType2 == kObjCheck) {
      const bool checked = c->GetCheck();
      if (checked != ((o->ObjState & StateChecked) != 0)) {
        if (checked) o->ObjState |= StateChecked;
        else o->ObjState &= ~StateChecked;
        changed = true;
        if (o->ObjType2 == kObjRadio) {
          if (checked) {
            RunActions(o, kTrigChecked);
            RunActions(o, kTrigActivated);
          }
        } else {
          RunActions(o, checked ? kTrigChecked : kTrigUnchecked);
          RunActions(o, kTrigActivated);
        }
      }
    }
    if (o->textFollowsItem) {
      std::string text = c->GetText();
      if (text != o->lastItemText) {
        o->lastItemText = text;
        o->runtimeText = text;
        EscapeItemText(o->runtimeText);
        o->runtimeTextSet = true;
        changed = true;
      }
    }
    if (changed) InvalidateObject(o, false);
  }
}

void XDialogBehaviour::HideUndisplayedItems(XDialogObject* object, bool shown) { HideWalk(object, 0, -1, shown); }

void XDialogBehaviour::HideWalk(XDialogObject* o, int depth, int inheritedPage, bool parentShown) {
  if (depth > 16 || !o) return;
  // Sons are tested against the page their container shows (its own or the one it inherits),
  // so that a son shown on the active page keeps its control in place.
  const int page = o->LocalCurPage >= 0 ? o->LocalCurPage : inheritedPage;
  bool onPage = true;
  if (inheritedPage >= 0) onPage = (o->PgMsk >> (inheritedPage % 32)) & 1u;
  const bool displayed = onPage && parentShown && o->UsrVsbl && o->CscdVsbl;
  if (o->dlgItem && !displayed) {
    int location = 0;
    if (XDialogObjectLook* look = o->GetStateLook(kPlacementLookKey, false)) location = look->dlgItemLocation;
    PlaceDialogItem(o->dlgItem, location, o->rect, false, o);
  }
  for (XDialogObject* s = o->firstSon; s; s = s->nextSibling) HideWalk(s, depth + 1, page, displayed);
}
