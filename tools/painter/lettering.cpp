/*
 * Turns text into a filled outline using a built-in stroke font, so no installed font is needed.
 * FindGlyph looks up a character, Skeleton reads its stroke string into a centre line, and
 * TextPath thickens that line with a round pen, scales it and sets it beside the letters before
 * it. TextWidth walks the same table with the same advances, so the two must change together if
 * spacing or the handling of unknown characters changes. The baseline lies at y = 0 with capitals
 * above it, in negative y.
 */
#include "tools/painter/lettering.h"

#include <QPainterPathStroker>
#include <QTransform>
#include <array>
#include <cmath>
#include <sstream>
#include <string>

namespace orrin::painter {
namespace {

// Letters are drawn as single pen strokes on a grid where capitals stand 10
// units tall, lower case 7, ascenders reach 10.4 and descenders -3, y up.
// Commands: M x y (move), L x y (line), C x1 y1 x2 y2 x y (curve),
// E cx cy rx ry (whole ellipse), A cx cy rx ry from to (arc, degrees
// anticlockwise from the right).
struct Glyph {
  char ch;
  // How far the pen moves on, in grid units, before kTracking is added.
  double advance;
  // Commands and numbers must be separated by blanks, since Skeleton reads them token by token. An
  // empty string means no ink.
  const char* strokes;
};

// Ink reaches 0.65 units beyond the centre line on either side, so a capital drawn from 0 to 10
// really covers -0.65 to 10.65.
constexpr double kStroke = 1.3;   // pen width in grid units
constexpr double kTracking = 0.7; // extra room between letters

// The count has to match the entries: too small does not compile, and too large leaves trailing
// entries whose strokes pointer is null. After an E the next command here is M or another E, as
// the ellipse is a closed figure of its own, whereas an L may follow an A and carries on from the
// arc's end, as in G.
constexpr std::array<Glyph, 67> kGlyphs{{
    {' ', 3.2, ""},
    {',', 2.6, "M 1.3 0.8 L 1.3 0 C 1.3 -1 0.9 -1.8 0.3 -2.4"},
    {'.', 2.6, "M 1.3 0.4 L 1.3 0.6"},
    {'-', 5.0, "M 0.8 4 L 4.2 4"},
    {'\'', 2.4, "M 1.2 10 L 1.2 7.4"},
    {'0', 6.6, "E 3.3 5 2.6 5"},
    {'1', 6.6, "M 1.4 8 L 3.6 10 L 3.6 0"},
    {'2', 6.8, "M 0.9 7.8 C 1.4 10.6 6 10.6 6 7.4 C 6 5 1 3 0.8 0 L 6.2 0"},
    {'3', 6.8, "M 0.9 8.6 C 2 10.6 5.8 10.4 5.8 7.7 C 5.8 5.4 3.2 5.4 2.6 5.4 C 3.4 5.4 6.2 5.3 6.2 2.7 C 6.2 -0.6 1.6 -0.6 0.6 1.6"},
    {'4', 6.8, "M 4.8 0 L 4.8 10 L 0.5 3 L 6.4 3"},
    {'5', 6.8, "M 5.8 10 L 1.4 10 L 1 5.6 C 2 6.5 6.2 6.8 6.2 3.2 C 6.2 -0.8 1.6 -0.7 0.6 1.4"},
    {'6', 6.8, "M 5.6 9.4 C 3.6 10.8 0.9 9.6 0.9 4 E 3.5 3.2 2.6 3.2"},
    {'7', 6.6, "M 0.6 10 L 6.2 10 L 2.4 0"},
    {'8', 6.8, "E 3.4 7.6 2.2 2.4 E 3.4 2.7 2.6 2.7"},
    {'9', 6.8, "E 3.3 6.8 2.6 3.2 M 5.9 6.8 C 5.9 1 3.6 -0.6 1 0.6"},
    {'A', 7.0, "M 0.5 0 L 3.5 10 L 6.5 0 M 1.6 3.4 L 5.4 3.4"},
    {'B', 6.8, "M 1 0 L 1 10 L 4 10 C 6.2 10 6.2 5.2 4 5.2 L 1 5.2 M 4 5.2 C 6.8 5.2 6.8 0 4 0 L 1 0"},
    {'C', 7.2, "A 4 5 3.3 5 48 312"},
    {'D', 7.4, "M 1 0 L 1 10 L 3 10 C 7.4 10 7.4 0 3 0 L 1 0"},
    {'E', 6.2, "M 5.5 10 L 1 10 L 1 0 L 5.5 0 M 1 5.2 L 4.8 5.2"},
    {'F', 6.0, "M 5.5 10 L 1 10 L 1 0 M 1 5.2 L 4.8 5.2"},
    {'G', 8.0, "A 4 5 3.3 5 45 350 L 7.3 4.2 L 4.6 4.2"},
    {'H', 7.0, "M 1 0 L 1 10 M 6 0 L 6 10 M 1 5.2 L 6 5.2"},
    {'I', 2.0, "M 1 0 L 1 10"},
    {'J', 5.0, "M 4 10 L 4 2.5 C 4 -0.5 0.5 -0.5 0.3 2"},
    {'K', 6.5, "M 1 0 L 1 10 M 5.8 10 L 1 4 M 2.6 5.8 L 6 0"},
    {'L', 5.8, "M 1 10 L 1 0 L 5.3 0"},
    {'M', 8.5, "M 1 0 L 1 10 L 4.25 2.5 L 7.5 10 L 7.5 0"},
    {'N', 7.0, "M 1 0 L 1 10 L 6 0 L 6 10"},
    {'O', 8.4, "E 4.2 5 3.4 5"},
    {'P', 6.4, "M 1 0 L 1 10 L 4 10 C 6.6 10 6.6 4.6 4 4.6 L 1 4.6"},
    {'Q', 8.4, "E 4.2 5 3.4 5 M 4.8 2.2 L 7.4 -0.6"},
    {'R', 6.8, "M 1 0 L 1 10 L 4 10 C 6.6 10 6.6 4.8 4 4.8 L 1 4.8 M 3.6 4.8 L 6.2 0"},
    {'S', 6.8, "M 5.8 8.6 C 5 10.4 1 10.6 1 7.6 C 1 4.8 6.2 5.6 6.2 2.6 C 6.2 -0.6 1.4 -0.5 0.6 1.6"},
    {'T', 6.6, "M 0.3 10 L 6.3 10 M 3.3 10 L 3.3 0"},
    {'U', 7.2, "M 1 10 L 1 3.4 C 1 -1.1 6.2 -1.1 6.2 3.4 L 6.2 10"},
    {'V', 6.8, "M 0.4 10 L 3.4 0 L 6.4 10"},
    {'W', 9.2, "M 0.4 10 L 2.5 0 L 4.6 8 L 6.7 0 L 8.8 10"},
    {'X', 6.6, "M 0.6 10 L 6 0 M 6 10 L 0.6 0"},
    {'Y', 6.6, "M 0.4 10 L 3.3 5 L 6.2 10 M 3.3 5 L 3.3 0"},
    {'Z', 7.0, "M 0.8 10 L 6 10 L 0.8 0 L 6.2 0"},
    {'a', 6.6, "E 3.2 3.5 2.4 3.5 M 5.6 7 L 5.6 0"},
    {'b', 6.6, "M 1 10.4 L 1 0 E 3.4 3.5 2.4 3.5"},
    {'c', 5.8, "A 3.4 3.5 2.5 3.5 45 315"},
    {'d', 6.6, "E 3.2 3.5 2.4 3.5 M 5.6 10.4 L 5.6 0"},
    {'e', 6.5, "M 1 3.6 L 5.8 3.6 C 5.8 5.8 4.8 7 3.4 7 C 1.8 7 0.9 5.4 0.9 3.5 C 0.9 1.4 2 0 3.5 0 C 4.4 0 5.2 0.4 5.6 1.2"},
    {'f', 4.4, "M 4.6 10 C 3 10.6 2.2 10 2.2 8.2 L 2.2 0 M 0.4 7 L 4.2 7"},
    {'g', 6.6, "E 3.2 3.7 2.4 3.3 M 5.6 7 L 5.6 -0.8 C 5.6 -3.6 1.6 -3.6 1 -1.8"},
    {'h', 6.6, "M 1 10.4 L 1 0 M 1 4.4 C 1.6 7.6 5.6 7.8 5.6 4.2 L 5.6 0"},
    {'i', 2.0, "M 1 0 L 1 7 M 1 9.4 L 1 9.6"},
    {'j', 2.6, "M 1.6 7 L 1.6 -1 C 1.6 -3 0.4 -3 -0.4 -2.6 M 1.6 9.4 L 1.6 9.6"},
    {'k', 5.8, "M 1 10.4 L 1 0 M 5 7 L 1 2.6 M 2.4 4.1 L 5.4 0"},
    {'l', 2.0, "M 1 10.4 L 1 0"},
    {'m', 9.2, "M 1 0 L 1 7 M 1 4.6 C 1.4 7.4 4.6 7.6 4.6 4.4 L 4.6 0 M 4.6 4.4 C 5 7.4 8.2 7.6 8.2 4.4 L 8.2 0"},
    {'n', 6.6, "M 1 0 L 1 7 M 1 4.4 C 1.6 7.6 5.6 7.8 5.6 4.2 L 5.6 0"},
    {'o', 6.8, "E 3.4 3.5 2.5 3.5"},
    {'p', 6.6, "M 1 7 L 1 -3 E 3.4 3.5 2.4 3.5"},
    {'q', 6.6, "E 3.2 3.5 2.4 3.5 M 5.6 7 L 5.6 -3"},
    {'r', 4.6, "M 1 0 L 1 7 M 1 4.2 C 1.6 6.6 3 7.2 4.4 6.8"},
    {'s', 5.8, "M 4.8 5.8 C 4.2 7.4 1 7.4 1 5.3 C 1 3.4 5.2 3.8 5.2 1.8 C 5.2 -0.5 1.4 -0.5 0.7 1.2"},
    {'t', 4.6, "M 2 9.2 L 2 1.6 C 2 0 3.2 -0.2 4.3 0.3 M 0.3 7 L 4.2 7"},
    {'u', 6.6, "M 1 7 L 1 2.6 C 1 -0.8 5.6 -0.8 5.6 2.8 M 5.6 7 L 5.6 0"},
    {'v', 5.8, "M 0.4 7 L 2.9 0 L 5.4 7"},
    {'w', 8.0, "M 0.4 7 L 2.2 0 L 4 5.6 L 5.8 0 L 7.6 7"},
    {'x', 5.6, "M 0.6 7 L 5 0 M 5 7 L 0.6 0"},
    {'y', 6.0, "M 0.4 7 L 3 0 M 5.6 7 L 2.2 -2.4 C 1.8 -3.2 1 -3.2 0.4 -3"},
    {'z', 6.0, "M 0.8 7 L 5 7 L 0.8 0 L 5.2 0"},
}};

const Glyph* FindGlyph(char ch) {
  // Compares single bytes and respects case. A character outside ASCII arrives as several bytes,
  // none of which is in the table.
  for (const auto& g : kGlyphs)
    if (g.ch == ch) return &g;
  // Callers take null to mean that the character is left out.
  return nullptr;
}

// The pen's centre line of one glyph, in grid units with y down.
QPainterPath Skeleton(const Glyph& g) {
  // Strokes are collected in table order. An unknown command is not reported: its letter and then
  // its numbers are each read as a command and passed over.
  QPainterPath path;
  std::istringstream in(g.strokes);
  std::string cmd;
  // The table counts y upwards and Qt downwards, so coordinates are flipped here and nowhere else.
  auto pt = [](double x, double y) { return QPointF(x, -y); };
  while (in >> cmd) {
    double v[6] = {};
    if (cmd == "M" || cmd == "L") {
      in >> v[0] >> v[1];
      if (cmd == "M") path.moveTo(pt(v[0], v[1]));
      else path.lineTo(pt(v[0], v[1]));
    } else if (cmd == "C") {
      // Reads the six numbers in order: two control points, then the end point.
      for (double& d : v) in >> d;
      path.cubicTo(pt(v[0], v[1]), pt(v[2], v[3]), pt(v[4], v[5]));
    } else if (cmd == "E") {
      in >> v[0] >> v[1] >> v[2] >> v[3];
      // Only the centre needs flipping, as the radii are the same either way up.
      path.addEllipse(pt(v[0], v[1]), v[2], v[3]);
    } else if (cmd == "A") {
      for (double& d : v) in >> d;
      constexpr int kSteps = 40;
      // The arc becomes 40 straight pieces between 41 points. The first point opens a new stroke,
      // so no line joins it to what came before.
      for (int i = 0; i <= kSteps; ++i) {
        // For C the angle runs from 48 to 312 in steps of 6.6 degrees, over the top and round the
        // left side, which leaves the gap on the right.
        const double a = (v[4] + (v[5] - v[4]) * i / kSteps) * M_PI / 180.0;
        const QPointF p = pt(v[0] + v[2] * std::cos(a), v[1] + v[3] * std::sin(a));
        if (i == 0) path.moveTo(p);
        else path.lineTo(p);
      }
    }
  }
  return path;
}

}  // namespace

QPainterPath TextPath(std::string_view text, double capHeight) {
  // Output units per grid unit: a capHeight of 20 gives 2.
  const double k = capHeight / 10.0;
  QPainterPathStroker stroker;
  // The width is in grid units because stroking comes before scaling; the pen therefore grows with
  // the letters, to 2.6 at a capHeight of 20.
  stroker.setWidth(kStroke);
  // Round caps turn very short strokes into dots: the full stop's 0.2 unit line becomes a mark 1.3
  // wide and 1.5 tall.
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  QPainterPath out;
  // Strokes cross within letters such as A and X. Winding fill counts the crossing as ink, where
  // Qt's default odd-even rule could leave a hole.
  out.setFillRule(Qt::WindingFill);
  double pen = 0;
  for (char ch : text) {
    const Glyph* g = FindGlyph(ch);
    // An unknown character leaves no gap either, since the pen stays where it is.
    if (!g) continue;
    // A space has nothing to stroke but still moves the pen below.
    if (*g->strokes) {
      const QPainterPath outline = stroker.createStroke(Skeleton(*g));
      // Scales by k and then shifts right; pen is kept in grid units, hence pen * k.
      out.addPath(QTransform(k, 0, 0, k, pen * k, 0).map(outline));
    }
    pen += g->advance + kTracking;
  }
  // Merges overlapping strokes into one silhouette, so that a line drawn round the result does not
  // show edges inside the letters.
  return out.simplified();
}

// Measures advances, not ink, so spaces count and a stroke may reach slightly outside, as the tail
// of j does on the left. "Hi" at capHeight 20 is 7 + 0.7 + 2 = 9.7 units, or 19.4.
double TextWidth(std::string_view text, double capHeight) {
  double units = 0;
  bool any = false;
  for (char ch : text) {
    if (const Glyph* g = FindGlyph(ch)) {
      units += g->advance + kTracking;
      any = true;
    }
  }
  // Tracking belongs between letters, so the last one is taken off again. Without the check, text
  // with no known character would come out at a negative width instead of 0.
  if (any) units -= kTracking;
  return units * capHeight / 10.0;
}

}  // namespace orrin::painter
