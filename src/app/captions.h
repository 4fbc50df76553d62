#pragma once

#include <string_view>

// The window's own texts, as the person sees them, shared by every toolkit.
namespace tavrel::app::caption {

inline constexpr std::string_view ApplicationTitle = "tavrel";
inline constexpr std::string_view Window = "tavrel Ver.0.01d";
inline constexpr std::string_view GroupBox = "BMP to ...";
inline constexpr std::string_view Bmh = "BMH";
inline constexpr std::string_view Til = "TIL";
inline constexpr std::string_view Compress = "圧縮する";
inline constexpr std::string_view FixedFrame = "ヌビラカ";
inline constexpr std::string_view FileMenu = "ファイル";
inline constexpr std::string_view Open = "開く";

inline constexpr std::string_view Ok = "OK";
inline constexpr std::string_view Yes = "はい(&Y)";
inline constexpr std::string_view No = "いいえ(&N)";
inline constexpr std::string_view InformationTitle = "情報";
inline constexpr std::string_view ConfirmationTitle = "確認";

// The open dialog's two filters: a name and its patterns.
inline constexpr std::string_view ImageFilterName = "画像ファイル";
inline constexpr std::string_view ImagePatterns = "*.bmp;*.bmh;*.til;";
inline constexpr std::string_view AllFilesFilterName = "すべてのファイル";
inline constexpr std::string_view AllFilesPatterns = "*.*;";

// The preview window.
inline constexpr std::string_view PreviewMenu = "プレビュー…";
inline constexpr std::string_view PreviewTitle = " - プレビュー";  // behind the file's name
inline constexpr std::string_view Play = "再生";
inline constexpr std::string_view Pause = "一時停止";
inline constexpr std::string_view Speed = "速さ";
inline constexpr std::string_view FramesPerSecond = "コマ/秒";
inline constexpr std::string_view ZoomLabel = "拡大";
inline constexpr std::string_view ExportMenu = "書き出し";
inline constexpr std::string_view ExportFrame = "このフレームをPNGに…";
inline constexpr std::string_view ExportSheet = "全フレームを1枚のPNGに…";
inline constexpr std::string_view Reload = "読み直す";
inline constexpr std::string_view PngFilterName = "PNG画像";
inline constexpr std::string_view PngPatterns = "*.png";
inline constexpr std::string_view Exported = "に書き出しました";  // behind the PNG's name
// The fixed-frame variant holds no palette: its frames take one of the tool's own.
inline constexpr std::string_view BuiltInPalette = "内蔵パレット";

// The preview's facts line.
inline constexpr std::string_view SizeTimes = "×";   // between width and height
inline constexpr std::string_view Bytes = "バイト";  // behind the file's size
inline constexpr std::string_view OfBmpBefore =
    "（BMPの";  // the ratio to the BMP between these two
inline constexpr std::string_view OfBmpAfter = "）";
inline constexpr std::string_view Bmp = "BMP";  // beside Bmh and Til above
inline constexpr std::string_view Rle8 = "RLE8";
inline constexpr std::string_view Uncompressed = "無圧縮";
inline constexpr std::string_view HfPacked = "HF圧縮";
inline constexpr std::string_view Frames = "フレーム";  // behind the count
inline constexpr std::string_view Variant = "形式";     // behind the fixed-frame variant's name
inline constexpr std::string_view OrdinaryVariant = "通常形式";

// A folder the batch passes over for want of its first frame file, behind its path and a line
// break.
inline constexpr std::string_view NoFirstFrame = "には00.bmpがありません";

// What a failure without a description of its own is shown as.
inline constexpr std::string_view UnknownFailure = "予期しないエラーが発生しました";

}  // namespace tavrel::app::caption
