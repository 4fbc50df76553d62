#pragma once

#include <cstdint>
#include <string>

#include "base/outcome.h"
#include "convert/ui.h"
#include "formats/bmp.h"
#include "io/files.h"

namespace tavrel {

// Images from this size on are packed and unpacked piece by piece.
inline constexpr std::uint64_t InPiecesFrom = std::uint64_t{8} << 20;

// Packs the 8-bit BMP file `path`, open in `file`, whose headers were judged
// as `header`, into the BMH file `output`, reading, coding and writing it a
// piece at a time on two threads: neither the image nor the block is ever in
// memory whole, since fresh memory costs more than all the rest. Everything
// is read through `file`, so a file put in its place meanwhile plays no part.
// The file is read twice, once to count its bytes and once to code them; a
// file whose bytes change in between is refused rather than packed wrong.
Outcome PackBmpInPieces(const std::string& path, FileReader& file, const BmpHeader& header,
                        const std::string& output, Ui& ui);

// Unpacks the BMH file open in `file`, whose 32-byte `header` JudgeBmhHeader
// accepted, into the BMP file `output` a piece at a time: its payload read a
// window at a time, each stretch of it decoded on two threads at once, one of
// which writes the stretch before meanwhile. Neither file is ever in memory
// whole.
Outcome UnpackBmhInPieces(const std::string& path, FileReader& file, ByteView header,
                          const std::string& output, Ui& ui);

}  // namespace tavrel
