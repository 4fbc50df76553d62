#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/messages.h"
#include "base/options.h"

namespace tavrel {

// The two kinds of overwrite question: the BMH conversions ask as information,
// the TIL conversions as confirmation. They differ in title and icon only.
enum class QuestionKind { Information, Confirmation };

enum class SkipReason {
  Missing,       // no such file
  NoFirstFrame,  // a folder (or, in TIL mode, a BMP file's folder) without "00.bmp"
  Duplicate,     // equal to an earlier entry of the same batch
};

// Where a batch stands: reported before each conversion, before each skip
// and once after the last path.
struct BatchProgress {
  std::size_t PathsDone = 0;  // entries finished: converted, declined, refused or skipped
  std::size_t PathsTotal = 0;
  std::string Current;          // the path being converted or skipped; empty after the last
  std::uint64_t BytesDone = 0;  // size of the sources handed to finished conversions
};

// Everything the core needs from whoever talks to the person: each front end
// implements it, the tests implement it with a scripted fake.
class Ui {
 public:
  virtual ~Ui() = default;

  // A modal plain message (title "tavrel", one OK button).
  virtual void ShowMessage(const std::string& text) = 0;

  // The message that ends a batch. A window shows it like any other message.
  virtual void ShowCompletion(const std::string& text) { ShowMessage(text); }

  // A modal Yes/No question about replacing an existing output. True only for
  // an explicit Yes: No, Esc and closing the box all decline.
  virtual bool AskOverwrite(const std::string& text, QuestionKind kind) = 0;

  // The answer every overwrite question gets without asking anyone, where
  // there is one (a command line told to say yes or no, or that cannot ask).
  // Only then may a batch convert several paths at a time.
  virtual std::optional<bool> StandingAnswer() { return std::nullopt; }

  // Let pending window events run (repaint, option clicks, queued drops).
  virtual void ProcessMessages() = 0;

  // The options as they stand right now; read at the moments the batch needs them.
  virtual ConvertOptions Options() = 0;

  // True once the person has asked to stop (window closed, Ctrl+C): the batch
  // then ends before its next path and shows nothing more.
  virtual bool StopRequested() { return false; }

  // A path that the batch passes over without converting it, named as it was
  // given; for a folder without its first frame, that folder (also where a
  // BMP file in it was given). Reported once per entry, after ProgressChanged
  // named it as the current path.
  virtual void PathSkipped(const std::string& /*path*/, SkipReason /*reason*/) {}

  // How far the batch has got. Separate from ProcessMessages, which stays the
  // event pump: a front end may show this or ignore it.
  virtual void ProgressChanged(const BatchProgress& /*progress*/) {}

  // A TIL file was made of the frames before a gap in the numbers: `leftOut`
  // is the first frame file behind it, which the series does not hold, and
  // `missing` the frame file whose absence ends the series. Told once the
  // TIL file is written; a window shows it as a message.
  virtual void FramesLeftOut(const std::string& leftOut, const std::string& missing) {
    ShowMessage(text::AboutFile(leftOut, text::LeftOutBehindGap(missing)));
  }

  // A frame folder was replaced, and `count` old frame files, `first` to
  // `last`, went with it: they would have continued the new series.
  virtual void OldFramesRemoved(const std::string& folder, const std::string& first,
                                const std::string& last, std::uint32_t count) {
    ShowMessage(text::AboutFile(folder, text::OldFramesRemoved(first, last, count)));
  }

  // Frames done of the running TIL conversion (the path of the last
  // ProgressChanged), reported after each frame.
  virtual void FramesProgressed(std::uint32_t /*done*/, std::uint32_t /*total*/) {}
};

}  // namespace tavrel
