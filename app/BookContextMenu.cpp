/*
 * Builds the context menu for a place in a book page and carries out the entry chosen from it. A
 * reference is parsed once; its kind picks the wording of the menu, and its text and anchor are
 * handed to the host when a choice runs. The bookmenu ids are the only link between building and
 * running, so a new entry needs a case in both. The work itself is done by the BookMenuHost.
 */
#include "app/BookContextMenu.h"

#include "app/PageCommandDispatcher.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"

BookReference ParseBookReference(std::string_view reference) {
  BookReference r;
  r.text = std::string(reference);
  // Whatever is not recognised as a paragraph counts as a heading; no reference is rejected here.
  r.kind = IsParagraphReference(reference) ? BookReferenceKind::kParagraph : BookReferenceKind::kHeading;
  // The book page names the place before a heading and before a paragraph alike: the
  // reference with its blanks as 'B'.
  r.anchor = SpacesToB(reference);
  return r;
}

std::vector<MenuEntry> BuildBookContextMenu(const BookReference& reference, const BookMenuModes& modes) {
  using cp1255::W;
  // The kind changes only the wording; the ids are the same for both.
  const bool paragraph = reference.kind == BookReferenceKind::kParagraph;
  const bool book = modes.paneHasBook;
  std::vector<MenuEntry> menu = {
      {bookmenu::kUserComment, W("הוסף או ערוך הערה אישית"), book},
      {},
      {bookmenu::kPlaceBookmark, paragraph ? W("צור סימניה על פסקה זו") : W("צור סימניה על כותרת זו"), book},
      {bookmenu::kRememberHere,
       paragraph ? W("זכור את מקומי בספר זה - בפסקה זו") : W("זכור את מקומי בספר זה - בכותרת זו"), book},
      {},
      {bookmenu::kFloatingBookmark, W("צור סימניה צפה - שאינה קשורה לכותרת - F8"), book},
      {bookmenu::kRememberPlace, W("זכור את מקומי בספר זה - ללא קשר לכותרת - F9"), book},
  };
  // Either mode is enough. These entries concern the dictionaries, so they do not depend on the
  // pane having a book.
  if (modes.developer || modes.coEditor) {
    menu.push_back({});
    menu.push_back({bookmenu::kReloadDictionaries, W("טען מילון מחדש")});
    menu.push_back({bookmenu::kEditDictionary, W("ערוך מילון")});
    menu.push_back({bookmenu::kBuildFinalDictionary, W("בנה מילון משולב מכל המילונים")});
  }
  return menu;
}

// True means that the id belongs to this menu, not that the action succeeded.
bool RunBookContextMenuChoice(int id, const BookReference& reference, int pane, BookMenuHost& host) {
  switch (id) {
    case bookmenu::kUserComment: host.EditUserComment(reference.text, pane); return true;
    case bookmenu::kPlaceBookmark:
      // As the floating bookmark entry: Ctrl held asks the user for a text to go with it.
      host.AddBookmarkAtSelection(reference.anchor, pane, false, false, host.CtrlHeld() ? "<?>" : "", reference.text);
      return true;
    case bookmenu::kRememberHere:
      // Must come before the bookmark is added, because the add call names no file.
      host.SwitchToGeneralBookmarkFile();
      host.AddBookmarkAtSelection(reference.anchor, pane, true, false, "", reference.text);
      return true;
    case bookmenu::kFloatingBookmark: host.AddFloatingBookmark(host.CtrlHeld()); return true;
    case bookmenu::kRememberPlace: host.RememberMyPlace(); return true;
    case bookmenu::kReloadDictionaries:
    case bookmenu::kEditDictionary:
    // The menu id is passed on unchanged as the command id, so the two numberings must stay equal.
    case bookmenu::kBuildFinalDictionary: host.RunCommand(id); return true;
    default: return false;
  }
}
