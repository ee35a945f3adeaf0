/*
 * Lays a marked-up document out as lines of positioned text fragments, then paints them and finds
 * links under the pointer. Build clears the previous result and runs a Builder over the runs in
 * order. The Builder splits text into words, blanks and stand-alone characters, wraps them against
 * the width and records each line's content width; PlaceLines then gives lines their heights and
 * aligns every fragment on its line's baseline. Build next cuts overflowing lines with an ellipsis
 * when not wrapping and shifts fragments for centre or right alignment. Draw, LinkAt and LinkRect
 * all position fragments from Origin, which applies the stored vertical alignment.
 */
#include "MarkupLayout.h"

#include <usp10.h>

#include <algorithm>

#include "duilib/PaintManager.h"
#include "FontPool.h"
#include "quennet/WinHandles.h"
#include "Render.h"
#include "TextUnits.h"

namespace DuiLib::detail {

namespace {

constexpr wchar_t kEllipsis[] = L"\u2026";

// A code point in these ranges is a wrap unit of its own, so a line may break between any two of
// them.
bool IsCjk(wchar_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t'; }

// Characters that stand alone for wrapping: CJK and surrogate pairs (emoji).
size_t UnitEnd(const std::wstring& s, size_t i) {
  // A valid surrogate pair is one unit of two code units; anything else, including an unpaired
  // high surrogate, is one.
  if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) return i + 2;
  return i + 1;
}
// Any high surrogate counts here, paired or not; UnitEnd then decides whether the unit spans one
// or two code units.
bool StandsAlone(const std::wstring& s, size_t i) { return IsCjk(s[i]) || IsHighSurrogate(s[i]); }
bool IsSupplementary(const std::wstring& s, size_t i) {
  return IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1]);
}

// Scripts whose letters join or run right to left (Arabic, Hebrew...).
bool IsComplex(const wchar_t* text, int length) {
  // Empty spans are never complex, so a zero-length word never goes to Uniscribe.
  return length > 0 && ScriptIsComplex(text, length, SIC_COMPLEX) == S_OK;
}

// Uniscribe shapes a text and finds fonts for the scripts the DC's font
// lacks; GDI's plain text output draws such letters unjoined and in
// typing order. Also the only way to draw characters beyond the first
// plane, in a font that has them, under Wine.
class ShapedText final {
 public:
  ShapedText(HDC dc, const wchar_t* text, int length) {
    if (length <= 0) return;
    // The glyph buffer size follows Uniscribe's usual estimate of 1.5 glyphs per character plus
    // 16. If analysis fails, m_analysis stays null, so Width returns 0 and Draw paints nothing.
    ScriptStringAnalyse(dc, text, length, length * 3 / 2 + 16, -1, SSA_GLYPHS | SSA_FALLBACK, 0, nullptr, nullptr,
                        nullptr, nullptr, nullptr, &m_analysis);
  }
  ~ShapedText() {
    if (m_analysis) ScriptStringFree(&m_analysis);
  }
  ShapedText(const ShapedText&) = delete;
  ShapedText& operator=(const ShapedText&) = delete;

  [[nodiscard]] int Width() const {
    const SIZE* size = m_analysis ? ScriptString_pSize(m_analysis) : nullptr;
    return size ? static_cast<int>(size->cx) : 0;
  }
  void Draw(int x, int y, const RECT& clip) const {
    if (m_analysis) ScriptStringOut(m_analysis, x, y, ETO_CLIPPED, &clip, 0, 0, FALSE);
  }

 private:
  SCRIPT_STRING_ANALYSIS m_analysis = nullptr;
};

// Cumulative advance of each character of a text in the DC's font.
std::vector<int> Extents(HDC dc, const wchar_t* text, int length) {
  // Entries are cumulative: extents[i] is the width of characters 0..i. If measuring fails, each
  // character counts as 8 pixels, so a length of 3 gives {8, 16, 24}.
  std::vector<int> extents(static_cast<size_t>(std::max(length, 0)));
  if (length <= 0) return extents;
  SIZE size;
  if (!GetTextExtentExPointW(dc, text, length, 0, nullptr, extents.data(), &size)) {
    for (int i = 0; i < length; ++i) extents[static_cast<size_t>(i)] = (i + 1) * 8;
  }
  return extents;
}

}  // namespace

// One build of a layout: walks the runs, breaks lines and places fragments.
class MarkupLayout::Builder final {
 public:
  // Wrapping needs a positive width, DT_WORDBREAK and no DT_SINGLELINE. A width of 0 lays
  // everything out on the lines the breaks make.
  Builder(MarkupLayout& layout, const MarkupDocument& doc, CPaintManagerUI* manager, int baseFont, int width,
          UINT style)
      : m_layout(layout),
        m_doc(doc),
        m_manager(manager),
        m_baseFont(baseFont),
        m_width(width),
        m_singleLine((style & DT_SINGLELINE) != 0),
        m_wrap(width > 0 && (style & DT_WORDBREAK) && !(style & DT_SINGLELINE)) {}

  // The final EndLine closes the last line even when it is empty, so every build has at least one
  // line and each fragment's line index is valid in PlaceLines.
  void Run() {
    for (size_t i = 0; i < m_doc.runs.size(); ++i) {
      const MarkupRun& run = m_doc.runs[i];
      switch (run.kind) {
        case MarkupRun::Kind::Text:
          AddText(static_cast<int>(i), run);
          break;
        case MarkupRun::Kind::Space:
          AddSpace(m_manager ? m_manager->Scale(run.space) : run.space);
          break;
        case MarkupRun::Kind::LineBreak:
          if (!m_singleLine) EndLine(false);
          break;
      }
    }
    EndLine(false);
    PlaceLines();
  }

 private:
  // The handle plus the metrics PlaceLines uses to size lines and align baselines.
  struct FontUse {
    HFONT font;
    int height;
    int ascent;
  };
  // One memo entry per font index, bold, italic and supplementary combination; lookups are a
  // linear scan of m_fontMemo.
  struct FontKey {
    int index;
    bool bold;
    bool italic;
    bool supplementary;
    FontUse use;
  };

  // The font of a style; with `supplementary`, the same size and style in
  // the face that has the characters beyond the first plane.
  FontUse FontFor(const MarkupStyle& style, bool supplementary = false) {
    // kInheritFont resolves to the font the layout was built with.
    const int index = style.font == kInheritFont ? m_baseFont : style.font;
    for (const FontKey& key : m_fontMemo) {
      if (key.index == index && key.bold == style.bold && key.italic == style.italic &&
          key.supplementary == supplementary) {
        return key.use;
      }
    }
    const TFontInfo* info = CPaintManagerUI::ResolveFont(m_manager, index);
    // Without font info, the stock GUI font is used with a fixed 16 px height and 13 px ascent.
    FontUse use{static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), 16, 13};
    if (info) {
      use = FontUse{info->hFont, static_cast<int>(info->tm.tmHeight), static_cast<int>(info->tm.tmAscent)};
      const bool bold = info->bBold || style.bold;
      const bool italic = info->bItalic || style.italic;
      // A separate font is created only when the style adds bold or italic the font lacks, or for
      // supplementary characters. It is pushed into the layout's m_heldFonts, which Build clears,
      // so the handle stays owned while fragments of this layout refer to it.
      if (supplementary || bold != info->bBold || italic != info->bItalic) {
        // Uniscribe under Wine finds characters beyond the first plane in no
        // fallback or linked font, only in the selected one.
        const LPCTSTR face = supplementary ? kEmojiFace : info->sFontName.GetData();
        if (auto variant = AcquireFont(face, info->iSize, bold, info->bUnderline, italic)) {
          use = FontUse{variant->info.hFont, static_cast<int>(variant->info.tm.tmHeight),
                        static_cast<int>(variant->info.tm.tmAscent)};
          m_layout.m_heldFonts.push_back(std::move(variant));
        }
      }
    }
    // The result is memoised even when no variant could be made, so a failed variant is not asked
    // for again in this build.
    m_fontMemo.push_back(FontKey{index, style.bold, style.italic, supplementary, use});
    return use;
  }

  // The whole run is measured once in its font, and m_run, m_font and m_link are set for Place and
  // Append. The text is then split: each blank alone, each supplementary character shaped alone,
  // each CJK character alone, and each other stretch up to the next blank or stand-alone character
  // as one word, shaped if complex.
  void AddText(int runIndex, const MarkupRun& run) {
    const FontUse font = FontFor(run.style);
    HDC dc = MeasureDC();
    quennet::SelectGuard select(dc, font.font);
    const std::wstring& s = run.text;
    m_extents = Extents(dc, s.c_str(), static_cast<int>(s.size()));
    m_run = runIndex;
    m_font = font;
    m_link = run.style.link;
    size_t i = 0;
    while (i < s.size()) {
      size_t end;
      bool space = false;
      if (IsSpace(s[i])) {
        end = i + 1;
        space = true;
      } else if (IsSupplementary(s, i)) {
        end = UnitEnd(s, i);
        PlaceShaped(run, static_cast<int>(i), static_cast<int>(end), FontFor(run.style, true));
        i = end;
        continue;
      } else if (StandsAlone(s, i)) {
        end = UnitEnd(s, i);
      } else {
        end = i;
        while (end < s.size() && !IsSpace(s[end]) && !StandsAlone(s, end)) ++end;
        if (IsComplex(s.c_str() + i, static_cast<int>(end - i))) {
          PlaceShaped(run, static_cast<int>(i), static_cast<int>(end), m_font);
          i = end;
          continue;
        }
      }
      Place(static_cast<int>(i), static_cast<int>(end), space);
      i = end;
    }
  }

  // A word of a complex script, or a character beyond the first plane, in a
  // fragment of its own that Uniscribe shapes and measures in `font`; the
  // line goes on in the run's font.
  void PlaceShaped(const MarkupRun& run, int start, int end, const FontUse& font) {
    // m_font and m_fixedWidth are swapped in for the fragment, so Width returns the shaped width
    // and Append records the shaping font. Both are restored afterwards. Because m_fixedWidth is
    // set, Append never merges this fragment into the previous one. A shaped piece only moves to a
    // new line; it is never broken by character.
    const FontUse base = m_font;
    HDC dc = MeasureDC();
    quennet::SelectGuard select(dc, font.font);
    const int width = ShapedText(dc, run.text.c_str() + start, end - start).Width();
    m_font = font;
    m_fixedWidth = width;
    if (m_wrap && m_x + width > m_width && (m_hasContent || m_x > 0)) EndLine(true);
    Append(start, end, width, false);
    m_layout.m_fragments.back().shaped = true;
    m_fixedWidth = -1;
    m_font = base;
  }

  [[nodiscard]] int Width(int start, int end) const {
    if (m_fixedWidth >= 0) return m_fixedWidth;
    if (end <= start) return 0;
    // Example: with extents {5, 11, 18}, Width(1, 3) is 18 - 5 = 13.
    return m_extents[static_cast<size_t>(end - 1)] - (start > 0 ? m_extents[static_cast<size_t>(start - 1)] : 0);
  }

  // Without wrapping, everything is appended on the current line. With wrapping, a word that fits
  // is appended; otherwise it moves to a new line if the current one holds anything, and a word
  // wider than the whole width is broken by character.
  void Place(int start, int end, bool space) {
    const int width = Width(start, end);
    if (!m_wrap) {
      Append(start, end, width, space);
      return;
    }
    if (space) {
      // A wrapped line does not start with the blank it wrapped at.
      if (!m_softLine || m_hasContent) Append(start, end, width, true);
      return;
    }
    if (m_x + width <= m_width) {
      Append(start, end, width, false);
      return;
    }
    // m_x > 0 also counts fixed spaces, so a line holding only a space run still wraps first.
    if (m_hasContent || m_x > 0) EndLine(true);
    if (width <= m_width) {
      Append(start, end, width, false);
      return;
    }
    // An over-long word breaks by character.
    const std::wstring& s = m_doc.runs[static_cast<size_t>(m_run)].text;
    // Each piece takes at least one unit even if that unit alone is too wide, so the loop always
    // advances. Example: width 20, 8 px per character, on an empty line: two characters reach 16,
    // a third would reach 24, so pieces are two characters long.
    while (start < end) {
      int stop = static_cast<int>(UnitEnd(s, static_cast<size_t>(start)));
      while (stop < end) {
        const int next = static_cast<int>(UnitEnd(s, static_cast<size_t>(stop)));
        if (m_x + Width(start, next) > m_width) break;
        stop = next;
      }
      Append(start, stop, Width(start, stop), false);
      start = stop;
      if (start < end) EndLine(true);
    }
  }

  void AddSpace(int pixels) {
    // A fixed space is dropped at the start of a wrapped line. It never Marks, so it widens the
    // line only if content follows it.
    if (m_wrap && m_softLine && !m_hasContent) return;
    m_x += pixels;
  }

  void Append(int start, int end, int width, bool space) {
    auto& fragments = m_layout.m_fragments;
    const int line = static_cast<int>(m_layout.m_lines.size());
    if (!fragments.empty()) {
      Fragment& last = fragments.back();
      // Contiguous text of the same run, line and font, with nothing between, extends the last
      // fragment. For example, word, blank, word on one line become one fragment, and its width is
      // re-read from the cumulative extents.
      if (last.run == m_run && last.line == line && last.font == m_font.font && m_fixedWidth < 0 &&
          last.start + last.length == start && last.x + last.width == m_x) {
        last.length = end - last.start;
        last.width = last.textWidth = Width(last.start, end);
        m_x = last.x + last.width;
        if (!space) Mark();
        return;
      }
    }
    // y is left 0 here; PlaceLines sets it once the line heights are known.
    fragments.push_back(Fragment{m_run, start, end - start, m_x, 0, width, width, line, m_link, m_font.font,
                                 m_font.height, m_font.ascent, false, false});
    m_x += width;
    if (!space) Mark();
  }

  // The line's width is where its last non-blank ended. Alignment and the ellipsis test use it.
  void Mark() {
    m_hasContent = true;
    m_contentWidth = m_x;
  }

  void EndLine(bool soft) {
    // Only the width is known yet; top, height and ascent are filled in by PlaceLines. soft tells
    // Place and AddSpace whether the next line began at a wrap.
    m_layout.m_lines.push_back(Line{0, 0, 0, m_contentWidth});
    m_x = 0;
    m_contentWidth = 0;
    m_hasContent = false;
    m_softLine = soft;
  }

  // Line height and ascent are the separate maxima over the line's fragments. An empty line takes
  // the default style's font. Each fragment's top is set so baselines meet: a line ascent of 13
  // and a fragment ascent of 10 give f.y = line.top + 3.
  void PlaceLines() {
    auto& lines = m_layout.m_lines;
    auto& fragments = m_layout.m_fragments;
    const FontUse base = FontFor(MarkupStyle{});
    for (Line& line : lines) {
      line.height = 0;
      line.ascent = 0;
    }
    for (const Fragment& f : fragments) {
      Line& line = lines[static_cast<size_t>(f.line)];
      line.ascent = std::max(line.ascent, f.ascent);
      line.height = std::max(line.height, f.height);
    }
    int top = 0;
    int widest = 0;
    for (Line& line : lines) {
      if (line.height == 0) {
        line.height = base.height;
        line.ascent = base.ascent;
      }
      line.top = top;
      top += line.height;
      widest = std::max(widest, line.width);
    }
    for (Fragment& f : fragments) {
      const Line& line = lines[static_cast<size_t>(f.line)];
      f.y = line.top + line.ascent - f.ascent;
    }
    // Width is the widest line's content width; height is the sum of line heights.
    m_layout.m_size = SIZE{widest, top};
  }

  MarkupLayout& m_layout;
  const MarkupDocument& m_doc;
  CPaintManagerUI* m_manager;
  int m_baseFont;
  int m_width;
  bool m_singleLine;
  bool m_wrap;
  std::vector<FontKey> m_fontMemo;
  // The text run being placed.
  std::vector<int> m_extents;
  int m_run = -1;
  int m_link = -1;
  FontUse m_font{};
  // The width of the fragment being placed when it is not measured in the
  // run's font; -1 otherwise.
  int m_fixedWidth = -1;
  // The line being filled.
  int m_x = 0;
  int m_contentWidth = 0;
  bool m_hasContent = false;
  bool m_softLine = false;
};

MarkupLayout::~MarkupLayout() = default;

// Everything from the previous build is dropped, including held fonts. Width, style and the base
// font's handle are stored for Matches and Origin.
void MarkupLayout::Build(const MarkupDocument& doc, CPaintManagerUI* manager, int baseFont, int width, UINT style) {
  m_fragments.clear();
  m_lines.clear();
  m_heldFonts.clear();
  m_width = width;
  m_style = style;
  const TFontInfo* base = CPaintManagerUI::ResolveFont(manager, baseFont);
  m_baseFont = base ? base->hFont : nullptr;
  Builder(*this, doc, manager, baseFont, width, style).Run();
  // With no positive width there is no edge, so neither the ellipsis nor horizontal alignment
  // applies.
  if (width <= 0) return;
  const bool wraps = (style & DT_WORDBREAK) && !(style & DT_SINGLELINE);
  // Only non-wrapping layouts are cut; a wrapping one already fits its lines to the width.
  if ((style & DT_END_ELLIPSIS) && !wraps) {
    ApplyEllipsis(doc);
  }
  if (style & (DT_CENTER | DT_RIGHT)) {
    for (Fragment& f : m_fragments) {
      // Room comes from the line's content width. Example: width 100 and a 60 px line gives +20
      // centred and +40 right-aligned. The ellipsis runs first, so cut lines are aligned at their
      // clamped width.
      const int room = width - m_lines[static_cast<size_t>(f.line)].width;
      f.x += (style & DT_RIGHT) ? room : room / 2;
    }
  }
}

// Fragments are grouped by line; they are contiguous because the Builder appends them in line
// order. Lines within the width are copied unchanged. On a longer line, fragments are kept while
// they fit with room left for an ellipsis; the first one that does not, or the line's last, is
// cut, and the rest are dropped.
void MarkupLayout::ApplyEllipsis(const MarkupDocument& doc) {
  HDC dc = MeasureDC();
  std::vector<Fragment> kept;
  kept.reserve(m_fragments.size());
  size_t i = 0;
  while (i < m_fragments.size()) {
    const int line = m_fragments[i].line;
    size_t end = i;
    while (end < m_fragments.size() && m_fragments[end].line == line) ++end;
    if (m_lines[static_cast<size_t>(line)].width <= m_width) {
      kept.insert(kept.end(), m_fragments.begin() + static_cast<ptrdiff_t>(i), m_fragments.begin() + static_cast<ptrdiff_t>(end));
      i = end;
      continue;
    }
    // The fragment that crosses the edge is cut and ends with the ellipsis;
    // whatever follows it on the line is not shown.
    for (size_t k = i; k < end; ++k) {
      Fragment f = m_fragments[k];
      quennet::SelectGuard select(dc, f.font);
      SIZE ellipsis = {0, 0};
      GetTextExtentPoint32W(dc, kEllipsis, 1, &ellipsis);
      // A fragment other than the line's last is kept whole only if an ellipsis would still fit
      // after it. The last fragment is always cut and given the ellipsis.
      if (f.x + f.width + (k + 1 < end ? ellipsis.cx : 0) <= m_width && k + 1 < end) {
        kept.push_back(f);
        continue;
      }
      const std::wstring& text = doc.runs[static_cast<size_t>(f.run)].text;
      const std::vector<int> extents = Extents(dc, text.c_str() + f.start, f.length);
      int length = 0;
      // A shaped word is not cut: its letters' widths depend on each other.
      while (!f.shaped && length < f.length && f.x + extents[static_cast<size_t>(length)] + ellipsis.cx <= m_width) {
        ++length;
      }
      f.textWidth = length > 0 ? extents[static_cast<size_t>(length - 1)] : 0;
      f.length = length;
      f.width = f.textWidth + ellipsis.cx;
      f.ellipsis = true;
      kept.push_back(f);
      break;
    }
    Line& shown = m_lines[static_cast<size_t>(line)];
    // The clamp keeps the later alignment from giving this line negative room.
    shown.width = std::min(shown.width, m_width);
    i = end;
  }
  m_fragments.swap(kept);
  m_size.cx = std::min<LONG>(m_size.cx, m_width);
}

bool MarkupLayout::Matches(int width, UINT style, HFONT baseFont, unsigned version) const {
  // A layout can be reused only if the width, style, base font handle and version are all
  // unchanged.
  return m_width == width && m_style == style && m_baseFont == baseFont && m_version == version;
}

// Only vertical placement is done here; horizontal alignment is already in each fragment's x.
POINT MarkupLayout::Origin(const RECT& rc) const {
  LONG top = rc.top;
  if (m_style & DT_VCENTER) {
    top = rc.top + (rc.bottom - rc.top - m_size.cy) / 2;
  } else if (m_style & DT_BOTTOM) {
    top = rc.bottom - m_size.cy;
  }
  return POINT{rc.left, top};
}

void MarkupLayout::Draw(HDC hDC, const MarkupDocument& doc, const RECT& rc, const MarkupColors& colors,
                        int hotLink) const {
  // Fragments wholly above or below the DC's clip box are skipped. SaveDC and RestoreDC undo the
  // font, colour and background mode set here.
  if (m_fragments.empty()) return;
  const POINT origin = Origin(rc);
  // A text of thousands of lines is painted a screenful at a time.
  RECT clip = {};
  const bool clipped = GetClipBox(hDC, &clip) != ERROR;
  const int saved = SaveDC(hDC);
  SetBkMode(hDC, TRANSPARENT);
  for (const Fragment& f : m_fragments) {
    if (clipped && (origin.y + f.y >= clip.bottom || origin.y + f.y + f.height <= clip.top)) continue;
    const MarkupRun& run = doc.runs[static_cast<size_t>(f.run)];
    // Colour precedence: the run's own colour or the default text colour. A link's colour replaces
    // it unless the run sets colorInsideLink, and a uniform palette replaces everything.
    DWORD color = run.style.color ? run.style.color : colors.text;
    if (f.link >= 0 && !run.style.colorInsideLink) color = f.link == hotLink ? colors.linkHover : colors.link;
    if (colors.uniform) color = colors.text;
    const int x = origin.x + f.x;
    const int y = origin.y + f.y;
    SelectObject(hDC, f.font);
    ::SetTextColor(hDC, ToColorRef(color));
    if (f.length > 0 && f.shaped) {
      // Shaped fragments are analysed again on each paint, in the font selected above.
      ShapedText(hDC, run.text.c_str() + f.start, f.length).Draw(x, y, rc);
    } else if (f.length > 0) {
      ExtTextOutW(hDC, x, y, ETO_CLIPPED, &rc, run.text.c_str() + f.start, static_cast<UINT>(f.length), nullptr);
    }
    // The ellipsis sits right after the cut text, at textWidth.
    if (f.ellipsis) ExtTextOutW(hDC, x + f.textWidth, y, ETO_CLIPPED, &rc, kEllipsis, 1, nullptr);
    // The underline is one pixel just below the baseline, spanning the text but not the ellipsis.
    // OR-ing 0xFF000000 sets the colour's top byte.
    if (run.style.underline || (f.link >= 0 && f.link == hotLink && !colors.uniform)) {
      RECT line = {x, y + f.ascent + 1, x + f.textWidth, y + f.ascent + 2};
      FillColor(hDC, line, 0xFF000000 | color);
    }
  }
  RestoreDC(hDC, saved);
}

int MarkupLayout::LinkAt(const RECT& rc, POINT pt) const {
  // The hit box spans the fragment's width and the full line height, not just the fragment's own
  // height. The first fragment in layout order wins.
  if (!PtInRect(&rc, pt)) return -1;
  const POINT origin = Origin(rc);
  for (const Fragment& f : m_fragments) {
    if (f.link < 0) continue;
    const Line& line = m_lines[static_cast<size_t>(f.line)];
    const RECT box = {origin.x + f.x, origin.y + line.top, origin.x + f.x + f.width, origin.y + line.top + line.height};
    if (PtInRect(&box, pt)) return f.link;
  }
  return -1;
}

// Only the first fragment of the link with a positive width is used. Its box is clipped to rc, and
// false means that box lies outside rc.
bool MarkupLayout::LinkRect(const RECT& rc, int link, RECT* out) const {
  const POINT origin = Origin(rc);
  for (const Fragment& f : m_fragments) {
    if (f.link != link || f.width <= 0) continue;
    const Line& line = m_lines[static_cast<size_t>(f.line)];
    RECT box = {origin.x + f.x, origin.y + line.top, origin.x + f.x + f.width, origin.y + line.top + line.height};
    if (!IntersectRect(out, &box, &rc)) return false;
    return true;
  }
  return false;
}

}  // namespace DuiLib::detail
