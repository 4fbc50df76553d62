#pragma once

namespace tavrel {

// The three choices the window offers. Every start begins with these defaults.
struct ConvertOptions {
  bool ToBmh = true;        // BMP files go to BMH; false is TIL mode
  bool Compress = true;     // TIL data blocks are packed as an HF block
  bool FixedFrame = false;  // TIL files are written in the headerless 48x96 variant
};

}  // namespace tavrel
