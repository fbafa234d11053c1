#include "engine/render/text/text_layout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "engine/render/text/utf8.h"

namespace engine {

namespace {

// Control characters would end SDL_ttf's C strings early or draw as boxes; tabs become spaces.
bool Keep(char32_t c) { return c == '\t' || (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)); }

struct Span {
  size_t begin = 0, end = 0;
};

// The pieces of [begin, end): cut wherever the font run or the colour changes.
template <typename Visit>
void ForEachPiece(const Paragraph& p, Span span, Visit&& visit) {
  for (const FontRun& run : p.runs) {
    size_t from = std::max(run.begin, span.begin), to = std::min(run.end, span.end);
    while (from < to) {
      size_t cut = from + 1;
      while (cut < to && p.colors[cut] == p.colors[from]) ++cut;
      visit(run, Span{from, cut});
      from = cut;
    }
  }
}

std::string Utf8Of(const Paragraph& p, Span span) {
  return EncodeUtf8(std::u32string_view(p.text).substr(span.begin, span.end - span.begin));
}

class LineMaker {
 public:
  LineMaker(FontLibrary& fonts, int fontSize) : fonts_(fonts), fontSize_(fontSize) {}

  // Whether some line so far had to cut a word between its clusters.
  bool CutWord() const { return cutWord_; }

  int Width(const Paragraph& p, Span span) {
    int width = 0;
    ForEachPiece(p, span, [&](const FontRun& run, Span piece) {
      TTF_Font* font = run.face ? fonts_.Open(*run.face, fontSize_) : nullptr;
      if (font) width += MeasurePiece(font, run.shapingScript, Utf8Of(p, piece));
    });
    return width;
  }

  // Greedy filling: each line takes the most text that fits, ending at a break opportunity; a word
  // longer than the whole line is cut between clusters (at least one per line, so this ends).
  // First the longest run of whole clusters that fits is found, then the last break inside it, so
  // no line is ever measured much past its own length.
  std::vector<Span> Wrap(const Paragraph& p, int wrapWidth) {
    std::vector<Span> lines;
    const size_t n = p.text.size();
    size_t start = 0;
    if (n == 0) lines.push_back({0, 0});
    while (start < n) {
      ClusterEnds clusters(start, n, p.breaks.clusterStart);
      size_t fit = LastFitting(clusters, [&](size_t end) { return Width(p, {start, end}) <= wrapWidth; });
      size_t end = n;
      if (fit < n) {
        // The last break whose line, without its trailing spaces, lies within what fits.
        end = 0;
        for (size_t b = start + 1; b <= n && TrimEnd(p, start, b) <= fit; ++b)
          if (b == n || p.breaks.allowed[b]) end = b;
        if (end == 0) {
          end = fit > start ? fit : *clusters.At(0);
          cutWord_ = true;
        }
      }
      lines.push_back({start, TrimEnd(p, start, end)});
      start = end;
      while (start < n && IsBreakingSpace(p.text[start])) ++start;
    }
    return lines;
  }

 private:
  // The cluster boundaries after `start`, up to and including `last`, found only as far as they
  // are asked for: a long paragraph is scanned one line at a time.
  class ClusterEnds {
   public:
    ClusterEnds(size_t start, size_t last, const std::vector<bool>& clusterStart)
        : next_(start + 1), last_(last), clusterStart_(clusterStart) {}
    std::optional<size_t> At(size_t k) {
      while (found_.size() <= k && next_ <= last_) {
        if (next_ == last_ || clusterStart_[next_]) found_.push_back(next_);
        ++next_;
      }
      return k < found_.size() ? std::optional(found_[k]) : std::nullopt;
    }
    size_t Count() {
      At(SIZE_MAX - 1);
      return found_.size();
    }

   private:
    std::vector<size_t> found_;
    size_t next_, last_;
    const std::vector<bool>& clusterStart_;
  };

  static size_t TrimEnd(const Paragraph& p, size_t begin, size_t end) {
    while (end > begin && IsBreakingSpace(p.text[end - 1])) --end;
    return end;
  }

  // The last candidate that fits (a longer prefix is never narrower); 0 if none. Gallops from
  // the short end first, so nothing much longer than what fits is ever measured.
  template <typename Fits>
  static size_t LastFitting(ClusterEnds& candidates, Fits&& fits) {
    size_t best = 0, lo = 0, limit = 0;
    for (size_t probe = 0;; probe = probe * 2 + 1) {
      std::optional<size_t> candidate = candidates.At(probe);
      if (!candidate) {
        limit = candidates.Count();
        break;
      }
      if (!fits(*candidate)) {
        limit = probe;
        break;
      }
      best = *candidate;
      lo = probe + 1;
    }
    size_t hi = limit;  // first index known not to fit (or past the end)
    while (lo < hi) {
      size_t mid = lo + (hi - lo) / 2;
      size_t candidate = *candidates.At(mid);
      if (fits(candidate)) {
        best = candidate;
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return best;
  }

  FontLibrary& fonts_;
  int fontSize_;
  bool cutWord_ = false;
};

// Whole pixels keep glyph edges sharp; a half pixel left over goes to the left or top.
int HalfRoom(int room) { return static_cast<int>(std::floor(room / 2.0)); }

int Offset(int room, HorizontalAlign align) {
  switch (align) {
    case HorizontalAlign::Left: return 0;
    case HorizontalAlign::Center: return HalfRoom(room);
    case HorizontalAlign::Right: return room;
  }
  return 0;
}

int Offset(int room, VerticalAlign align) {
  switch (align) {
    case VerticalAlign::Top: return 0;
    case VerticalAlign::Middle: return HalfRoom(room);
    case VerticalAlign::Bottom: return room;
  }
  return 0;
}

}  // namespace

int MeasurePiece(TTF_Font* font, const char* shapingScript, const std::string& utf8) {
  TTF_SetFontScriptName(font, shapingScript);
  TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
  return w;
}

PreparedText PrepareText(const StyledText& text, FontWeight weight, HanVariant han, FontLibrary& fonts) {
  PreparedText prepared;
  prepared.weight = weight;
  prepared.latinFace = fonts.FaceFor(FontScript::Latin, {}, han, weight);
  Paragraph* p = &prepared.paragraphs.emplace_back();
  for (size_t i = 0; i < text.text.size(); ++i) {
    char32_t c = text.text[i];
    if (c == '\n') {
      p = &prepared.paragraphs.emplace_back();
    } else if (Keep(c)) {
      p->text.push_back(c == '\t' ? U' ' : c);
      p->colors.push_back(text.colors[i]);
    }
  }
  GlyphTest hasGlyph = [&](FontScript script, char32_t c) {
    const FontFace* face = fonts.FaceFor(script, {}, han, weight);
    return face && fonts.HasGlyph(*face, c);
  };
  for (Paragraph& para : prepared.paragraphs) {
    for (const ScriptRun& run : SplitScriptRuns(para.text, hasGlyph)) {
      std::u32string_view runText = std::u32string_view(para.text).substr(run.begin, run.end - run.begin);
      para.runs.push_back({run.begin, run.end, run.script, fonts.FaceFor(run.script, runText, han, weight),
                           ShapingScript(runText, run.script)});
    }
    para.breaks = FindLineBreaks(para.text);
  }
  return prepared;
}

TextLayout LayOutLines(const PreparedText& text, int fontSize, float lineSpacing, std::optional<int> wrapWidth,
                       FontLibrary& fonts) {
  TextLayout layout;
  layout.fontSize = fontSize;
  // Line metrics from every font the text uses, so Thai marks and CJK glyphs always have room.
  std::set<const FontFace*> faces;
  if (text.latinFace) faces.insert(text.latinFace);
  for (const Paragraph& p : text.paragraphs)
    for (const FontRun& run : p.runs)
      if (run.face) faces.insert(run.face);
  int lineSkip = 0;
  for (const FontFace* face : faces) {
    if (TTF_Font* font = fonts.Open(*face, fontSize)) {
      layout.ascent = std::max(layout.ascent, TTF_FontAscent(font));
      layout.descent = std::max(layout.descent, -TTF_FontDescent(font));
      lineSkip = std::max(lineSkip, TTF_FontLineSkip(font));
    }
  }
  if (lineSkip == 0) return layout;  // no font could be opened: nothing to lay out

  LineMaker maker(fonts, fontSize);
  const float pitch = static_cast<float>(lineSkip) * lineSpacing;
  for (const Paragraph& p : text.paragraphs) {
    std::vector<Span> spans = wrapWidth ? maker.Wrap(p, *wrapWidth) : std::vector<Span>{{0, p.text.size()}};
    for (Span span : spans) {
      TextLine line;
      line.top = static_cast<int>(std::lround(static_cast<float>(layout.lines.size()) * pitch));
      line.firstPiece = layout.pieces.size();
      int x = 0;
      ForEachPiece(p, span, [&](const FontRun& run, Span piece) {
        TTF_Font* font = run.face ? fonts.Open(*run.face, fontSize) : nullptr;
        if (!font) return;
        TextPiece out{Utf8Of(p, piece), run.face, run.shapingScript, p.colors[piece.begin], x,
                      line.top + layout.ascent};
        x += MeasurePiece(font, run.shapingScript, out.utf8);
        layout.pieces.push_back(std::move(out));
      });
      line.width = x;
      line.pieceCount = layout.pieces.size() - line.firstPiece;
      layout.width = std::max(layout.width, x);
      layout.height = line.top + layout.ascent + layout.descent;
      layout.lines.push_back(line);
    }
  }
  layout.cutWord = maker.CutWord();
  return layout;
}

TextLayout LayOutInBox(const PreparedText& text, const TextStyle& style, int boxWidth, int boxHeight,
                       FontLibrary& fonts) {
  const std::optional<int> wrapWidth = style.wrap == TextWrap::Wrap ? std::optional(boxWidth) : std::nullopt;
  int size = std::max(1, style.fontSize);
  if (style.bestFitMinSize) {
    const int smallest = std::clamp(*style.bestFitMinSize, 1, size);
    // The largest size from `smallest` up to `size` at which `fits` holds, if any.
    auto largest = [&](auto&& fits) -> std::optional<int> {
      if (fits(size)) return size;
      std::optional<int> best;
      for (int lo = smallest, hi = size - 1; lo <= hi;) {
        int mid = (lo + hi) / 2;
        if (fits(mid)) {
          best = mid;
          lo = mid + 1;
        } else {
          hi = mid - 1;
        }
      }
      return best;
    };
    auto inBox = [&](int s, bool wholeWords) {
      TextLayout trial = LayOutLines(text, s, style.lineSpacing, wrapWidth, fonts);
      return trial.width <= boxWidth && trial.height <= boxHeight && !(wholeWords && trial.cutWord);
    };
    // A word cut in two reads worse than a smaller size, so a size that keeps every word whole wins
    // while there is one in range.
    std::optional<int> whole = largest([&](int s) { return inBox(s, true); });
    size = whole ? *whole : largest([&](int s) { return inBox(s, false); }).value_or(smallest);
  }
  TextLayout layout = LayOutLines(text, size, style.lineSpacing, wrapWidth, fonts);

  if (style.overflow == VerticalOverflow::Truncate) {
    size_t keep = 0;
    while (keep < layout.lines.size() && layout.lines[keep].top + layout.ascent + layout.descent <= boxHeight) ++keep;
    if (keep < layout.lines.size()) {
      layout.pieces.resize(keep == 0 ? 0 : layout.lines[keep - 1].firstPiece + layout.lines[keep - 1].pieceCount);
      layout.lines.resize(keep);
      layout.height = keep == 0 ? 0 : layout.lines.back().top + layout.ascent + layout.descent;
      layout.width = 0;
      for (const TextLine& line : layout.lines) layout.width = std::max(layout.width, line.width);
    }
  }

  const int dy = Offset(boxHeight - layout.height, style.vertical);
  for (TextLine& line : layout.lines) {
    const int dx = Offset(boxWidth - line.width, style.horizontal);
    line.top += dy;
    for (size_t i = line.firstPiece; i < line.firstPiece + line.pieceCount; ++i) {
      layout.pieces[i].x += dx;
      layout.pieces[i].baseline += dy;
    }
  }
  return layout;
}

}  // namespace engine
