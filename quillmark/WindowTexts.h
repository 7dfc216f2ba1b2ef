#pragma once
// The texts that the window shows for what the character data did. The data answers with
// outcomes; the words are the window's.

#include <QString>
#include <cstdint>
#include <optional>

#include "Generate.h"

// Box texts as the program's design gives them: "\r\n" and a lone "\r" break lines.
inline constexpr const char* kOverwriteQuestion =
    "Character not assigned, or already existed!\rIgnore to overwrite, or cancel to skip";
inline constexpr const char* kNothingToSave = "You need to generate data first!";
inline constexpr const char* kSavedQuestion = "Have you saved the generated data yet?";
inline constexpr const char* kNotLoaded = "The picked picture could not be loaded.";
// Save's hint as designed; the window adds the folder it writes into.
inline constexpr const char* kSaveHint =
    "Click here to generate the data files, NEURAL.DAT, NEURON.TXT and ROWCOL.TXT";

// A box text as the window shows it, with its line breaks as Qt's.
QString BoxText(const char* Text);

// How the window answers a refused "Generate data": an error box of its own with an OK
// button, or the standard error box.
struct TRefusalText {
  bool StandardError = false;
  QString Text;
};
// Nothing for a refusal that shows no text (a single cell, a declined question) and for a
// generated character.
std::optional<TRefusalText> RefusalText(const TGenerateResult& Result);

// Status panel 1: the maxima, each number at least two characters wide, filled with blanks.
QString MaxText(int32_t MaxY, int32_t MaxX);
