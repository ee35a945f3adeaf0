#pragma once

// Skin pictures drawn for several display scales: "name.png" at 100%, and
// beside it "name@1.5x.png" and "name@2x.png" where they were drawn. A
// window takes the one nearest its scale, so nothing is enlarged as a bitmap
// where a sharper file exists.

#include <windows.h>

#include <string>

namespace DuiLib::detail {

struct ScaledPicture {
  std::wstring path;
  int scalePercent = 100;  // the scale the file was drawn for
};

// The file to draw for a window at `dpi`: of the picture's files that exist,
// the one drawn nearest the scale (the larger one of two as near). Looked up
// once per picture and scale.
ScaledPicture PictureForScale(const std::wstring& path, UINT dpi);

// The name of the picture's file drawn for a scale ("a.png", 150: "a@1.5x.png").
std::wstring ScaledPictureName(const std::wstring& path, int scalePercent);

}  // namespace DuiLib::detail
