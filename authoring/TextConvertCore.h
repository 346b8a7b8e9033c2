// The conversion workbench without its window: the parameters, the two panes and the mode,
// loading a file into the input pane, saving the output pane over a file with two generations
// of backups, the one-step undo, and the folder and marked-book flows. The window derives from
// it and exchanges the fields with its controls through ReadFields and WriteFields.
#pragma once

#include <string>

#include "authoring/TextConvertModes.h"
#include "search/CheckedBooks.h"

class ToolHost;

// The book loaded with "Load", the target of "Save"; empty until then.
extern std::string g_ConvertBookPath;

class TextConvertCore : public TextConvertModes, public BookFileConverter {
 public:
  // The initial parameters: the write fields hold "~ ", the find fields are empty.
  explicit TextConvertCore(ToolHost& host);
  ~TextConvertCore() override = default;

  // "Convert/In" and "Convert/Out" in the user-data folder (made on first use).
  static std::string ConvertInFolder();
  static std::string ConvertOutFolder();

  // Runs the current mode over the input pane (see ConvertText); an index outside 0 to 19 does
  // nothing. fileFlow: the input is a book's text, whose final line break ends its last line.
  virtual void RunConversion(bool fileFlow = false);
  // Loads a text file into the input pane, each line with CR LF; false when it cannot be read.
  bool LoadFile(const std::string& path);
  // Writes the output pane over a file: the whole text to "<path>.tmp", then ".bak" rotated to
  // ".bak2", the book kept as ".bak", and the work file renamed over the book. False, with the
  // book and both backups as they were, when any step fails.
  bool SaveOutput(const std::string& path);
  // Puts ".bak" back over the book (the replaced text kept in "Backups" first) and ".bak2" in
  // the place of ".bak"; false when there is no ".bak" or a step failed.
  bool UndoLastSave(const std::string& path);
  // The folder flow: every "*.txt" of the input folder converted into the output folder.
  void ConvertFolder();
  // True (after showing the refusal) when the mode chosen writes files instead of an output,
  // which the folder and marked-book flows cannot use.
  bool RefuseFileFlow();

  // The marked-book services' calls: load, convert with the current mode and fields, save; and
  // the undo of the last save.
  void ConvertBookFile(const std::string& path) override;
  void UndoBookFile(const std::string& path) override { UndoLastSave(path); }

  ConvertParams m_param;  // A to H
  std::string m_input;    // the input pane (Windows-1255, CR LF)
  std::string m_output;   // the output pane
  int m_mode = 0;

 protected:
  // The window takes the fields from its controls and puts them back; the core has none.
  virtual void ReadFields() {}
  virtual void WriteFields() {}
  virtual void SetCaptionText(const std::string& /*caption*/) {}
  virtual void RedrawNow() {}
  ToolHost& Host() { return m_host; }

 private:
  ToolHost& m_host;
};
