/*
 * String constants for the window's title, option labels, menu entries, message box buttons and
 * file filters, fixed at compile time.
 */
#pragma once

// The window's own texts, as the person sees them.
namespace tavrel::qt::caption {

inline constexpr char ApplicationTitle[] = "tavrel";
inline constexpr char Window[] = "tavrel Ver.0.01d";
inline constexpr char GroupBox[] = "BMP to ...";
inline constexpr char Bmh[] = "BMH";
inline constexpr char Til[] = "TIL";
inline constexpr char Compress[] = "圧縮する";
inline constexpr char FixedFrame[] = "ヌビラカ";
inline constexpr char FileMenu[] = "ファイル";
inline constexpr char Open[] = "開く";

inline constexpr char Ok[] = "OK";
// In Qt button text "&" marks the next letter as the shortcut, here Alt+Y.
inline constexpr char Yes[] = "はい(&Y)";
inline constexpr char No[] = "いいえ(&N)";
inline constexpr char InformationTitle[] = "情報";
inline constexpr char ConfirmationTitle[] = "確認";

// Qt reads the space-separated patterns inside the parentheses.
inline constexpr char ImageFilter[] = "画像ファイル (*.bmp *.bmh *.til)";
inline constexpr char AllFilesFilter[] = "すべてのファイル (*)";

}  // namespace tavrel::qt::caption
