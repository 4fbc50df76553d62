#pragma once

namespace tavrel {

// How a TIL file is written.
struct TilOptions {
  bool Compress = true;     // the data block is packed as an HF block
  bool FixedFrame = false;  // the headerless 48x96 variant
};

// The three choices the window offers. Every start begins with these defaults.
struct ConvertOptions {
  bool ToBmh = true;  // BMP files go to BMH; false is TIL mode
  TilOptions Til{};
};

}  // namespace tavrel
