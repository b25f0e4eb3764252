// The Qt twins of the drawing benchmarks: the same drawings done by a small C++ program straight on a QImage with
// QPainter (and, where Qt has no such operation, a plain loop over the scanlines), for bench/run.py to compare
// rvkrun with. `rvk_bench_twin NAME` runs one; `empty` only starts the application.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr double kRadiansPerDegree = 0.017453277777777776;  // the language's own pi

void PrintColour(const QImage& image, int x, int y) {
  const QRgb pixel = image.pixel(x, y);
  std::printf("&h%02X%02X%02X", qRed(pixel), qGreen(pixel), qBlue(pixel));
}

QImage WhiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// 10,000 segments of 400 pixels, turning right by 170 degrees after each.
void Star() {
  QImage image = WhiteImage(1000, 1000);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QColor(255, 0, 0));
  float x = 300, y = 500, heading = 90;
  for (int i = 0; i < 10000; ++i) {
    const double radians = heading * kRadiansPerDegree;
    const float nx = x + static_cast<float>(400 * std::cos(radians));
    const float ny = y - static_cast<float>(400 * std::sin(radians));
    painter.drawLine(QPoint(static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y))),
                     QPoint(static_cast<int>(std::nearbyint(nx)), static_cast<int>(std::nearbyint(ny))));
    x = nx;
    y = ny;
    heading -= 170;
    if (heading < 0) heading = std::fabs(std::fmod(std::nearbyint(heading), 360.0) + 360.0);
  }
  painter.end();
  PrintColour(image, 300, 500);
  std::printf(" %d,%d\n", static_cast<int>(std::floor(x + 0.5)), static_cast<int>(std::floor(y + 0.5)));
}

// A scanline fill of the area 4-connected to (x, y) that has its colour.
void Fill(QImage& image, int x, int y, QRgb colour) {
  const QRgb target = image.pixel(x, y);
  if (target == colour) return;
  std::vector<QPoint> stack{QPoint(x, y)};
  while (!stack.empty()) {
    const QPoint seed = stack.back();
    stack.pop_back();
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(seed.y()));
    if (row[seed.x()] != target) continue;
    int left = seed.x(), right = seed.x();
    while (left > 0 && row[left - 1] == target) --left;
    while (right + 1 < image.width() && row[right + 1] == target) ++right;
    for (int i = left; i <= right; ++i) row[i] = colour;
    for (const int ny : {seed.y() - 1, seed.y() + 1}) {
      if (ny < 0 || ny >= image.height()) continue;
      const auto* next = reinterpret_cast<const QRgb*>(image.constScanLine(ny));
      bool inRun = false;
      for (int i = left; i <= right; ++i) {
        const bool matches = next[i] == target;
        if (matches && !inRun) stack.push_back(QPoint(i, ny));
        inRun = matches;
      }
    }
  }
}

void FloodFill() {
  QImage image = WhiteImage(1002, 1002);
  QPainter painter(&image);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, 1001, 1001);
  painter.end();
  for (int i = 0; i < 10; ++i) {
    Fill(image, 500, 500, qRgb(255, 255, 0));
    Fill(image, 500, 500, qRgb(0, 0, 255));
  }
  PrintColour(image, 500, 500);
  PrintColour(image, 0, 0);
  std::printf("\n");
}

// A 3 × 3 mean, across then down, edges repeated.
void BoxBlur(QImage& image) {
  const int width = image.width(), height = image.height();
  std::vector<int> across(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      const QRgb a = row[std::max(x - 1, 0)], b = row[x], c = row[std::min(x + 1, width - 1)];
      int* out = &across[(static_cast<size_t>(y) * width + x) * 3];
      out[0] = qRed(a) + qRed(b) + qRed(c);
      out[1] = qGreen(a) + qGreen(b) + qGreen(c);
      out[2] = qBlue(a) + qBlue(b) + qBlue(c);
    }
  }
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      int sum[3] = {0, 0, 0};
      for (const int sy : {std::max(y - 1, 0), y, std::min(y + 1, height - 1)}) {
        const int* in = &across[(static_cast<size_t>(sy) * width + x) * 3];
        for (int k = 0; k < 3; ++k) sum[k] += in[k];
      }
      row[x] = qRgb((sum[0] + 4) / 9, (sum[1] + 4) / 9, (sum[2] + 4) / 9);
    }
  }
}

void Blur() {
  QImage image(1000, 1000, QImage::Format_RGB32);
  for (int y = 0; y < 1000; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < 1000; ++x) {
      const int grey = (255 * x + 999 / 2) / 999;
      row[x] = qRgb(grey, grey, grey);
    }
  }
  for (int i = 0; i < 10; ++i) BoxBlur(image);
  PrintColour(image, 500, 500);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;  // the same start-up as rvkrun's: an application with a window made
  const char* name = argc > 1 ? argv[1] : "empty";
  if (std::strcmp(name, "turtle_star") == 0) Star();
  if (std::strcmp(name, "flood_fill") == 0) FloodFill();
  if (std::strcmp(name, "blur") == 0) Blur();
  return 0;
}
