/*
 * Words the place and the cause of damage in a file as short English phrases. Fixed phrases are
 * views of string literals, while those with numbers are built as new strings on each call. Some
 * are whole reasons, others only fragments that complete a longer phrase, as the text for
 * EndsBefore's `what` does. Nothing is checked here: the functions print the values they are
 * given.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What info and a preview say about where a file stops being sound (the part)
// and why (the reason), as a person reads them.
namespace tavrel::text::damage {

// The parts of a file.
inline constexpr std::string_view Start = "start";
inline constexpr std::string_view Headers = "headers";
inline constexpr std::string_view Palette = "palette";
inline constexpr std::string_view Pixels = "pixels";
inline constexpr std::string_view HfHeader = "HF header";
inline constexpr std::string_view HfBlock = "HF block";
// The trailing colon and space let the inner part follow directly, as in "image inside: pixels".
inline constexpr std::string_view ImageInside = "image inside: ";  // before the image's own part
inline constexpr std::string_view WholeFile = "file";
inline constexpr std::string_view TilHeader = "header";
inline constexpr std::string_view DataBlockHfBlock = "HF block of the data block";
inline constexpr std::string_view FrameIndex = "frame index";

// `part` is turned into a string first, since a string_view cannot be joined to a literal with +.
// At(Pixels, 54) gives "pixels at offset 54".
inline std::string At(std::string_view part, std::uint64_t offset) {
  return std::string(part) + " at offset " + std::to_string(offset);
}

// `offset` is worded as relative to the data block, not to the file, and `frame` is printed as
// passed, with nothing added.
inline std::string FrameRecord(std::uint32_t frame, std::uint32_t offset) {
  return "frame " + std::to_string(frame) + ", record at data block offset " +
         std::to_string(offset);
}

// The reasons.
inline constexpr std::string_view NoBmSignature = "no \"BM\" signature: not a BMP file";
inline constexpr std::string_view NoHfMagic = "no \"HF\" magic";
inline constexpr std::string_view DataSizeBeyondBmp = "a data size beyond what a BMP file can hold";
inline constexpr std::string_view BeyondInt32 = "larger than a signed 32-bit size";
inline constexpr std::string_view ShorterThanFirstWord = "shorter than its own first word says";
inline constexpr std::string_view NoFrameCounted = "its first entry counts no frame";
inline constexpr std::string_view OfNoKind =
    "neither a BMP, a BMH nor a TIL file by its first bytes or its extension";

// Where a file of `size` bytes ends before what it should hold.
inline std::string EndsBefore(std::uint64_t size, std::string_view what) {
  // `what` is copied into the result, so a temporary string may be passed: EndsBefore(20,
  // BmpHeadersOf(54)) gives "the file ends at 20 bytes, before the 54 bytes of the file and
  // information headers".
  return "the file ends at " + std::to_string(size) + " bytes, before " + std::string(what);
}
inline std::string BmpHeadersOf(std::size_t bytes) {
  return "the " + std::to_string(bytes) + " bytes of the file and information headers";
}
inline std::string HfHeaderOf(std::size_t bytes) {
  return "the " + std::to_string(bytes) + "-byte header";
}
inline constexpr std::string_view FirstWord = "its first word";
inline std::string DataBlockAt(std::size_t offset) {
  return "the data block at " + std::to_string(offset);
}

// The sides are signed, so a negative one shows its minus sign. The range is fixed text here and
// must be kept in step with the check that leads to this reason.
inline std::string FramesOutsideSides(std::int32_t width, std::int32_t height) {
  return "frames of " + std::to_string(width) + "x" + std::to_string(height) +
         ", outside 1 to 255 pixels a side";
}
// `inFile` is the count after the comma: 500 and 120 give "its 500 bytes run past the end of the
// file, 120 bytes into it".
inline std::string BlockRunsPastEnd(std::int32_t blockSize, std::size_t inFile) {
  return "its " + std::to_string(blockSize) + " bytes run past the end of the file, " +
         std::to_string(inFile) + " bytes into it";
}
// The first number counts entries and the second bytes, so the two cannot be compared directly.
inline std::string EntriesRunPastDataBlock(std::uint32_t entries, std::size_t dataBlock) {
  return std::to_string(entries) + " entries run past the data block of " +
         std::to_string(dataBlock) + " bytes";
}
// One text covers both causes, and the numbers are the frame's sides, not the record's.
inline std::string RecordOutsideFrame(std::int32_t width, std::int32_t height) {
  return "the record reaches past the data block or outside the " + std::to_string(width) + "x" +
         std::to_string(height) + " frame";
}

}  // namespace tavrel::text::damage
