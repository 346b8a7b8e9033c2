/*
 * Parses a layout from memory into wx's shared resources; a static set of loaded names makes
 * repeat calls return early.
 */
#include "platform/WxResources.h"

#include <set>
#include <string>

#include <wx/sstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

namespace plat {

bool LoadEmbeddedXrc(const char* xrcUtf8, const char* documentName) {
  static std::set<std::string> loaded;
  if (loaded.count(documentName)) return true;
  wxXmlResource* res = wxXmlResource::Get();
  res->InitAllHandlers();
  wxStringInputStream in(wxString::FromUTF8(xrcUtf8));
  auto* doc = new wxXmlDocument;
  if (!doc->Load(in, "UTF-8") || !doc->IsOk()) {
    delete doc;
    return false;
  }
  // The resources take the document over.
  if (!res->LoadDocument(doc, documentName)) return false;
  // Only a success is remembered, so a failed name is parsed again on the next call.
  loaded.insert(documentName);
  return true;
}

}  // namespace plat
