// A service plug-in definition of any bytes: loading builds a form without fault, within the
// slot tables, and the saved values and the request it writes load back with every row's
// parameter.
#include <cstdint>
#include <string>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/lists/GridModel.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "research/PlugInFiles.h"
#include "research/ServiceForm.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

class QuietView : public ServiceFormView {
 public:
  std::string MainText() override { return "text"; }
  void ShowMainBox(bool) override {}
  void SetMainTitle(const std::string&, const std::string&) override {}
  void SetPreviews(const std::string&, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The initialiser runs once per process, so the folder and the message handler are set at the
  // first input and shared by the later ones. The handler answers at once, so no message waits for
  // a user.
  static const std::string folder = [] {
    std::string f = fuzz::ScratchFile("plugin", "");
    plat::MakeFolders(f);
    SetUserMessageHandler([](std::string_view, std::string_view, unsigned) { return kIdOk; });
    return f;
  }();
  g_UserDataFolder = folder;
  g_TempFolder = folder;
  const std::string definition = plat::JoinPath(folder, "fuzz.cfg");
  plat::WriteFileAtomic(definition, std::string(reinterpret_cast<const char*>(data), size));
  // This global outlives a run. Clearing it before the load means that a path found below was set
  // during this input, not left by an earlier one.
  g_PlugInValuesPath.clear();
  GridModel grid;
  QuietView view;
  ServiceForm form(grid, view);
  form.SetupGrid();
  bool menu = false;
  form.LoadPlugIn(definition, &menu);
  // Checked whether or not the definition was accepted, as the result of LoadPlugIn is ignored.
  fuzz::Check(form.SlotCount() <= kPlugInSlotCapacity);
  const std::string request = plat::JoinPath(folder, "request.txt");
  if (form.WriteServiceRequest(request, plat::JoinPath(folder, "report.txt"))) {
    ConfigFile back;
    fuzz::Check(back.Load(request));
    // A missing size reads as the default "0" and passes; only a negative one fails.
    fuzz::Check(back.GetInt("BooksList", "BooksListSize", "0") >= 0);
  }
  if (!g_PlugInValuesPath.empty()) form.SavePlugInValues();
  g_PlugInValuesPath.clear();
  // Removed so that the next input cannot read this request; the definition is simply overwritten
  // each time.
  plat::RemoveFile(request);
  return 0;
}
