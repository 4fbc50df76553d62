#pragma once

namespace tavrel {

// What became of one conversion. The batch goes on whatever it was; the
// command line turns Refused into its exit status.
enum class Outcome {
  Converted,
  Declined,  // the person answered No to the overwrite question
  Refused,   // the input was rejected or a read or write failed; a message said why
};

}  // namespace tavrel
