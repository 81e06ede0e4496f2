// CR LF folding, for every reader of typed or piped lines: a line may end in
// CR, LF or CR LF, and CR LF ends one line, not two.
#pragma once

#include <cstdint>

namespace tarnwick {

class CrLfFolding {
 public:
  // Every byte read passes through here, in order; true for the LF of a
  // CR LF pair, which the reader drops.
  bool folds(std::uint8_t byte) {
    const bool after_cr = after_cr_;
    after_cr_ = byte == '\r';
    return after_cr && byte == '\n';
  }
  // The next byte starts afresh (a CR before it no longer pairs with it).
  void forget() { after_cr_ = false; }

 private:
  bool after_cr_ = false;
};

}  // namespace tarnwick
