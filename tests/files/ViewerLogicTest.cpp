// The image viewer's decisions: zoom steps and their limits, the client size
// that fits a picture, and what the save dialog offers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/viewer/ViewerLogic.h"

namespace {

using files::ZoomCommand;

// These offsets are passed to every zoom call below; the expected percentages hold only for this
// set.
const std::vector<int> kOffsets = {3, 5, 7};

TEST(ViewerLogicTest, ZoomStepsGrowInGroupsOfThree) {
  std::vector<int> up, down;
  for (int step = 1; step <= 4; ++step) {
    // Records each step's distance from 100 percent, once zooming in and once zooming out.
    up.push_back(files::ZoomPercentForStep(100, step, kOffsets) - 100);
    down.push_back(files::ZoomPercentForStep(100, -step, kOffsets) - 100);
  }
  EXPECT_EQ(up, (std::vector<int>{5, 7, 18, 20}));
  EXPECT_EQ(down, (std::vector<int>{-5, -7, -18, -20}));
  // Step 6 lands on 133, that is 33 above 100.
  EXPECT_EQ(files::ZoomPercentForStep(100, 6, kOffsets), 133);
}

TEST(ViewerLogicTest, ZoomStopsAtItsLimits) {
  // A very large picture fits at 3: zooming out takes no step, and 5 is shown.
  EXPECT_EQ(files::ZoomStepAfter(ZoomCommand::Out, 0, 3, kOffsets), 0);
  // A fit of 3 percent is shown as 5, the lower limit `ClampZoomPercent` enforces.
  EXPECT_EQ(files::ClampZoomPercent(files::ZoomPercentForStep(3, 0, kOffsets)), 5);

  int step = 0;
  int shownMax = 0;
  // Four hundred clicks are far more than needed to reach the top, so the step must stop growing
  // on its own.
  for (int click = 0; click < 400; ++click) {
    step = files::ZoomStepAfter(ZoomCommand::In, step, 100, kOffsets);
    shownMax = std::max(shownMax, files::ClampZoomPercent(files::ZoomPercentForStep(100, step, kOffsets)));
  }
  EXPECT_GE(files::ZoomPercentForStep(100, step, kOffsets), 1600);
  EXPECT_LT(files::ZoomPercentForStep(100, step - 1, kOffsets), 1600) << "no step once 1600 is reached";
  EXPECT_EQ(shownMax, 1600);
  // Fit always returns to step 0, however far the zoom went.
  EXPECT_EQ(files::ZoomStepAfter(ZoomCommand::Fit, step, 100, kOffsets), 0);
}

TEST(ViewerLogicTest, ClientSizeFollowsThePictureWithinItsLimits) {
  const SIZE maximum = {1270, 790};
  auto size = [&](int w, int h) {
    const auto fitted = files::FitClientSize(w, h, maximum);
    return fitted ? std::to_string(fitted->cx) + "x" + std::to_string(fitted->cy) : std::string("unchanged");
  };
  EXPECT_EQ(size(400, 300), "unchanged");
  // A height below the 415 minimum is raised, and the width is kept.
  EXPECT_EQ(size(800, 300), "800x415");
  EXPECT_EQ(size(500, 600), "615x600");
  EXPECT_EQ(size(900, 700), "900x700");
  EXPECT_EQ(size(2540, 100), "1270x415") << "twice the work area's width";
  EXPECT_EQ(size(400, 3160), "615x790") << "a narrow tall picture keeps the minimum width";
  // The height's scale, 790/3000, is tighter than the width's, 1270/4000, so 4000 becomes about
  // 1053.
  EXPECT_EQ(size(4000, 3000), "1053x790") << "both sides too large: the tighter scale";
  EXPECT_EQ(size(615, 300), "unchanged") << "a side exactly on a limit";
}

TEST(ViewerLogicTest, SaveDialogOffersACleanNameAndTheTitlesType) {
  EXPECT_EQ(files::CleanNameForSaving(L"a:b/c.png"), L"a-b-c.png");
  EXPECT_EQ(files::CleanNameForSaving(L"x\\y*z?\"<>|.jpg"), L"x-y-z-----.jpg");
  EXPECT_EQ(files::ExtensionOf(L"a:b/c.png"), L"png");
  EXPECT_EQ(files::ExtensionOf(L"截图"), L"");

  // The filter holds NULs inside, so the length is given: 14 characters, a NUL, 5, a NUL and the
  // closing NUL make 22; "All files" makes 15.
  EXPECT_EQ(files::SaveFilter(L"png", L"Picture", L"All files"), std::wstring(L"Picture(*.png)\0*.png\0\0", 22));
  EXPECT_EQ(files::SaveFilter(L"", L"Picture", L"All files"), std::wstring(L"All files\0*.*\0\0", 15));
}

// The title is the sender's: what it says about the file's type, in its
// extension or in characters that turn the text around, is not believed.
TEST(ViewerLogicTest, TheSavedNameEndsInThePicturesOwnTypeAndHidesNothing) {
  using files::PictureType;
  struct Case {
    const wchar_t* title;
    PictureType type;
    const wchar_t* offered;
  };
  // Only the last extension is replaced with the sniffed type's extension, and Unknown falls back
  // to png. Direction-turning, zero-width and control characters are dropped, along with trailing
  // dots and spaces. An empty stem becomes "picture", and a reserved device name gets a leading
  // underscore.
  const Case cases[] = {
      {L"photo.png", PictureType::Png, L"photo.png"},
      {L"photo.JPEG", PictureType::Jpeg, L"photo.JPEG"},
      {L"evil\u202Egnp.hta", PictureType::Png, L"evilgnp.png"},
      {L"invoice.png.lnk", PictureType::Jpeg, L"invoice.png.jpg"},
      {L"run.hta. . .", PictureType::Gif, L"run.gif"},
      {L"a\u200Bb\u2066c\r\n.png", PictureType::Png, L"abc.png"},
      {L" . ", PictureType::Png, L"picture.png"},
      {L"con.png", PictureType::Png, L"_con.png"},
      {L"report.2024", PictureType::Unknown, L"report.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files::SafeSaveName(c.title, c.type), c.offered);
  }
  // The type is read from the leading signature bytes; HTML and empty input give Unknown.
  EXPECT_EQ(files::PictureTypeOfBytes("\x89PNG\r\n\x1a\n...."), PictureType::Png);
  EXPECT_EQ(files::PictureTypeOfBytes("\xFF\xD8\xFF\xE0"), PictureType::Jpeg);
  EXPECT_EQ(files::PictureTypeOfBytes("GIF89a"), PictureType::Gif);
  EXPECT_EQ(files::PictureTypeOfBytes("<html><script>"), PictureType::Unknown);
  EXPECT_EQ(files::PictureTypeOfBytes(""), PictureType::Unknown);
}

TEST(ViewerLogicTest, ALongTitleLosesTheEndOfItsStemButKeepsItsExtension) {
  const std::wstring title = std::wstring(300, L'图') + L".png";
  const std::wstring fitted = files::FitNameToBuffer(title);
  // The stem is cut and the extension kept, leaving exactly one place free in the buffer.
  EXPECT_EQ(fitted.size(), files::kSaveNameBufferLength - 1) << "room for the closing NUL";
  EXPECT_EQ(fitted.substr(fitted.size() - 4), L".png");
  EXPECT_EQ(files::FitNameToBuffer(L"short.png"), L"short.png");
  // A name without an extension is cut to the same length.
  EXPECT_EQ(files::FitNameToBuffer(std::wstring(400, L'x')).size(), files::kSaveNameBufferLength - 1);
}

}  // namespace
