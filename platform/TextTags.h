// Style tags put straight in a multi-line text control's toolkit buffer, for texts whose runs
// are many: the control's own style change takes the old tags off a run and makes the font
// from its attributes again at every run, which costs tens of microseconds each.
// Only user-interface code includes this header.
#pragma once

#include <memory>
#include <vector>

class wxTextCtrl;

namespace plat {

// The toolkit's text buffer of a multi-line control, asked of its view while the control is
// not frozen (a frozen control's view shows an empty buffer of its own); null where there is
// none (another toolkit, a single-line control, a frozen one).
void* TextBufferOf(wxTextCtrl* control);

// Formats put on a text whose characters all carry the same tags (the text's own): the caller
// styles the first run of each format through the control, which makes that format's tags,
// and hands them over with Learn; Put then gives every run its format's tags, one tag at a time
// over each stretch of neighbouring runs that need it. Each character ends with the tags the
// control's own style change would have left on it.
class UniformTextStyler {
 public:
  // A run of the text and its format: -1 the text's own, else a number Learn gave.
  struct Run {
    long from, to;
    int format;
  };

  // Not Ok where buffer is null or does not hold length characters.
  UniformTextStyler(void* buffer, long length);
  ~UniformTextStyler();
  UniformTextStyler(const UniformTextStyler&) = delete;
  UniformTextStyler& operator=(const UniformTextStyler&) = delete;

  bool Ok() const;
  // The tags of the character at pos, just styled by the control: a new format's number.
  int Learn(long pos);
  // Gives every run its format's tags; runs is the whole text in order.
  void Put(const std::vector<Run>& runs);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace plat
