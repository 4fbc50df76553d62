#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrel::text {

// The system's own texts. Messages about a file are the path, a line break and
// one of these. "decord" and "encord" are spelt as the tool has always shown
// them; people search for these texts.
inline constexpr std::string_view Finished = "終了しました";
inline constexpr std::string_view NotImageFile = "は画像ファイルではありません";
inline constexpr std::string_view FileExistsOverwrite = "は存在します。上書きしますか";
inline constexpr std::string_view Not256Colour = "は２５６色ビットマップファイルではありません";
inline constexpr std::string_view NotBmh = "はbmhファイルではありません";
inline constexpr std::string_view DecodeError = "error in decord";
inline constexpr std::string_view EncodeError = "error in encord(zero length)";
inline constexpr std::string_view TilFileExistsOverwrite = "ファイルは存在します。上書きしますか？";
inline constexpr std::string_view FolderExistsOverwrite = "フォルダは存在します。上書きしますか？";
inline constexpr std::string_view NotBitmap = "はビットマップファイルではありません";
inline constexpr std::string_view FixedFrameSize = "ヌビラカ形式は\n48*96でなければなりません";
inline constexpr std::string_view TilEncodeError = "error in encordtil";
inline constexpr std::string_view NotTil = "はtilファイルではありません";

// Failures that the original tool never noticed; worded like its other messages.
inline constexpr std::string_view CannotRead = "を読み込めません";
inline constexpr std::string_view CannotWrite = "を書き込めません";
inline constexpr std::string_view TooLarge = "は大きすぎて変換できません";
inline constexpr std::string_view BadImageSize = "は幅と高さが正しくありません";
inline constexpr std::string_view FrameSizeUnsupported =
    "は幅と高さが1から255のビットマップではありません";
inline constexpr std::string_view BadPalette = "はパレットが正しくありません";
inline constexpr std::string_view PixelsMissing = "は画素データが足りません";
inline constexpr std::string_view FrameSizeDiffers = "は00.bmpと幅か高さが違います";
inline constexpr std::string_view FramePaletteDiffers = "は00.bmpとパレットの色が違います";
inline constexpr std::string_view DiffersOnReading = "は読み返すと元と一致しません";
inline constexpr std::string_view TooLargeToShow = "は大きすぎて表示できません";
inline constexpr std::string_view OutOfMemory = "を変換するメモリが足りません";
inline constexpr std::string_view CannotConvert = "を変換できません";
inline constexpr std::string_view NameNotHeld = "は名前に扱えない文字が含まれています";

// What the library's callers are told where the programs would have asked.
inline constexpr std::string_view AlreadyExists = "は既に存在します";
inline constexpr std::string_view InvalidArgument = "の指定が正しくありません";

// The first frame file behind a gap in the numbers, which the TIL file does
// not hold: its path, a line break, then this.
inline std::string LeftOutBehindGap(std::string_view missingFrameFile) {
  std::string result("は");
  result += missingFrameFile;
  result += "が無いためTILに含まれません";
  return result;
}

// Old frame files that a replaced frame folder no longer holds, behind the
// folder's path and a line break.
inline std::string OldFramesRemoved(std::string_view first, std::string_view last,
                                    std::uint32_t count) {
  std::string result("から古いフレームファイル");
  result += first;
  if (count > 1) {
    result += "～";
    result += last;
  }
  result += "（";
  result += std::to_string(count);
  result += "個）を削除しました";
  return result;
}

inline std::string AboutFile(std::string_view path, std::string_view message) {
  std::string result(path);
  result += '\n';
  result += message;
  return result;
}

}  // namespace tavrel::text
