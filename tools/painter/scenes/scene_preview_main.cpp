// orrin-scene-preview OUTDIR [INDEX...]: paints the scenes and writes them as
// Image1.png .. Image10.png for looking at, with the time each took.
#include <QDir>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/painter/scenes/scenes.h"

// Paints the scenes picked by zero-based index and saves each as a PNG numbered from one, so index
// 0 becomes Image1.png. With no index given it runs 0 to 9. The time printed covers the painting,
// not the saving. A missing directory argument returns 2; the first failed save ends the run with
// 1.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR [INDEX...]\n", argv[0]);
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(dir);
  std::vector<int> which;
  for (int i = 2; i < argc; ++i) which.push_back(std::atoi(argv[i]));
  if (which.empty())
    for (int i = 0; i < 10; ++i) which.push_back(i);
  for (int i : which) {
    const auto start = std::chrono::steady_clock::now();
    const QImage img = orrin::painter::PaintScene(i);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const QString path = dir + QStringLiteral("/Image%1.png").arg(i + 1);
    if (!img.save(path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
    std::printf("Image%d %dx%d %.2fs\n", i + 1, img.width(), img.height(), secs);
  }
  return 0;
}
