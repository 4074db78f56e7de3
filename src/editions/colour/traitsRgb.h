#pragma once
// The full-colour edition's values that its edition traits carry: the files beside the program
// and the text items' font and size lists.

#include <array>

#include "imaging/textFonts.h"

namespace glimora {

// The recent-projects file beside the program; the other programs keep theirs in CROSSFILE1.DAT.
inline constexpr const char* kRecentFilesNameRgb = "GRAYCROSSFILE.DAT";
// This edition's texts are built in: there is no language file.
inline constexpr const char* kLanguageFileNameRgb = nullptr;

// The text editor's fonts, by FontIndex.
inline constexpr std::array<const char*, 3> kFontNamesRgb = {"Verdana", "Tahoma", "Arial Narrow"};
// The text sizes "12".."32", by SizeIndex.
inline constexpr int kFirstFontSizeRgb = 12;
inline constexpr int kFontSizeCountRgb = 21;
inline constexpr TextFonts kTextFontsRgb{kFontNamesRgb, kFirstFontSizeRgb, kFontSizeCountRgb};

}  // namespace glimora
